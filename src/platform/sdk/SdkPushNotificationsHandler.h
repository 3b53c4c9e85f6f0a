#pragma once
#include <map>
#include <set>
#include <string>

#include "platform/sdk/SdkJournal.h"
#include "platform/sdk/SdkModuleHandler.h"

namespace platform {

// "pushnotifications_": remembers the subscribed event types and the callbacks per type.
// Subscriptions answer {"errorCode":0,"errorStr":"OK"}; each send goes to the outbox journal
// sdk/push_outbox.log (player id, network, message) and is answered {"errorCode":0}. A push
// that opens the app (the script's push-open) reaches the lasting callback of its event type.
class SdkPushNotificationsHandler : public SdkModuleHandler {
public:
    static inline const std::string OUTBOX_FILE = "sdk/push_outbox.log";

    SdkPushNotificationsHandler();
    ~SdkPushNotificationsHandler() override;

    std::string prefix() const override { return "pushnotifications_"; }
    NativeValue call(const std::string& op, const std::vector<NativeValue>& args) override;

    const std::set<int32_t>& subscribed() const { return subscribed_; }
    const std::map<int32_t, std::string>& eventCallbacks() const { return eventCallbacks_; }
    const std::string& token() const { return token_; }
    std::vector<std::string> outbox() const { return outbox_.readLines(); }

    // A push of the game's event type (the one its callback is registered for) opens the app:
    // the callback gets the push's "aps" record, then the app is activated on the next turn.
    // False (and a journal line) when no callback is registered.
    static bool openFromPush();

private:
    std::set<int32_t> subscribed_;
    std::map<int32_t, std::string> eventCallbacks_;
    std::string token_;
    SdkJournal outbox_{OUTBOX_FILE};
    static inline SdkPushNotificationsHandler* s_current = nullptr;
};

} // namespace platform
