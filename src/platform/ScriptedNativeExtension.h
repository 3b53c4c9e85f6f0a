#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/NativeExtension.h"

namespace platform {

// Test double: records calls, answers scripted values, lets a test deliver status events.
class ScriptedNativeExtension : public NativeExtensionHandler {
public:
    struct Call {
        std::string name;
        std::vector<NativeValue> args;
    };
    NativeValue call(const std::string& name, const std::vector<NativeValue>& args) override;
    void setResult(const std::string& name, NativeValue value);
    void deliver(const std::string& code, const std::string& level);
    std::vector<Call> calls;

private:
    std::vector<std::pair<std::string, NativeValue>> results_;
};

} // namespace platform
