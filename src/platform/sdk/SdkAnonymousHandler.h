#pragma once
#include <string>

#include "platform/sdk/SdkAnonymousAccount.h"
#include "platform/sdk/SdkModuleHandler.h"

namespace platform {

// "anonymous_": connect answers with the desktop's anonymous player and its signed session.
class SdkAnonymousHandler : public SdkModuleHandler {
public:
    std::string prefix() const override { return "anonymous_"; }
    NativeValue call(const std::string& op, const std::vector<NativeValue>& args) override;
    SdkAnonymousAccount& account() { return account_; }

private:
    SdkAnonymousAccount account_;
};

} // namespace platform
