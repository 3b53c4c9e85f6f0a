#include "manager/LocalNotificationManager.h"

namespace pondaro {

LocalNotificationManager::LocalNotificationManager() = default;
LocalNotificationManager::~LocalNotificationManager() = default;


void LocalNotificationManager::shouldCancelLoadNotification() { cancelled_ = true; }

} // namespace pondaro
