#pragma once
#include <cstdint>
#include <string>

#include "qdk/CallBackTable.h"
#include "qdk/pushnotifications/PushMessage.h"

namespace qdk {

// The publisher's push service: subscription, sending to friends, and incoming pushes routed to
// the callback registered for their event type.
class IPushNotifications {
public:
    virtual ~IPushNotifications() = default;
    virtual void initializeNotifications(const std::string& appId, const std::string& networkId,
                                         const std::string& senderId = "") = 0;
    virtual void setSandboxMode(bool on) = 0;
    // Persistent; replaces only the earlier callback of the same event type.
    virtual void registerCallbackForEvent(int32_t eventType, CallBackTable::Callback callback) = 0;
    // An empty player id sends nothing and the callback never runs.
    virtual void sendPushNotification(const PushMessage& message, const std::string& qid, const std::string& networkId,
                                      CallBackTable::Callback callback) = 0;
    virtual void getSubscribedMessageTypes(CallBackTable::Callback callback) = 0;
    virtual void subscribeToEvent(bool subscribe, int32_t eventType, CallBackTable::Callback callback) = 0;
};

} // namespace qdk
