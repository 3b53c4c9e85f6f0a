#pragma once
#include <map>
#include <string>

#include "platform/sdk/SdkModuleHandler.h"

namespace platform {

// "qmsc_MscManager_": no social hub on the desktop. Properties keep what was written and read
// back their kind's default before that; the page names map to the page bits.
class SdkMscHandler : public SdkModuleHandler {
public:
    std::string prefix() const override { return "qmsc_MscManager_"; }
    NativeValue call(const std::string& op, const std::vector<NativeValue>& args) override;

private:
    std::map<std::string, NativeValue> properties_;
};

} // namespace platform
