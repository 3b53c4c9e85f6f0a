/*
 * Asks the model manager whether the user blob is in step and starts syncDirtyModel when it is
 * not; without an SNManager, or in MODE_NONE, it asks nothing. The reply callback captures
 * nothing, so it does not depend on this object's lifetime.
 */
#include "manager/CheckBlobManager.h"

#include "engine/model/ModelManager.h"
#include "engine/models/MobileUserData.h"
#include "manager/GlobalValue.h"
#include "manager/SNManager.h"
#include "platform/LivenessToken.h"

namespace pondaro {

CheckBlobManager::CheckBlobManager() = default;
CheckBlobManager::~CheckBlobManager() = default;

void CheckBlobManager::onActivate() {
    if (!GlobalValue::snManager || GlobalValue::snManager->curMode == SNManager::MODE_NONE) return;
    ModelManager::instance().checkBlobSync(MobileUserData::BLOB_NAME, [](bool inSync) {
        if (!inSync) ModelManager::instance().syncDirtyModel();
    });
}

} // namespace pondaro
