/*
 * Keeps the player's progress through regions and levels: it records wins, opens what follows and
 * merges in another record's progress. Region and level numbers are 1-based while the vectors are
 * 0-based, so map[r - 1] is region r and map[r] the one after it. unlockRegionIndex_ tells the
 * lookups and cheats which region is the newest open one, so code that opens regions must keep it
 * in step. A win first goes through unlockNextLevel and then stores score, stars and bonus.
 */
#include "manager/player/LevelProgress.h"

#include <algorithm>

#include "manager/ConfigManager.h"
#include "manager/EnergyManager.h"
#include "manager/GlobalValue.h"
#include "manager/LeaderboardManager.h"
#include "manager/PlayerProManager.h"
#include "manager/RunningLevel.h"
#include "manager/SNManager.h"
#include "manager/player/PlayerProSupport.h"
#include "manager/player/PurchaseScreens.h"
#include "objects/PlayerInfo.h"
#include "objects/RegionObject.h"

namespace pondaro {

using namespace playerpro;

LevelProgress::LevelProgress(PlayerProManager& owner, PurchaseScreens& screens) : owner_(owner), screens_(screens) {
    if (config()) starBonusCoins_ = config()->getObject(ConfigManager::GAME_SETTING_FILE, "starBonusCoins");
}

const std::shared_ptr<PlayerInfo>& LevelProgress::profile() const { return owner_.playerInfo(); }

void LevelProgress::dispose() { starBonusCoins_ = nullptr; }

const std::vector<std::shared_ptr<RegionObject>>& LevelProgress::myRegionData() const {
    // Static, so the returned reference stays valid when there is no profile.
    static const std::vector<std::shared_ptr<RegionObject>> empty;
    return profile() ? profile()->myRegionData : empty;
}

void LevelProgress::onWinGame(int score, int stars) {
    if (!profile()) return;
    auto& map = profile()->myRegionData;
    int r = PurchaseScreens::selectedRegion();
    int l = PurchaseScreens::selectedLevel();
    // Runs before the new stars are stored: for the last level of the last region, outOfContent_
    // depends on that level still having 0 stars, which marks its first win.
    unlockNextLevel(r, l, false, true);
    if (r < 1 || size_t(r) > map.size() || l < 1 || size_t(l) > map[size_t(r) - 1]->levelVect.size()) return;
    auto& region = *map[size_t(r) - 1];
    auto& level = *region.levelVect[size_t(l) - 1];
    score = std::max(score, 0);
    stars = std::clamp(stars, 0, 3);
    // An equal score is not a new high score.
    if (level.score >= score) {
        newHighScore_ = false;
    } else {
        level.score = score;
        newHighScore_ = true;
    }
    // The refund first: the star bonus's save then carries the whole win.
    if (GlobalValue::energyManager) GlobalValue::energyManager->levelWon();
    if (level.starNum >= stars) {
        starBonusCoinsNumber_ = 0;
    } else {
        // The region's total moves by the difference: going from 1 star to 3 adds 2. The bonus
        // below is the full star_bonus_3 entry, whatever was paid for fewer stars.
        region.regionStarNum += stars - level.starNum;
        level.starNum = stars;
        starBonusCoinsNumber_ = jsonInt(starBonusCoins_, ("star_bonus_" + std::to_string(stars)).c_str());
        // Paid for better stars of this level: on another device's copy again only where that
        // copy has fewer stars.
        auto op = profile()->ledger().begin();
        op.starBonus(PurchaseScreens::levelNumber(level.name), stars);
        owner_.grantCoins(starBonusCoinsNumber_, "gameplay", "", RunningLevel::get().levelName());
    }
    // The score of this game is sent even when it is below the stored best. It was raised to at
    // least 0 above, so the cast cannot wrap.
    if (mode(SNManager::MODE_SN))
        if (auto name = PurchaseScreens::selectedLevelName()) LeaderboardManager::setScore(*name, uint32_t(score));
}

void LevelProgress::unlockNextLevel(int r, int l, bool cheat, bool fromWin) {
    // Stored before the range checks, so curLevelName has to check them again.
    wonRegion_ = r;
    wonLevel_ = l;
    if (!profile()) return;
    auto& map = profile()->myRegionData;
    if (map.empty() || r < 1 || size_t(r) > map.size()) return;
    auto& region = *map[size_t(r) - 1];
    if (l < 1 || size_t(l) > region.levelVect.size()) return;
    bool anonymous = mode(SNManager::MODE_ANONYMOUS);
    if (size_t(l) == region.levelVect.size()) {
        if (size_t(r) == map.size()) {
            outOfContent_ = region.levelVect.back()->starNum == 0;
            return;
        }
        auto& nextRegion = *map[size_t(r)];
        nextRegion.regionLocked = false;
        if (!nextRegion.levelVect.empty()) nextRegion.levelVect.front()->locked = false;
        unlockNewRegion_ = false;
        // Winning the last level of an older region again finds a lower or equal index and
        // announces nothing new.
        if (nextRegion.regionIndex > unlockRegionIndex_) {
            unlockNewRegion_ = true;
            unlockRegionIndex_ = nextRegion.regionIndex;
            if (!fromWin) owner_.dispatchUpdate();
            if (anonymous && config()) {
                // r is the 1-based number of the finished region and so the 0-based position of
                // the one just opened: finishing region 2 stores 2, with level 0.
                config()->setInt(ConfigManager::REGISTER_FILE, "anonymousMaxRegionUnlocked", r);
                config()->setInt(ConfigManager::REGISTER_FILE, "anonymousMaxLevelInRegionUnlocked", 0);
            }
        }
        if (cheat) PurchaseScreens::showRegionUnlock();
    } else {
        auto& next = *region.levelVect[size_t(l)];
        // Only a level that was still locked moves the stored position, so replaying level 3 when
        // 10 are open does not set the guest back.
        bool wasLocked = next.locked;
        next.locked = false;
        owner_.dispatchUpdate();
        if (anonymous && wasLocked && config()) {
            config()->setInt(ConfigManager::REGISTER_FILE, "anonymousMaxLevelInRegionUnlocked", l);
            config()->saveRegisterFile();
        }
    }
    if (cheat) screens_.refreshMapScreens();
}

// Counts the open levels at the start of the newest open region, which is also the 1-based number
// of the last one. The count stops at the first locked level, and an index outside the map gives
// 0.
int LevelProgress::maxUnlockedLevelIndex() const {
    const auto& map = myRegionData();
    if (map.empty()) return 1;
    if (unlockRegionIndex_ < 1 || size_t(unlockRegionIndex_) > map.size()) return 0;
    int n = 0;
    for (const auto& level : map[size_t(unlockRegionIndex_) - 1]->levelVect) {
        if (level->locked) break;
        ++n;
    }
    return n;
}

int LevelProgress::maxUnlockedLevelName() const {
    const auto& map = myRegionData();
    int index = maxUnlockedLevelIndex();
    // An empty map gives index 1 above, so the map is tested here too before either vector is
    // read.
    if (map.empty() || index < 1 || unlockRegionIndex_ < 1 || size_t(unlockRegionIndex_) > map.size()) return 0;
    return PurchaseScreens::levelNumber(map[size_t(unlockRegionIndex_) - 1]->levelVect[size_t(index) - 1]->name);
}

std::string LevelProgress::curLevelName() const {
    const auto& map = myRegionData();
    if (wonRegion_ < 1 || size_t(wonRegion_) > map.size()) return "";
    const auto& levels = map[size_t(wonRegion_) - 1]->levelVect;
    if (wonLevel_ < 1 || size_t(wonLevel_) > levels.size()) return "";
    return PurchaseScreens::levelName(levels[size_t(wonLevel_) - 1]->name);
}

void LevelProgress::unlockAllLevels() {
    if (!profile() || profile()->myRegionData.empty()) return;
    auto& map = profile()->myRegionData;
    // Starts with the newest open region itself, since its later levels may still be locked. An
    // index of 0 is raised to 1, so the subtraction cannot wrap.
    for (size_t r = size_t(std::max(unlockRegionIndex_, 1)) - 1; r < map.size(); ++r) {
        map[r]->regionLocked = false;
        for (auto& level : map[r]->levelVect) level->locked = false;
    }
    unlockRegionIndex_ = static_cast<int>(map.size());
    screens_.refreshMapScreens();
    GlobalValue::hasPassSpecialLevel = true;
}

void LevelProgress::unlockNextLevelCheat() {
    // Acts as if the furthest open level had been won: with 4 levels open in region 3, the fifth
    // opens.
    unlockNextLevel(unlockRegionIndex_, maxUnlockedLevelIndex(), true, false);
}

// Needs a live profile, which callers check first. Regions that only one of the records has are
// left as they are and not counted.
void LevelProgress::mergeLevelProgress(const PlayerInfo& other) {
    // Counted anew as the number of regions open in either record: 3 open here and 5 there give 5.
    unlockRegionIndex_ = 0;
    auto& mine = profile()->myRegionData;
    const auto& theirs = other.myRegionData;
    for (size_t r = 0; r < mine.size() && r < theirs.size(); ++r) {
        auto& region = *mine[r];
        const auto& o = *theirs[r];
        if (!region.regionLocked || !o.regionLocked) {
            region.regionLocked = false;
            ++unlockRegionIndex_;
        }
        region.regionStarNum = 0;
        for (size_t l = 0; l < region.levelVect.size(); ++l) {
            auto& level = *region.levelVect[l];
            if (l < o.levelVect.size()) {
                const auto& ol = *o.levelVect[l];
                if (!ol.locked) level.locked = false;
                // Score and stars are compared separately: 90000 with 2 stars and 70000 with 3
                // stars become 90000 with 3 stars.
                level.score = std::max(level.score, ol.score);
                level.starNum = std::max(level.starNum, ol.starNum);
            }
            // Also adds levels the other record lacks, because the region's total was set to 0 and
            // is rebuilt from all its levels.
            region.regionStarNum += level.starNum;
        }
    }
}

} // namespace pondaro
