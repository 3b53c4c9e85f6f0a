#include "manager/DeltaManager.h"

namespace pondaro {

DeltaManager::DeltaManager() = default;
DeltaManager::~DeltaManager() = default;


void DeltaManager::startSendingDelta() { ++schedules_; }

void DeltaManager::stopSendingDelta() {
    if (schedules_ > 0) --schedules_;
}

} // namespace pondaro
