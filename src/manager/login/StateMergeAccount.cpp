#include "manager/login/StateMergeAccount.h"

#include "app/GlobalEngine.h"
#include "app/GlobalValue.h"
#include "engine/classes/ProfileLink.h"
#include "engine/interfaces/IStorageHandler.h"
#include "engine/model/ModelManager.h"
#include "game/models/MobileUserData.h"
#include "manager/ConfigManager.h"
#include "manager/ISyncManager.h"
#include "manager/SNManager.h"
#include "manager/login/LoginContext.h"
#include "objects/PlayerInfo.h"
#include "services/ServiceLocator.h"

namespace pondaro {

namespace {
const char* const REGISTER = "registerInfo";

int32_t setting(const char* key) {
    return GlobalValue::configManager ? GlobalValue::configManager->getInt(REGISTER, key, 0) : 0;
}
void setSetting(const char* key, int32_t v) {
    if (GlobalValue::configManager) GlobalValue::configManager->setInt(REGISTER, key, v);
}

// The kept account gave its paid currency to the merge: its own blob says so on its server, or
// the next anonymous login would bring the same currency again.
void saveBackZeroed(LoginContext& context) {
    auto blob = context.savedBlob;
    if (!blob || context.savedQid.empty() || context.savedQid == GlobalEngine::qid) return;
    blob->setCash(0);
    blob->setCoins(0);
    blob->setDirtyFlag();
    auto handler = qdk::ServiceLocator::getInstance().getService<IStorageHandler>();
    if (!handler) return;
    auto meta = std::make_shared<SaveMeta>();
    meta->n = "merge:" + context.savedQid;
    meta->blobs = std::make_shared<ModelMap>();
    (*meta->blobs)[context.savedQid][MobileUserData::BLOB_NAME] = blob;
    meta->dorvak = context.savedClient;
    meta->qid = context.savedQid;
    handler->saveBlobs({{context.savedQid, {MobileUserData::BLOB_NAME}}}, nullptr, meta);
}
} // namespace

StateMergeAccount::StateMergeAccount(LoginStateManager& manager, double timeoutSeconds)
    : LoginBaseState(manager, timeoutSeconds) {
    name_ = "mergeAccount";
}

void StateMergeAccount::activate(LoginContext& context) {
    LoginBaseState::activate(context);
    auto& link = ProfileLink::current();
    if (context.savedInfo && context.snid == std::string(SNManager::MODE_SN)) {
        if (link.mergeTwoPlayerInfo) link.mergeTwoPlayerInfo(context.savedInfo);
        setSetting("anonymousCash", 0);
        setSetting("anonymousCoins", 0);
        saveBackZeroed(context);
    } else {
        // The profile adds the anonymous paid currency to the account's (replacing it would
        // destroy what the account paid for).
        nlohmann::json summary = {
            {"cash", setting("anonymousCash")},
            {"coins", setting("anonymousCoins")},
            {"maxRegionUnlocked", setting("anonymousMaxRegionUnlocked")},
            {"maxLevelInRegionUnlocked", setting("anonymousMaxLevelInRegionUnlocked")},
        };
        if (link.shallowMergeTwoPlayerInfo) link.shallowMergeTwoPlayerInfo(summary);
        for (const char* key : {"anonymousCash", "anonymousCoins", "anonymousMaxRegionUnlocked",
                                "anonymousMaxLevelInRegionUnlocked"})
            setSetting(key, 0);
    }
    if (GlobalValue::syncManager)
        GlobalValue::syncManager->save(std::dynamic_pointer_cast<MobileUserData>(ModelManager::instance().getModel(
                                           GlobalEngine::qid, MobileUserData::BLOB_NAME)),
                                       true);
    complete();
}

} // namespace pondaro
