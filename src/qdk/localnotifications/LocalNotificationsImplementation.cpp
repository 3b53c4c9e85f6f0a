/*
 * Sends notification requests to the native side and keeps one lasting callback registered there.
 * Queued messages are written by ArgumentJson into a single argument.
 */
#include "qdk/localnotifications/LocalNotificationsImplementation.h"

#include "qdk/Qdk.h"
#include "qdk/util/ArgumentJson.h"

namespace qdk {

LocalNotificationsImplementation::LocalNotificationsImplementation() : callbacks_(CallBackTable::getSingleton()) {}

void LocalNotificationsImplementation::initialize() { Qdk::callNative(PREFIX + "initialize"); }

void LocalNotificationsImplementation::queueLocalNotification(const LocalNotificationMessage& message) {
    Qdk::callNative(PREFIX + "queueLocalNotification", {ArgumentJson::write(message)});
}

void LocalNotificationsImplementation::cancelScheduledNotifications() {
    Qdk::callNative(PREFIX + "cancelScheduledNotifications");
}

void LocalNotificationsImplementation::setApplicationBadgeNumberToZero() {
    Qdk::callNative(PREFIX + "setApplicationBadgeNumberToZero");
}

void LocalNotificationsImplementation::registerLocalNotificationCallback(CallBackTable::Callback callback) {
    const std::string op = "registerLocalNotificationCallback";
    // An empty id means nothing was registered yet. Otherwise the old entry is removed first,
    // because persistent callbacks would pile up in the table.
    if (!callbackId_.empty()) callbacks_.removeCallBack(callbackId_);
    // False keeps the callback registered after an answer, so it can serve several notifications.
    std::string id = callbacks_.registerCallBack(std::move(callback), PREFIX + op, false);
    Qdk::callNative(PREFIX + op, {id});
    callbackId_ = id;
}

} // namespace qdk
