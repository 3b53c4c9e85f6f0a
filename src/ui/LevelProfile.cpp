/*
 * Answers the level's questions about the player by passing them to whichever manager exists, and
 * falls back to local stocks or to doing nothing when there is none. Power-up calls test for a
 * loaded player first and otherwise use the field that slot() finds. Callers reach the single
 * shared instance through get(), which set() can replace with another implementation.
 */
#include "ui/LevelProfile.h"

#include <algorithm>

#include "engine/GlobalEngine.h"
#include "engine/model/ModelManager.h"
#include "engine/models/FriendBubble.h"
#include "logging/Logger.h"
#include "manager/EnergyManager.h"
#include "manager/GlobalValue.h"
#include "manager/ISyncManager.h"
#include "manager/PlayerProManager.h"
#include "manager/RateNowManager.h"
#include "platform/ResetList.h"

namespace pondaro {

namespace {
// A function-local static, so the holder exists whenever it is first asked for, even during static
// initialization.
std::shared_ptr<LevelProfile>& current() {
    static std::shared_ptr<LevelProfile> p;
    return p;
}
} // namespace

// Null for an unknown kind; callers then read a stock of 0 or change nothing.
int* LevelProfile::slot(const std::string& kind) {
    if (kind == EXTRA_BUBBLES) return &extraBubbles_;
    if (kind == EXTENDED_GUIDE) return &extendedGuide_;
    if (kind == SCROLL_PEAK) return &scrollPeak_;
    if (kind == ADD_FRIENDS) return &addFriends_;
    return nullptr;
}

// With the player's profile up, the stocks and records are the profile's; before it (and in a
// level run alone) they are the ones kept here.
int LevelProfile::powerUpStock(const std::string& kind) {
    if (auto& p = GlobalValue::playerProManager; p && p->playerInfo()) {
        if (kind == EXTRA_BUBBLES) return static_cast<int>(p->myPowerupExtraBubbles());
        if (kind == EXTENDED_GUIDE) return static_cast<int>(p->myPowerupExtendedGuide());
        if (kind == SCROLL_PEAK) return static_cast<int>(p->myPowerupScrollPeak());
        if (kind == ADD_FRIENDS) return static_cast<int>(p->myPowerupAddFriends());
        return 0;
    }
    int* s = slot(kind);
    return s ? *s : 0;
}

void LevelProfile::updatePowerUp(const std::string& kind, int delta) {
    if (auto& p = GlobalValue::playerProManager; p && p->playerInfo()) {
        if (kind == EXTRA_BUBBLES)
            p->updatePowerupExtraBubbles(delta);
        else if (kind == EXTENDED_GUIDE)
            p->updatePowerupExtendedGuide(delta);
        else if (kind == SCROLL_PEAK)
            p->updatePowerupScrollPeak(delta);
        else if (kind == ADD_FRIENDS)
            p->updatePowerupAddFriends(delta);
        // The local stocks stay untouched while a player is loaded, even for an unknown kind.
        return;
    }
    // A stock of 3 with a delta of -5 ends at 0, not -2.
    if (int* s = slot(kind)) *s = std::max(0, *s + delta);
}

// Writes only the local stock, which powerUpStock() reads while no player is loaded.
void LevelProfile::setPowerUpStock(const std::string& kind, int count) {
    if (int* s = slot(kind)) *s = std::max(0, count);
}

void LevelProfile::initDesperateBuyNeedCash() {
    if (auto& p = GlobalValue::playerProManager; p && p->playerInfo()) p->initDesperateBuyNeedCash();
}

// Needs only the manager, not a loaded player. No manager and no record both give nullopt, and
// only the type is taken from the record.
std::optional<LevelProfile::FriendBubble> LevelProfile::getFriendBubble(const std::string& qid) {
    auto& p = GlobalValue::playerProManager;
    if (!p) return std::nullopt;
    auto record = p->getFriendBubble(qid);
    if (!record) return std::nullopt;
    return FriendBubble{record->type(), ""};
}

void LevelProfile::onWinGame(int points, unsigned stars) {
    if (auto& p = GlobalValue::playerProManager; p && p->playerInfo()) p->onWinGame(points, static_cast<int>(stars));
}

void LevelProfile::shouldShowRateNow(bool winMode) {
    if (auto& r = GlobalValue::rateNowManager) r->shouldShowRateNow(winMode);
}

void LevelProfile::saveProfile() {
    if (!GlobalValue::syncManager) {
        qdk::Logger::getLogger<LevelProfile>()->warn(
            "level ended before any sync manager exists: the profile is not saved");
        return;
    }
    // Runs before saveBlobsNow() so that the blob already holds the current profile when it is
    // written.
    GlobalValue::syncManager->save(GlobalEngine::loggedInUserBlob());
    // Only once the model manager runs: a level played before any login has nothing to save.
    if (ModelManager::instance().isInitialized()) ModelManager::instance().saveBlobsNow();
}

void LevelProfile::levelStarted() {
    if (auto& e = GlobalValue::energyManager) e->levelStarted();
}

void LevelProfile::levelNotStarted() {
    auto& e = GlobalValue::energyManager;
    // Saves only when something was really refunded.
    if (!e || !e->refundLevelStart()) return;
    saveProfile();
}

// Creates the default profile on first use, and again after a reset or set(nullptr). The reference
// is good only until the profile is replaced or reset, so fetch it anew rather than keeping it.
LevelProfile& LevelProfile::get() {
    auto& p = current();
    if (!p) p = std::make_shared<LevelProfile>();
    return *p;
}

void LevelProfile::set(std::shared_ptr<LevelProfile> profile) { current() = std::move(profile); }

void LevelProfile::resetForTests() { current().reset(); }

namespace {
// The constant exists only so that its initializer registers the reset at program start; nothing
// reads it.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "LevelProfile", [] { LevelProfile::resetForTests(); });
} // namespace

} // namespace pondaro
