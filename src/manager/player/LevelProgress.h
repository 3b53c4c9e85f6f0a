#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pondaro {

class PlayerProManager;
class PlayerInfo;
class PurchaseScreens;
struct RegionObject;

// The player's way through the map: wins with their scores, stars and star bonus, the unlocks
// of levels and regions, and the highest level reached.
class LevelProgress {
public:
    LevelProgress(PlayerProManager& owner, PurchaseScreens& screens);
    LevelProgress(const LevelProgress&) = delete;
    LevelProgress& operator=(const LevelProgress&) = delete;

    void onWinGame(int score, int stars);
    // One step of the next-level unlock; the won region and level (1-based) are remembered.
    void unlockNextLevel(int regionIndex, int levelIndex, bool cheat, bool fromWin);
    void unlockAllLevels();
    // The cheat form: from the highest unlocked level.
    void unlockNextLevelCheat();
    // Takes the other record's levels where they are better (the account merge and the
    // conflict's rebuild alike).
    void mergeLevelProgress(const PlayerInfo& other);

    const std::vector<std::shared_ptr<RegionObject>>& myRegionData() const;
    int maxUnlockedLevelIndex() const;
    int maxUnlockedLevelName() const;
    std::string curLevelName() const;

    int unlockRegionIndex() const { return unlockRegionIndex_; }
    void setUnlockRegionIndex(int index) { unlockRegionIndex_ = index; }
    bool newHighScore() const { return newHighScore_; }
    bool unlockNewRegion() const { return unlockNewRegion_; }
    int starBonusCoinsNumber() const { return starBonusCoinsNumber_; }
    bool outOfContent() const { return outOfContent_; }
    void setOutOfContent(bool v) { outOfContent_ = v; }
    void dispose();

private:
    const std::shared_ptr<PlayerInfo>& profile() const;

    PlayerProManager& owner_;
    PurchaseScreens& screens_;
    nlohmann::json starBonusCoins_;
    int unlockRegionIndex_ = 1;
    int wonRegion_ = 0, wonLevel_ = 0;
    bool newHighScore_ = false;
    bool unlockNewRegion_ = false;
    bool outOfContent_ = false;
    int starBonusCoinsNumber_ = 0;
};

} // namespace pondaro
