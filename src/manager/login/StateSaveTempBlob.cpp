#include "manager/login/StateSaveTempBlob.h"

#include "engine/GlobalEngine.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "manager/login/LoginContext.h"
#include "manager/login/SNStateManager.h"

namespace pondaro {

StateSaveTempBlob::StateSaveTempBlob(LoginStateManager& manager, double timeoutSeconds)
    : LoginBaseState(manager, timeoutSeconds) {
    name_ = "saveTempBlob";
}

void StateSaveTempBlob::activate(LoginContext& context) {
    LoginBaseState::activate(context);
    SNStateManager::instance().setCurrentOperation(SNStateManager::SN_OPERATION_ANONYMOUS_DATA_DEEP_COPY_LOGIN_SOCIAL);
    // The record itself: the profile builds a new one for the next player, so this keeps the
    // previous player's progress.
    context.savedInfo = GlobalValue::playerProManager ? GlobalValue::playerProManager->playerInfo() : nullptr;
    context.savedClient = GlobalEngine::dorvak;
    context.savedQid = GlobalEngine::qid;
    complete();
}

} // namespace pondaro
