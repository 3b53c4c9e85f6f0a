/*
 * Ends a guest login by bringing the settings and the player record in line. It first carries out
 * a requested clearing of guest data; then, if the context holds a saved player record, it writes
 * how far that record got into the settings and merges it back through ProfileLink. Last it notes
 * the login mode, syncs the local player data, raises a flag if a currency move is still open, and
 * completes without waiting for an answer.
 */
#include "manager/login/StateAnonymousModeComplete.h"

#include "engine/GlobalEngine.h"
#include "engine/classes/ProfileLink.h"
#include "engine/model/ModelManager.h"
#include "engine/models/MobileUserData.h"
#include "manager/ConfigManager.h"
#include "manager/GlobalValue.h"
#include "manager/ISyncManager.h"
#include "manager/login/LoginContext.h"
#include "objects/LevelObject.h"
#include "objects/PlayerInfo.h"
#include "objects/RegionObject.h"

namespace pondaro {

namespace {
const char* const REGISTER = "registerInfo";
const char* const ANON_KEYS[] = {"anonymousCash", "anonymousCoins", "anonymousMaxRegionUnlocked",
                                 "anonymousMaxLevelInRegionUnlocked"};

// Without a config manager reads give 0 and writes do nothing, so the step still completes.
int32_t setting(const char* key) {
    return GlobalValue::configManager ? GlobalValue::configManager->getInt(REGISTER, key, 0) : 0;
}
void setSetting(const char* key, int32_t v) {
    if (GlobalValue::configManager) GlobalValue::configManager->setInt(REGISTER, key, v);
}
} // namespace

StateAnonymousModeComplete::StateAnonymousModeComplete(LoginStateManager& manager, double timeoutSeconds)
    : LoginBaseState(manager, timeoutSeconds) {
    name_ = "anonymousModeComplete";
}

void StateAnonymousModeComplete::activate(LoginContext& context) {
    LoginBaseState::activate(context);
    auto& link = ProfileLink::current();
    // A one-time request: the flag is lowered after the reset and the save call, so the next guest
    // login skips this.
    if (setting("clearAnonymousData") == 1) {
        for (const char* key : ANON_KEYS) setSetting(key, 0);
        if (link.initPlayerInfoData) link.initPlayerInfoData();
        if (GlobalValue::syncManager)
            GlobalValue::syncManager->save(std::dynamic_pointer_cast<MobileUserData>(ModelManager::instance().getModel(
                                               GlobalEngine::qid, MobileUserData::BLOB_NAME)),
                                           true);
        setSetting("clearAnonymousData", 0);
    }
    if (context.savedInfo) {
        setSetting("anonymousCash", 0);
        setSetting("anonymousCoins", 0);
        if (link.resetCashAndCoins) link.resetCashAndCoins();
        // The region before the first locked one, and in it the level before its first locked level.
        const auto& regions = context.savedInfo->myRegionData;
        int lastRegion = 0;
        // Regions open, open, locked give lastRegion 1; if the first is locked or the list is
        // empty it stays 0. A null entry counts as not locked.
        for (size_t i = 0; i < regions.size(); ++i) {
            if (regions[i] && regions[i]->regionLocked) break;
            lastRegion = int(i);
        }
        int lastLevel = 0;
        if (size_t(lastRegion) < regions.size() && regions[size_t(lastRegion)]) {
            const auto& levels = regions[size_t(lastRegion)]->levelVect;
            // Same scan for levels: open, open, open, locked gives lastLevel 2.
            for (size_t j = 0; j < levels.size(); ++j) {
                if (levels[j] && levels[j]->locked) break;
                lastLevel = int(j);
            }
        }
        setSetting("anonymousMaxRegionUnlocked", lastRegion);
        setSetting("anonymousMaxLevelInRegionUnlocked", lastLevel);
        if (link.reverseShallowMergeTwoPlayerInfo)
            link.reverseShallowMergeTwoPlayerInfo({{"maxRegionUnlocked", lastRegion}, {"maxLevelUnlocked", lastLevel}});
    }
    if (GlobalValue::configManager) GlobalValue::configManager->setString(REGISTER, "lastTimeMode", "24");
    if (link.syncLocalPlayerInfoData) link.syncLocalPlayerInfoData();
    // A move of the guest's currency that no social copy is known to hold yet: the summary above
    // no longer shows that currency, so the next social login is told to look.
    if (auto blob = ModelManager::loggedInUserBlob()) {
        // A missing "done" counts as not done. StateMergeAccount reads this flag, so it looks for
        // the guest even when cash, coins, region and level are all 0.
        const auto& out = blob->mergeOut();
        if (out.is_object() && !out.value("done", false)) setSetting("anonymousMergePending", 1);
    }
    complete();
}

} // namespace pondaro
