/*
 * Joins another copy of the player into the live profile that the owner holds. A full record is
 * merged level by level through LevelProgress, a summary only opens levels up to the point it
 * names, and after a save conflict the profile is rebuilt on the server's copy before this
 * device's changes are replayed onto it. The merges share the unlocked-region index kept in
 * LevelProgress, so the order of steps matters where several touch it.
 */
#include "manager/player/AccountMerger.h"

#include <algorithm>
#include <map>

#include "engine/models/FriendBubble.h"
#include "engine/models/FriendInfo.h"
#include "engine/models/MobileUserData.h"
#include "engine/models/Promotion.h"
#include "logging/Logger.h"
#include "manager/ConfigManager.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "manager/player/LevelProgress.h"
#include "manager/player/PlayerProSupport.h"
#include "manager/player/PlayerWallet.h"
#include "manager/player/PurchaseScreens.h"
#include "objects/PlayerInfo.h"
#include "objects/RegionObject.h"

namespace pondaro {

using namespace playerpro;

const std::shared_ptr<PlayerInfo>& AccountMerger::profile() const { return owner_.playerInfo(); }

// Merging the live profile into itself would double its balance and then clear it, hence the last
// test in the guard.
void AccountMerger::mergeTwoPlayerInfo(const std::shared_ptr<PlayerInfo>& other) {
    if (!other || !profile() || other == profile()) return;
    // The sum is taken in 64 bits, so two large balances cannot overflow before clampInt32 sees
    // them. A zero or negative balance moves nothing.
    if (other->myCash() > 0) profile()->setMyCash(clampInt32(int64_t(profile()->myCash()) + other->myCash()));
    if (other->myCoins() > 0) profile()->setMyCoins(clampInt32(int64_t(profile()->myCoins()) + other->myCoins()));
    // Moved, not copied: the anonymous account keeps none of it.
    other->clearPaidQuietly();
    progress_.mergeLevelProgress(*other);
    // Stocks take the larger count, not the sum: 3 here and 5 there give 5, so merging the same
    // record again adds nothing.
    profile()->setMyPowerupAddFriends(std::max(profile()->myPowerupAddFriends(), other->myPowerupAddFriends()));
    profile()->setMyPowerupExtendedGuide(
        std::max(profile()->myPowerupExtendedGuide(), other->myPowerupExtendedGuide()));
    profile()->setMyPowerupExtraBubbles(std::max(profile()->myPowerupExtraBubbles(), other->myPowerupExtraBubbles()));
    profile()->setMyPowerupScrollPeak(std::max(profile()->myPowerupScrollPeak(), other->myPowerupScrollPeak()));
    screens_.refreshMapScreens();
}

// Adds the summary's money on each call and does not change the summary, so a caller must apply
// one summary only once.
void AccountMerger::shallowMergeTwoPlayerInfo(const nlohmann::json& summary) {
    if (!summary.is_object() || !profile()) return;
    int cash = jsonInt(summary, "cash"), coins = jsonInt(summary, "coins");
    if (cash > 0) profile()->setMyCash(clampInt32(int64_t(profile()->myCash()) + cash));
    if (coins > 0) profile()->setMyCoins(clampInt32(int64_t(profile()->myCoins()) + coins));
    shallowMerge(jsonInt(summary, "maxRegionUnlocked"), jsonInt(summary, "maxLevelInRegionUnlocked"), false);
}

// Moves no money, and reads the level from maxLevelUnlocked where the forward merge reads
// maxLevelInRegionUnlocked.
void AccountMerger::reverseShallowMergeTwoPlayerInfo(const nlohmann::json& summary) {
    if (!summary.is_object() || !profile()) return;
    shallowMerge(jsonInt(summary, "maxRegionUnlocked"), jsonInt(summary, "maxLevelUnlocked"), true);
}

// Both limits are 0-based. With maxRegion 2 and maxLevel 4, regions 0 and 1 are opened whole and
// region 2 up to its level 4; a locked level before that one gets stars, level 4 is only opened. A
// negative maxRegion opens nothing.
void AccountMerger::shallowMerge(int maxRegion, int maxLevel, bool reverse) {
    auto& map = profile()->myRegionData;
    int count = 0;
    for (int r = 0; r <= maxRegion && size_t(r) < map.size(); ++r) {
        auto& region = *map[size_t(r)];
        // A newly opened region starts its total at 0 and gains 2 for each level marked below; an
        // open one keeps the stars it has.
        if (region.regionLocked) {
            region.regionLocked = false;
            region.regionStarNum = 0;
        }
        ++count;
        bool lastRegion = r == maxRegion;
        for (int l = 0; size_t(l) < region.levelVect.size() && (!lastRegion || l <= maxLevel); ++l) {
            auto& level = *region.levelVect[size_t(l)];
            // The very first level can be open without having been played, so the locked test
            // alone would miss it. It counts as passed once the summary points beyond it.
            bool firstRule = r == 0 && l == 0 && level.score == 0 && (maxRegion > 0 || maxLevel != 0);
            // Open levels keep their own results. The reverse merge also fills open levels that
            // have no score.
            if (!(level.locked || firstRule || (reverse && level.score == 0))) continue;
            level.locked = false;
            // The summary holds no stars or scores: passed levels get 2 stars, the last none.
            if (lastRegion && l == maxLevel) continue;
            level.starNum = 2;
            level.score = 80000;
            region.regionStarNum += 2;
        }
    }
    // The index is only raised, so a summary that is behind the profile does not take regions
    // back.
    if (count > progress_.unlockRegionIndex()) progress_.setUnlockRegionIndex(count);
    screens_.refreshMapScreens();
}

void AccountMerger::resetCashAndCoins() {
    if (!profile()) return;
    profile()->setMyCash(0);
    profile()->setMyCoins(0);
}

// Writes the guest's balance and furthest point to the register file. The region and level are
// 0-based positions, the same form that shallowMerge takes.
void AccountMerger::syncLocalPlayerInfoData() {
    if (!profile() || !config()) return;
    config()->setInt(ConfigManager::REGISTER_FILE, "anonymousCash", profile()->myCash());
    config()->setInt(ConfigManager::REGISTER_FILE, "anonymousCoins", profile()->myCoins());
    const auto& map = profile()->myRegionData;
    if (map.empty()) return;
    size_t highest = 0;
    for (size_t r = 0; r < map.size() && !map[r]->regionLocked; ++r) highest = r;
    int levelPos = 0;
    for (const auto& level : map[highest]->levelVect) {
        if (level->locked) break;
        ++levelPos;
    }
    // Turns the count of open levels into a position: 5 open levels give 4, and none gives 0.
    levelPos = std::max(levelPos - 1, 0);
    const auto& levels = map[highest]->levelVect;
    // A finished region points to the start of the next one, even if that is still locked. If
    // region 1 has its last level open with 2 stars and a region 2 exists, 2 and 0 are stored.
    if (!levels.empty() && highest + 1 < map.size() && !levels.back()->locked && levels.back()->starNum >= 1) {
        ++highest;
        levelPos = 0;
    }
    config()->setInt(ConfigManager::REGISTER_FILE, "anonymousMaxRegionUnlocked", static_cast<int32_t>(highest));
    config()->setInt(ConfigManager::REGISTER_FILE, "anonymousMaxLevelInRegionUnlocked", levelPos);
}

void AccountMerger::rebuildAfterConflict(const std::shared_ptr<MobileUserData>& serverCopy,
                                         const std::shared_ptr<MobileUserData>& deviceCopy) {
    if (!serverCopy) return;
    // Held by value: profile() returns a reference to the owner's pointer, which
    // fetchPlayerInfoData may change, and the old record is still needed for the replay.
    const std::shared_ptr<PlayerInfo> device = profile();
    const bool hadFirstLogin = serverCopy->hasLoggedSN();
    owner_.fetchPlayerInfoData(serverCopy);
    // Starts from the server's sum; the replay then adds this device's money on top through
    // addMoney.
    GlobalValue::consumingMoney = notNegative(serverCopy->consumeMoney(), "consumeMoney");
    if (!device || !profile()) return;
    auto& info = *profile();
    auto& ledger = info.ledger();
    ledger.keepUnfinishedOf(device->ledger());
    // The stars as the server's copy has them, taken before the replay and the level merge, so a
    // star bonus is judged against that copy and not against this device's stars.
    std::map<int, int> starsByLevel;
    for (const auto& region : info.myRegionData)
        for (const auto& level : region->levelVect)
            starsByLevel[PurchaseScreens::levelNumber(level->name)] = level->starNum;
    ProfileLedger::Target target;
    target.get = [&info](const std::string& c) { return info.counter(c); };
    target.set = [&info](const std::string& c, int64_t v) {
        // Energy is held between 0 and MAX_ENERGY; other counters are set to the value given.
        info.setCounter(c, c == ProfileLedger::ENERGY ? std::clamp<int64_t>(v, 0, GlobalValue::MAX_ENERGY) : v);
    };
    target.addMoney = [](double money) { GlobalValue::consumingMoney += money; };
    target.hasDelivery = [&info](const std::string& id) { return info.hasDelivery(id); };
    target.addDelivery = [&info](const std::string& id) { info.addDeliveryId(id); };
    target.stars = [&starsByLevel](int level) { return starsByLevel[level]; };
    target.hadFirstLogin = [hadFirstLogin] { return hadFirstLogin; };
    target.setFirstLogin = [] { GlobalValue::hasLoggedSN = true; };
    // The replay has to run before this device's applied ids are added to serverCopy further down,
    // or its gifts would look as if the copy already had them.
    target.hasGift = [&serverCopy](const std::string& delta) { return serverCopy->hasAppliedDelta(delta); };
    target.report = [](const std::string& problem) { logError(problem); };
    size_t applied = 0;
    {
        // Applied as they were booked: not booked a second time.
        auto quiet = ledger.quiet();
        applied = ledger.replay(device->ledger(), target);
        progress_.mergeLevelProgress(*device);
    }
    // The free spin and the brag are stamped once a day whichever device took them.
    info.lastSlotTime = std::max(info.lastSlotTime, device->lastSlotTime);
    info.lastBragTime = std::max(info.lastBragTime, device->lastBragTime);
    // With one object on both sides there is nothing to carry over.
    if (deviceCopy && deviceCopy != serverCopy) {
        // Read against the copy's own applied deltas, before this device's join them.
        for (const auto& [qid, mine] : deviceCopy->friendBubbleHash()) {
            auto theirs = serverCopy->getFriendBubbleHash(qid);
            if (!mine) continue;
            bool take = !theirs;
            if (theirs && !mine->delta().empty() && mine->delta() == theirs->delta())
                // One gift on both copies: a bubble sent back on either has answered it.
                take = !mine->active() && theirs->active();
            else if (theirs && !serverCopy->hasAppliedDelta(mine->delta()))
                take = mine->active() && !theirs->active();
            // Otherwise the copy took this device's gift too and has moved on since.
            if (take) serverCopy->setFriendBubbleHash(qid, mine);
        }
        // Friend gifts applied on this device: their ids stay, or the next pull applies them again.
        for (const auto& [id, data] : deviceCopy->processedDeltaBlobIds())
            if (!serverCopy->getProcessedDeltaBlobIds(id)) serverCopy->setProcessedDeltaBlobIds(id, data);
        for (const auto& id : deviceCopy->appliedDeltaIds()) serverCopy->addAppliedDeltaId(id);
        for (const auto& [qid, mine] : deviceCopy->friendInfoHash()) {
            auto theirs = serverCopy->getFriendInfoHash(qid);
            // The later energy request wins, so a friend asked on this device does not look
            // unasked after the conflict.
            if (mine && (!theirs || mine->lastEnergyAsk() > theirs->lastEnergyAsk()))
                serverCopy->setFriendInfoHash(qid, mine);
        }
        for (const auto& [key, mine] : deviceCopy->promotionHash())
            if (mine && !serverCopy->getPromotionHash(key)) serverCopy->setPromotionHash(key, mine);
        // A guest's move into this account that the copy lacks was credited again above: its
        // number goes with it, or the next login would pay it once more.
        const nlohmann::ordered_json in = deviceCopy->getPlain("mergesIn");
        if (in.is_object())
            for (auto it = in.begin(); it != in.end(); ++it)
                if (it->is_number_integer() && it->get<int32_t>() > serverCopy->mergeInFrom(it.key()))
                    serverCopy->setMergeInFrom(it.key(), it->get<int32_t>());
        // On a guest's copy, the move it gave up stays given up.
        const auto &out = deviceCopy->mergeOut(), theirs = serverCopy->mergeOut();
        // A missing or malformed record counts as 0, so a move numbered 1 or higher beats having
        // none, and equal numbers leave the server's record alone.
        auto seqOf = [](const nlohmann::ordered_json& r) {
            return r.is_object() && r.contains("seq") && r["seq"].is_number_integer() ? r["seq"].get<int32_t>() : 0;
        };
        if (seqOf(out) > seqOf(theirs)) serverCopy->setMergeOut(out);
    }
    log()->info("The server's copy won a save conflict: " + std::to_string(applied) +
                " of this device's changes applied to it again");
    // Listeners and waiters are served last, when balances, levels and friend data are all in
    // place.
    owner_.dispatchUpdate();
    wallet_.settleWaiters();
}

} // namespace pondaro
