#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/NativeExtension.h"

namespace platform {

class DesktopSdkExtension;

// The desktop stand-in of one SDK module: the router hands it every call whose name begins
// with its prefix, the name without the prefix as the operation.
class SdkModuleHandler {
public:
    virtual ~SdkModuleHandler() = default;
    virtual std::string prefix() const = 0;
    virtual NativeValue call(const std::string& op, const std::vector<NativeValue>& args) = 0;
    // The arguments as the journal shows them: secrets masked.
    virtual nlohmann::json journalArgs(const std::string& op, const std::vector<NativeValue>& args) const;

    void attach(DesktopSdkExtension* host) { host_ = host; }

protected:
    DesktopSdkExtension* host() const { return host_; }
    // A text argument; "" when missing or not a text.
    static std::string textArg(const std::vector<NativeValue>& args, size_t i);
    // A whole-number argument; the fallback when missing or not a number.
    static int32_t intArg(const std::vector<NativeValue>& args, size_t i, int32_t fallback);

private:
    DesktopSdkExtension* host_ = nullptr;
};

} // namespace platform
