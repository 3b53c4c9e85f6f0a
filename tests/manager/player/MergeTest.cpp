/*
 * Checks how progress and paid amounts of two player records are joined. Profiles are made by
 * storing a blob and logging in, mode "24" for anonymous and "1" for social play, and the merges
 * then act on the profile that is logged in. The deep merge takes a whole second PlayerInfo, while
 * the shallow and reverse merges take a small JSON summary of the furthest level. The last test
 * covers the other direction, where an anonymous profile writes such a summary into the settings.
 */
#include "manager/player/PlayerTestSupport.h"

#include "objects/RegionObject.h"

using namespace pondaro;
using playertest::blobWith;

namespace {

class MergeTest : public playertest::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        start();
    }
    // A profile built from a blob with these reached levels {stars, score}.
    std::shared_ptr<PlayerInfo> profile(const std::string& mode, const std::vector<std::pair<int, int>>& reached,
                                        nlohmann::ordered_json extra = nlohmann::ordered_json::object()) {
        // Entries carry no level number: the first stands for level 1, the sixth for the first
        // level of region 2. The list replaces a levelsInfo passed in extra.
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (auto [stars, score] : reached)
            list.push_back({{"isLocked", false}, {"highScore", score}, {"stars", stars}});
        extra["levelsInfo"] = list;
        // Tears down and starts the whole environment again, so a test can call this repeatedly
        // without amounts or stars of an earlier profile leaking in. References taken from ppm()
        // before the call must not be used after it.
        TearDown();
        PlayerTest::SetUp();
        start();
        login(mode, "100", blobWith(extra));
        return ppm().playerInfo();
    }
    // Region and level count from 1 here and from 0 in the vectors. Neither is checked, so 0 or a
    // number past the map reads out of bounds.
    LevelObject& level(int r, int l) { return *ppm().myRegionData()[size_t(r) - 1]->levelVect[size_t(l) - 1]; }
    RegionObject& region(int r) { return *ppm().myRegionData()[size_t(r) - 1]; }
    // The fallback of -1 keeps a setting that was not written apart from one written as 0.
    int settingsInt(const char* key) { return config->getInt(ConfigManager::REGISTER_FILE, key, -1); }
};

TEST_F(MergeTest, TheDeepMergeTakesTheBetterProgressAndMovesThePaidAmounts) {
    // Anonymous play, then a social login in the same run: the workflow keeps the anonymous record.
    nlohmann::ordered_json anon = blobWith(
        {{"cash", 40}, {"coins", 7}, {"bonusCash", 99}, {"powerUps", {{{"name", "ScrollPeak"}, {"value", 3}}}}});
    for (auto [stars, score] :
         std::vector<std::pair<int, int>>{{1, 100}, {1, 37000}, {1, 100}, {1, 100}, {2, 100}, {0, 0}})
        anon["levelsInfo"].push_back({{"isLocked", false}, {"highScore", score}, {"stars", stars}});
    login("24", "200", anon);
    // The second login replaces the current profile, so this pointer is what keeps the anonymous
    // record alive for the merge. The ASSERT_NE below makes sure that two separate records are
    // merged.
    auto anonymous = ppm().playerInfo();
    nlohmann::ordered_json social =
        blobWith({{"cash", 100},
                  {"bonusCash", 5},
                  {"powerUps", {{{"name", "ScrollPeak"}, {"value", 1}}, {{"name", "AddFriends"}, {"value", 2}}}}});
    for (auto [stars, score] : std::vector<std::pair<int, int>>{{1, 100}, {3, 33000}, {0, 0}})
        social["levelsInfo"].push_back({{"isLocked", false}, {"highScore", score}, {"stars", stars}});
    login("1", "100", social);
    ASSERT_NE(anonymous, ppm().playerInfo());
    ppm().mergeTwoPlayerInfo(anonymous);
    for (int l = 1; l <= 5; ++l) EXPECT_FALSE(level(1, l).locked) << l;
    EXPECT_FALSE(level(2, 1).locked);
    EXPECT_TRUE(level(2, 2).locked);
    // Stars and score are chosen separately: 3 stars come from the social record and 37000 from
    // the anonymous one, which had only 1 star there.
    EXPECT_EQ(level(1, 2).starNum, 3);
    EXPECT_EQ(level(1, 2).score, 37000);
    EXPECT_EQ(level(1, 5).starNum, 2);
    EXPECT_EQ(region(1).regionStarNum, 1 + 3 + 1 + 1 + 2);
    EXPECT_EQ(ppm().unlockRegionIndex(), 2);
    // Paid cash is added, 100 + 40, but bonus cash stays at the social 5 and the anonymous 99 is
    // not taken over.
    EXPECT_EQ(info().myCash(), 140);
    EXPECT_EQ(info().myBonusCash(), 5);
    EXPECT_EQ(info().myCoins(), 7);
    // Power-ups take the larger stock, not the sum: 3 and 1 give 3.
    EXPECT_EQ(ppm().myPowerupScrollPeak(), 3u);
    EXPECT_EQ(ppm().myPowerupAddFriends(), 2u);
    // Moved, so a second merge (or a save of the anonymous record) cannot count them again.
    EXPECT_EQ(anonymous->myCash(), 0);
    EXPECT_EQ(anonymous->myCoins(), 0);
    ppm().mergeTwoPlayerInfo(anonymous);
    EXPECT_EQ(info().myCash(), 140);
    ppm().mergeTwoPlayerInfo(nullptr);
    EXPECT_EQ(info().myCash(), 140);
}

TEST_F(MergeTest, TheShallowMergeCreditsThePassedLevels) {
    struct Case {
        const char* what;
        nlohmann::json summary;
        int cashAfter;
        std::vector<std::pair<int, int>> expect; // {region, level} credited with 2 stars and 80000
        std::pair<int, int> lastOpen;            // unlocked without credit
        int region1Stars, region2Stars, unlockRegion;
    };
    // The summary counts regions and levels from 0. Region 1 with level 3 therefore means that the
    // fourth level of region 2 is open: all five levels of region 1 and three of region 2 are
    // credited, 5 * 2 = 10 and 3 * 2 = 6 stars. Numbers past the map credit every level up to its
    // end, and a negative cash amount leaves the 100 as it was.
    const Case cases[] = {
        {"into region 2",
         {{"cash", 0}, {"coins", 0}, {"maxRegionUnlocked", 1}, {"maxLevelInRegionUnlocked", 3}},
         100,
         {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 1}, {2, 2}, {2, 3}},
         {2, 4},
         10,
         6,
         2},
        {"nothing",
         {{"cash", 0}, {"coins", 0}, {"maxRegionUnlocked", 0}, {"maxLevelInRegionUnlocked", 0}},
         100,
         {},
         {1, 1},
         0,
         0,
         1},
        {"cash only",
         {{"cash", 25}, {"coins", 0}, {"maxRegionUnlocked", 0}, {"maxLevelInRegionUnlocked", 0}},
         125,
         {},
         {1, 1},
         0,
         0,
         1},
        {"past the map",
         {{"cash", -5}, {"maxRegionUnlocked", 9}, {"maxLevelInRegionUnlocked", 40}},
         100,
         {{3, 12}},
         {1, 1},
         10,
         24,
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        profile("1", {}, {{"cash", 100}});
        ppm().shallowMergeTwoPlayerInfo(c.summary);
        EXPECT_EQ(info().myCash(), c.cashAfter);
        for (auto [r, l] : c.expect) {
            EXPECT_EQ(level(r, l).starNum, 2) << r << "/" << l;
            EXPECT_EQ(level(r, l).score, 80000) << r << "/" << l;
        }
        EXPECT_FALSE(level(c.lastOpen.first, c.lastOpen.second).locked);
        // Here {1, 1} is itself one of the credited levels, so it has 2 stars and the check for an
        // uncredited level does not apply.
        if (std::string(c.what) != "past the map") {
            EXPECT_EQ(level(c.lastOpen.first, c.lastOpen.second).starNum, 0);
        }
        EXPECT_EQ(region(1).regionStarNum, c.region1Stars);
        EXPECT_EQ(region(2).regionStarNum, c.region2Stars);
        EXPECT_EQ(ppm().unlockRegionIndex(), c.unlockRegion);
    }
    // Null must be accepted without an exception; there is no result to compare.
    ppm().shallowMergeTwoPlayerInfo(nullptr);
}

TEST_F(MergeTest, TheReverseMergeAlsoCreditsOpenLevelsWithoutAScore) {
    profile("24", {{1, 500}, {1, 500}, {0, 0}}, {{"cash", 30}});
    ppm().reverseShallowMergeTwoPlayerInfo({{"maxRegionUnlocked", 1}, {"maxLevelUnlocked", 0}});
    // Level 3 was already open but had no score, and it gets the credit. Level 1 keeps its own 500
    // instead of rising to 80000, and the level the summary names, 2/1, is opened without stars.
    EXPECT_EQ(level(1, 3).starNum, 2);
    EXPECT_EQ(level(1, 3).score, 80000);
    EXPECT_EQ(level(1, 1).score, 500);
    EXPECT_FALSE(level(2, 1).locked);
    EXPECT_EQ(level(2, 1).starNum, 0);
    EXPECT_EQ(info().myCash(), 30);
}

TEST_F(MergeTest, ResetAndTheAnonymousSummary) {
    profile("24", {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {0, 0}},
            {{"cash", 10}, {"bonusCash", 15}, {"coins", 4}});
    ppm().syncLocalPlayerInfoData();
    EXPECT_EQ(settingsInt("anonymousCash"), 10);
    EXPECT_EQ(settingsInt("anonymousCoins"), 4);
    // Seven entries reach the second level of region 2, which is 1 and 1 when counted from 0. The
    // stored cash is the paid 10 without the bonus 15.
    EXPECT_EQ(settingsInt("anonymousMaxRegionUnlocked"), 1);
    EXPECT_EQ(settingsInt("anonymousMaxLevelInRegionUnlocked"), 1);
    // In anonymous play every change of the paid parts follows into the settings.
    ppm().resetCashAndCoins();
    // Only the paid part is reset; ppm().myCash() is paid plus bonus, so 0 + 15 remains.
    EXPECT_EQ(ppm().myCash(), 15);
    EXPECT_EQ(settingsInt("anonymousCash"), 0);
    EXPECT_EQ(settingsInt("anonymousCoins"), 0);

    profile("24", {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}});
    ppm().syncLocalPlayerInfoData();
    EXPECT_EQ(settingsInt("anonymousMaxRegionUnlocked"), 1);
    // With five entries, the star on the last level of region 1 opens region 2, so the summary
    // already names its first level, index 0.
    EXPECT_EQ(settingsInt("anonymousMaxLevelInRegionUnlocked"), 0);
}

} // namespace
