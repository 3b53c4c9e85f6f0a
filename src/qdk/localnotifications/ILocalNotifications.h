#pragma once
#include "qdk/CallBackTable.h"
#include "qdk/localnotifications/LocalNotificationMessage.h"

namespace qdk {

// Notifications the device shows later, and the one the player opened the game from.
class ILocalNotifications {
public:
    virtual ~ILocalNotifications() = default;
    virtual void queueLocalNotification(const LocalNotificationMessage& message) = 0;
    virtual void cancelScheduledNotifications() = 0;
    virtual void setApplicationBadgeNumberToZero() = 0;
    // Persistent; a new registration replaces the earlier one.
    virtual void registerLocalNotificationCallback(CallBackTable::Callback callback) = 0;
};

} // namespace qdk
