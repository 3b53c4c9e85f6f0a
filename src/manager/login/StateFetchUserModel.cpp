#include "manager/login/StateFetchUserModel.h"

#include "engine/GlobalEngine.h"
#include "engine/interfaces/IStorageHandler.h"
#include "manager/GlobalValue.h"
#include "manager/login/SNStateManager.h"
#include "services/ServiceLocator.h"

namespace pondaro {

StateFetchUserModel::StateFetchUserModel(LoginStateManager& manager, double timeoutSeconds)
    : LoginBaseState(manager, timeoutSeconds) {
    name_ = "fetchUserModel";
}

void StateFetchUserModel::activate(LoginContext& context) {
    LoginBaseState::activate(context);
    SNStateManager::instance().setCurrentPhase(SNStateManager::SN_PHASE_FETCHING_BLOBS);
    auto handler = qdk::ServiceLocator::getInstance().getService<IStorageHandler>();
    if (!handler) return; // the time-out offers the retry
    auto watch = alive_.watch();
    handler->fetchUserBlobs(GlobalEngine::blobTypes(), [this, watch](const nlohmann::ordered_json& blobs) {
        if (!watch || checkIfCancel()) return;
        if (blobs.is_null()) {
            // The fetch failed (the handler logged why): the known blob stays unread, so say so
            // now rather than at the time-out.
            if (tryShortcutErrorHandler()) return;
            removeTimeout();
            showRetry("$RetryInternet");
            return;
        }
        SNStateManager::instance().setCurrentPhase(SNStateManager::SN_PHASE_FETCHING_BLOBS_COMPLETE);
        GlobalValue::confirmOnline();
        complete();
    });
}

} // namespace pondaro
