#pragma once
#include <map>
#include <set>
#include <string>

#include "platform/sdk/SdkModuleHandler.h"

namespace platform {

// "pushnotifications_": remembers the subscribed event types and the callbacks per type, and
// answers sends and subscriptions with success. Pushes reach the device through the runtime's
// remote-notification subscriber, not through here.
class SdkPushNotificationsHandler : public SdkModuleHandler {
public:
    std::string prefix() const override { return "pushnotifications_"; }
    NativeValue call(const std::string& op, const std::vector<NativeValue>& args) override;

    const std::set<int32_t>& subscribed() const { return subscribed_; }
    const std::map<int32_t, std::string>& eventCallbacks() const { return eventCallbacks_; }
    const std::string& token() const { return token_; }

private:
    std::set<int32_t> subscribed_;
    std::map<int32_t, std::string> eventCallbacks_;
    std::string token_;
};

} // namespace platform
