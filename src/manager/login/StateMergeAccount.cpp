/*
 * Moves a guest's progress and currency into the account that has just logged in. The guest comes
 * either from the player record kept in the context or, when the settings hint at guest data, from
 * a connection to the device's anonymous account. settleGuest() lets AnonymousMerge read the
 * guest's copy and plan what moves; finish() merges the result, saves the account and completes
 * the step, also when no guest was found. One Run object travels through the callbacks, which drop
 * their work once it is no longer current.
 */
#include "manager/login/StateMergeAccount.h"

#include <vector>

#include "engine/GlobalEngine.h"
#include "engine/classes/ProfileLink.h"
#include "engine/interfaces/IStorageHandler.h"
#include "engine/model/ModelManager.h"
#include "engine/models/MobileUserData.h"
#include "logging/Logger.h"
#include "manager/ConfigManager.h"
#include "manager/ErrorManager.h"
#include "manager/GlobalValue.h"
#include "manager/ISyncManager.h"
#include "manager/SNManager.h"
#include "manager/login/AnonymousMerge.h"
#include "manager/login/LoginContext.h"
#include "objects/PlayerInfo.h"
#include "objects/RegionObject.h"
#include "qdk/Qdk.h"
#include "qdk/kinloop/IKinloop.h"

namespace pondaro {

namespace {
const char* const REGISTER = "registerInfo";
// Set by a guest login whose copy holds a move not yet confirmed: the next social login looks.
const char* const MERGE_PENDING = "anonymousMergePending";

int32_t setting(const char* key) {
    return GlobalValue::configManager ? GlobalValue::configManager->getInt(REGISTER, key, 0) : 0;
}
void setSetting(const char* key, int32_t v) {
    if (GlobalValue::configManager) GlobalValue::configManager->setInt(REGISTER, key, v);
}

// The guest summary of the settings file: anyone can edit it, so it only says where to look.
struct Hint {
    int32_t cash = setting("anonymousCash");
    int32_t coins = setting("anonymousCoins");
    int32_t region = setting("anonymousMaxRegionUnlocked");
    int32_t level = setting("anonymousMaxLevelInRegionUnlocked");
    int32_t pending = setting(MERGE_PENDING);
    // pending counts by itself: a guest login can zero cash and coins while a move is open, so
    // four zeros with pending 1 still give true.
    bool any() const { return cash || coins || region || level || pending; }
};

void logError(const std::string& text) {
    if (GlobalValue::errorManager)
        GlobalValue::errorManager->logError(text);
    else
        qdk::Logger::getLogger<StateMergeAccount>()->error(text);
}

// One entry per region, in order; a null region counts as 0 levels so that later indexes keep
// their place. Empty without player info.
std::vector<size_t> regionSizes() {
    std::vector<size_t> sizes;
    auto& link = ProfileLink::current();
    auto info = link.playerInfo ? link.playerInfo() : nullptr;
    if (!info) return sizes;
    for (const auto& r : info->myRegionData) sizes.push_back(r ? r->levelVect.size() : 0);
    return sizes;
}

// Null when the model is missing or of another type. It looks under GlobalEngine::qid, so the
// account must already be the current player.
std::shared_ptr<MobileUserData> accountBlob() {
    return std::dynamic_pointer_cast<MobileUserData>(
        ModelManager::instance().getModel(GlobalEngine::qid, MobileUserData::BLOB_NAME));
}
} // namespace

StateMergeAccount::StateMergeAccount(LoginStateManager& manager, double timeoutSeconds)
    : LoginBaseState(manager, timeoutSeconds) {
    name_ = "mergeAccount";
}

void StateMergeAccount::activate(LoginContext& context) {
    LoginBaseState::activate(context);
    auto run = std::make_shared<Run>();
    // Each activation gets its own number, and callbacks check current(run) so that an answer to
    // an older run is dropped.
    run->serial = ++serial_;
    // Kept means a social login that still holds the guest's record in memory; an unset snid does
    // not qualify.
    run->kept = context.savedInfo && context.snid == std::string(SNManager::MODE_SN);
    if (run->kept) {
        run->savedInfo = context.savedInfo;
        // The guest of this run: its account is reached on the client it played on.
        if (!context.savedQid.empty() && context.savedQid != "0" && context.savedQid != GlobalEngine::qid) {
            run->guest = std::make_shared<OtherAccount>();
            run->guest->qid = context.savedQid;
            run->guest->client = context.savedClient;
        }
        // With an empty id, "0" or the current player's own id, guest is still unset here; the run
        // then ends with progress merged and no currency.
        settleGuest(run);
        return;
    }
    if (!Hint().any()) {
        finish(run, nullptr);
        return;
    }
    findGuest(run);
}

void StateMergeAccount::findGuest(const std::shared_ptr<Run>& run) {
    if (!qdk::Qdk::initialized()) {
        log()->warn("No SDK to reach the device's guest account: its progress is merged at a later login");
        finish(run, nullptr);
        return;
    }
    auto watch = alive_.watch();
    // Armed before the connect call, so an answer that arrives at once already finds a timer.
    // connectTimer 0 means the wait is over: timer and answer both clear it, and the first of them
    // decides the run.
    run->connectTimer = platform::MainLoop::instance().setTimeout(GUEST_CONNECT_TIMEOUT_MS, [this, watch, run] {
        if (!watch || !current(run)) return;
        run->connectTimer = 0;
        log()->warn("The device's guest account did not answer: its progress is merged at a later login");
        finish(run, nullptr);
    });
    // The guest is the device's anonymous account; its own session reaches its saved copy.
    qdk::Qdk::kinloop()->connectToSN(
        SNManager::MODE_ANONYMOUS, GlobalValue::qAppLiveId, std::nullopt,
        [this, watch, run](const nlohmann::ordered_json& answer) {
            if (!watch || !current(run) || !run->connectTimer) return;
            platform::MainLoop::instance().clearTimer(run->connectTimer);
            run->connectTimer = 0;
            const bool usable = answer.is_object() && answer.value("errorCode", nlohmann::ordered_json(0)) == 0 &&
                                answer.contains("data") && answer["data"].is_object() &&
                                answer["data"].contains("qid") && answer["data"]["qid"].is_string();
            const std::string qid = usable ? answer["data"]["qid"].get<std::string>() : std::string();
            // The current player's own id would mean merging the account into itself.
            if (qid.empty() || qid == "0" || qid == GlobalEngine::qid) {
                log()->warn("The device's guest account cannot be reached: its progress is merged at a later login");
                finish(run, nullptr);
                return;
            }
            // The account stays the current player: unlike StateConnectToSN, this connect does not
            // call takePlayer().
            run->guest = std::make_shared<OtherAccount>();
            run->guest->qid = qid;
            run->guest->session = SNManager::sessionFor(SNManager::MODE_ANONYMOUS);
            settleGuest(run);
        });
}

void StateMergeAccount::settleGuest(const std::shared_ptr<Run>& run) {
    if (!run->guest) {
        finish(run, nullptr);
        return;
    }
    auto blob = accountBlob();
    // The number of the last move from this guest that the account has recorded, or 0 without a
    // blob.
    const int32_t applied = blob ? blob->mergeInFrom(run->guest->qid) : 0;
    auto watch = alive_.watch();
    AnonymousMerge::settle(run->guest, GlobalEngine::qid, applied, regionSizes(),
                           [this, watch, run](const AnonymousMerge::Outcome& outcome) {
                               if (!watch || !current(run)) return;
                               // Without a read, finish() moves no currency and leaves the hints
                               // in the settings; with a note, the read succeeded and progress can
                               // still be merged.
                               if (!outcome.read)
                                   log()->warn(outcome.problem +
                                               ": nothing of the guest moves now, a later social login tries again");
                               else if (!outcome.plan.note.empty())
                                   log()->warn("The guest's currency stays with the guest: " + outcome.plan.note);
                               finish(run, &outcome);
                           });
}

void StateMergeAccount::finish(const std::shared_ptr<Run>& run, const AnonymousMerge::Outcome* outcome) {
    if (!current(run)) return;
    ++serial_; // late answers of this run change nothing now
    auto& link = ProfileLink::current();
    const bool read = outcome && outcome->read;
    const int32_t cash = read ? outcome->plan.cash : 0, coins = read ? outcome->plan.coins : 0;
    if (run->kept) {
        // The record of this run is trusted for progress; the currency is what the guest's copy
        // gave up for this move, never what the record still shows.
        if (run->savedInfo) {
            // A record showing 500 coins with a plan of 200 goes into the merge with 200; without
            // a read it goes in with 0.
            run->savedInfo->clearPaidQuietly();
            run->savedInfo->setMyCash(cash);
            run->savedInfo->setMyCoins(coins);
            if (link.mergeTwoPlayerInfo) link.mergeTwoPlayerInfo(run->savedInfo);
        }
    } else if (read) {
        const Hint hint;
        const AnonymousMerge::Reach claimed{hint.region, hint.level};
        // Region first, then level: against a saved reach of region 2, level 5, a claim of 3/0 or
        // 2/6 is beyond, 1/9 is not.
        const bool beyond = claimed.region > outcome->reach.region ||
                            (claimed.region == outcome->reach.region && claimed.level > outcome->reach.level);
        if (hint.cash > cash || hint.coins > coins || beyond)
            logError("The guest summary of the settings file (cash " + std::to_string(hint.cash) + ", coins " +
                     std::to_string(hint.coins) + ", region " + std::to_string(claimed.region) + ", level " +
                     std::to_string(claimed.level) + ") is not backed by the guest's saved copy (cash " +
                     std::to_string(cash) + ", coins " + std::to_string(coins) + ", region " +
                     std::to_string(outcome->reach.region) + ", level " + std::to_string(outcome->reach.level) +
                     "); ignored");
        nlohmann::json summary = {{"cash", cash},
                                  {"coins", coins},
                                  {"maxRegionUnlocked", outcome->reach.region},
                                  {"maxLevelInRegionUnlocked", outcome->reach.level}};
        // A read can succeed and find no copy; then there is no progress to merge.
        if (outcome->hasCopy && link.shallowMergeTwoPlayerInfo) link.shallowMergeTwoPlayerInfo(summary);
    }
    auto blob = accountBlob();
    // The number only rises: recorded 4 and plan 5 stores 5, recorded 5 and plan 5 changes
    // nothing. It is set before the save below so that the save includes it.
    if (read && blob && run->guest && outcome->plan.seq > blob->mergeInFrom(run->guest->qid))
        blob->setMergeInFrom(run->guest->qid, outcome->plan.seq);
    if (GlobalValue::syncManager) GlobalValue::syncManager->save(blob, true);
    if (read) {
        // settledSeq is confirmed at once, while the new move's seq waits for the save callback.
        if (outcome->plan.settledSeq) AnonymousMerge::confirm(run->guest, outcome->plan.settledSeq);
        // Once the account's copy holds the move, the summary has nothing left to point to.
        const bool kept = run->kept;
        auto guest = run->guest;
        const int32_t seq = outcome->plan.seq;
        // complete() below does not wait for this save, so the callback captures copies and not
        // this.
        ModelManager::instance().saveBlobsNow(
            [kept, guest, seq](bool ok, const std::string& message, int32_t, const std::shared_ptr<StoreDelivery>&) {
                // Until the account is stored beyond this device, the hints and the pending flag
                // stay and the new move is unconfirmed, so a later social login looks again.
                if (!ok || ModelManager::keptOnDeviceOnly(message)) return;
                setSetting("anonymousCash", 0);
                setSetting("anonymousCoins", 0);
                setSetting(MERGE_PENDING, 0);
                if (!kept) {
                    setSetting("anonymousMaxRegionUnlocked", 0);
                    setSetting("anonymousMaxLevelInRegionUnlocked", 0);
                }
                // 0 means there is no new move to confirm.
                if (seq) AnonymousMerge::confirm(guest, seq);
            });
    }
    complete();
}

} // namespace pondaro
