#pragma once
#include <map>
#include <memory>
#include <string>

#include "qdk/pushnotifications/IPushNotifications.h"

namespace platform {
class RemoteNotifier;
class Event;
} // namespace platform

namespace qdk {

// Only initializeNotifications honours the stub switch.
class PushNotificationsImplementation : public IPushNotifications {
public:
    static inline const std::string PREFIX = "pushnotifications_";

    PushNotificationsImplementation();
    ~PushNotificationsImplementation() override;
    void initialize();
    void initializeNotifications(const std::string& appId, const std::string& networkId,
                                 const std::string& senderId = "") override;
    void setSandboxMode(bool on) override { sandbox_ = on; }
    void registerCallbackForEvent(int32_t eventType, CallBackTable::Callback callback) override;
    void sendPushNotification(const PushMessage& message, const std::string& qid, const std::string& networkId,
                              CallBackTable::Callback callback) override;
    void getSubscribedMessageTypes(CallBackTable::Callback callback) override;
    void subscribeToEvent(bool subscribe, int32_t eventType, CallBackTable::Callback callback) override;

    bool sandboxMode() const { return sandbox_; }
    const std::shared_ptr<platform::RemoteNotifier>& subscriber() const { return subscriber_; }
    // An incoming push: routed by its "et" to the callback of that event type, with its "aps".
    void onNotification(const nlohmann::ordered_json& data);

private:
    void onSubscriberEvent(platform::Event& e);

    CallBackTable& callbacks_;
    std::shared_ptr<platform::RemoteNotifier> subscriber_;
    bool sandbox_ = false;
    std::map<std::string, std::string> eventCallbacks_; // event type as decimal text -> callback id
};

} // namespace qdk
