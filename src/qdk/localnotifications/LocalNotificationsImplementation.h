/*
 * Declares the local notification module, whose only changing state is the id of the current
 * notification callback.
 */
#pragma once
#include <string>

#include "qdk/localnotifications/ILocalNotifications.h"

namespace qdk {

// Every operation is sent, stubs or not.
class LocalNotificationsImplementation : public ILocalNotifications {
public:
    static inline const std::string PREFIX = "localnotifications_";

    LocalNotificationsImplementation();
    void initialize();
    void queueLocalNotification(const LocalNotificationMessage& message) override;
    void cancelScheduledNotifications() override;
    void setApplicationBadgeNumberToZero() override;
    void registerLocalNotificationCallback(CallBackTable::Callback callback) override;

    const std::string& callbackId() const { return callbackId_; }

private:
    CallBackTable& callbacks_;
    // Empty until the first registration, then always the most recent id; the next registration
    // uses it to remove the old callback.
    std::string callbackId_;
};

} // namespace qdk
