/*
 * Checks how a won level changes the player's progress: stars, scores, unlocked levels and
 * regions, bonus coins, the settings file and the saved blob. Tests log in with a list of stars,
 * win levels or use the cheats, and read the result from the profile manager. The helpers count
 * regions and levels from 1, and the expectations rest on a map with 5 levels in region 1 and 29
 * in all.
 */
#include "manager/MenuSession.h"
#include "manager/player/PlayerTestSupport.h"

#include "objects/RegionObject.h"

using namespace pondaro;
using playertest::blobWith;
using playertest::levels;

namespace {

class ProgressTest : public playertest::PlayerTest {
protected:
    void startWith(const std::string& mode, std::vector<int> stars, int score = 1000) {
        start();
        login(mode, "100", blobWith({{"levelsInfo", levels(std::move(stars), score)}}));
        settle();
    }
    RegionObject& region(int r) { return *ppm().myRegionData()[size_t(r) - 1]; }
    LevelObject& level(int r, int l) { return *region(r).levelVect[size_t(l) - 1]; }
    // Plays and wins the level at (region, level) of the map.
    void win(int r, int l, int score, int stars) {
        // onWinGame takes just the score and the stars, so the level being won comes from the
        // MenuSession selection; both pointers must be set before the call.
        MenuSession::get().selectRegionObj = ppm().myRegionData()[size_t(r) - 1];
        MenuSession::get().selectLevelObj = region(r).levelVect[size_t(l) - 1];
        ppm().onWinGame(score, stars);
    }
    int settingsInt(const char* key) { return config->getInt(ConfigManager::REGISTER_FILE, key, -1); }
};

TEST_F(ProgressTest, WinningTheLastLevelOfARegionOpensTheNextOneAndPaysTheStarBonus) {
    startWith("24", {1, 1, 1, 1});
    energy().spendEnergy(3);
    struct Step {
        int score, stars;
        bool unlockNewRegion, newHighScore;
        int starNum, regionStars, bonus, bonusCoinsAfter;
    };
    // Region stars start at 4 from the login. Level 5 adds 2, giving 6; the replay turns those 2
    // into 3, giving 7. It pays the full 150, not the 50 above the first 100, so the coins end at
    // 250.
    const Step steps[] = {
        {30000, 2, true, true, 2, 6, 100, 100},  // first win of level 5
        {40000, 3, false, true, 3, 7, 150, 250}, // replay with 3 stars: the table value of 3
        {20000, 1, false, false, 3, 7, 0, 250},  // fewer stars and a lower score: nothing
    };
    for (const auto& s : steps) {
        win(1, 5, s.score, s.stars);
        EXPECT_EQ(ppm().unlockNewRegion(), s.unlockNewRegion);
        EXPECT_EQ(ppm().newHighScore(), s.newHighScore);
        EXPECT_EQ(level(1, 5).starNum, s.starNum);
        EXPECT_EQ(region(1).regionStarNum, s.regionStars);
        EXPECT_EQ(ppm().starBonusCoinsNumber(), s.bonus);
        EXPECT_EQ(info().myBonusCoins(), s.bonusCoinsAfter);
    }
    EXPECT_EQ(level(1, 5).score, 40000);
    EXPECT_FALSE(region(2).regionLocked);
    EXPECT_FALSE(level(2, 1).locked);
    EXPECT_EQ(ppm().unlockRegionIndex(), 2);
    EXPECT_EQ(ppm().curLevelName(), "5");
    // The won level's energy comes back each time.
    EXPECT_EQ(info().myEnergy(), 15);
}

TEST_F(ProgressTest, TheHighestUnlockedLevel) {
    startWith("1", {1, 1, 1, 1, 1, 1, 1});
    EXPECT_EQ(ppm().unlockRegionIndex(), 2);
    // The index counts within the region and the name across the map: 5 levels lie in region 1, so
    // level 7 is the second of region 2.
    EXPECT_EQ(ppm().maxUnlockedLevelIndex(), 2);
    EXPECT_EQ(ppm().maxUnlockedLevelName(), 7);
    win(2, 2, 500, 1);
    EXPECT_EQ(ppm().maxUnlockedLevelIndex(), 3);
    EXPECT_EQ(ppm().maxUnlockedLevelName(), 8);
    EXPECT_EQ(ppm().curLevelName(), "7");
}

TEST_F(ProgressTest, TheFinalLevelOfTheMapIsTheEndOfContentOnlyAtItsFirstWin) {
    std::vector<int> all(29, 1);
    all.back() = 0;
    startWith("1", all);
    win(3, 12, 100, 1);
    EXPECT_TRUE(ppm().outOfContent());
    win(3, 12, 100, 2);
    EXPECT_FALSE(ppm().outOfContent());
}

TEST_F(ProgressTest, AnonymousProgressIsNotedInTheSettings) {
    startWith("24", {1, 1, 1, 1, 1, 1, 1});
    config->setInt(ConfigManager::REGISTER_FILE, "anonymousMaxLevelInRegionUnlocked", 1);
    win(1, 3, 100, 1); // level 4 is open already
    EXPECT_EQ(settingsInt("anonymousMaxLevelInRegionUnlocked"), 1);
    win(2, 2, 100, 1); // level 7 opens level 8 at position 2
    // This setting counts positions from 0: levels 6, 7 and 8 of region 2 are 0, 1 and 2.
    EXPECT_EQ(settingsInt("anonymousMaxLevelInRegionUnlocked"), 2);
    auto written = nlohmann::json::parse(platform::Storage::readFile(ConfigManager::registerFilePath()).value_or("{}"));
    EXPECT_EQ(written["anonymousMaxLevelInRegionUnlocked"], 2);
    // Social play leaves the settings alone.
    TearDown();
    // Restarting the fixture drops the settings of the anonymous run, so the -1 below shows that
    // social play wrote nothing.
    SetUp();
    startWith("1", {1, 1});
    win(1, 2, 100, 1);
    EXPECT_EQ(settingsInt("anonymousMaxLevelInRegionUnlocked"), -1);
}

TEST_F(ProgressTest, CheatUnlocks) {
    startWith("1", {});
    ppm().unlockNextLevelCheat();
    EXPECT_FALSE(level(1, 2).locked);
    // The first call opened level 2; these three open levels 3 to 5, and the fifth call crosses
    // into region 2.
    for (int i = 0; i < 3; ++i) ppm().unlockNextLevelCheat();
    ppm().unlockNextLevelCheat();
    EXPECT_FALSE(region(2).regionLocked);
    EXPECT_TRUE(MenuSession::get().unlockNewRegion);
    EXPECT_EQ(ppm().unlockRegionIndex(), 2);
    ppm().unlockAllLevels();
    EXPECT_FALSE(level(3, 12).locked);
    EXPECT_EQ(ppm().unlockRegionIndex(), 3);
    EXPECT_TRUE(GlobalValue::hasPassSpecialLevel);
}

TEST_F(ProgressTest, TheProfileReachesTheBlobAsTheReachedLevels) {
    startWith("1", {3, 2});
    win(1, 2, 980, 2);
    settle();
    auto saved = blob()->levelsInfo();
    // Winning the second of two listed levels adds a third entry with 0 stars. Level 2 keeps its
    // 1000, since 980 is lower.
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[1]->highScore(), 1000);
    EXPECT_EQ(saved[2]->stars(), 0);
}

} // namespace
