#include "manager/OnlineSyncManager.h"

namespace pondaro {

void OnlineSyncManager::save(const std::shared_ptr<MobileUserData>&) { ++saves_; }

void OnlineSyncManager::dispose() { disposed_ = true; }

} // namespace pondaro
