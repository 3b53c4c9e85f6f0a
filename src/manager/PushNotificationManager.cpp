#include "manager/PushNotificationManager.h"

namespace pondaro {

PushNotificationManager::PushNotificationManager() = default;
PushNotificationManager::~PushNotificationManager() = default;

} // namespace pondaro
