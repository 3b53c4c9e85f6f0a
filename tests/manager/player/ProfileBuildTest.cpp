/*
 * Checks how the player's profile is built: the map from the region table and settings, the stored
 * blob laid over it, and the social data that arrives after login. Most tests call start() to
 * write the data files and wire the managers, then login() with a blob, and read the result
 * through ppm(), info() and blob(). The managers are shared globals, so loops that need a fresh
 * profile per case tear the fixture down and set it up again. The later tests cover friend
 * records, the one-time social reward and the way saveData reaches the blob.
 */
#include "manager/player/PlayerTestSupport.h"

#include "app/PondaroPellix.h"
#include "engine/classes/mobile/runtime/RuntimeManager.h"
#include "kit/ApplicationEvents.h"
#include "objects/RegionObject.h"

using namespace pondaro;
using playertest::blobWith;
using playertest::levels;

namespace {

// SetUp does not call start(), so each test chooses its own settings and data files before the
// managers are made.
class ProfileBuildTest : public playertest::PlayerTest {};

// Keeps the order of levelVect, so a comparison checks the sequence of the levels as well as which
// ones are there.
std::vector<std::string> names(const RegionObject& r) {
    std::vector<std::string> out;
    for (auto& l : r.levelVect) out.push_back(l->name);
    return out;
}

TEST_F(ProfileBuildTest, TheMapFollowsTheTableInNumberOrderUpToTheLevelLimit) {
    start();
    // This reads the configured map only and needs no login, so the locks checked below are those
    // of a player without progress.
    auto map = ppm().configRegionLevelData();
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(names(*map[1]),
              (std::vector<std::string>{"LEVEL_6", "LEVEL_7", "LEVEL_8", "LEVEL_9", "LEVEL_10", "LEVEL_11", "LEVEL_12",
                                        "LEVEL_13", "LEVEL_14", "LEVEL_15", "LEVEL_16", "LEVEL_17"}));
    // The index starts again at 1 in each region: LEVEL_6 is level 1 of region 2.
    for (size_t i = 0; i < map[1]->levelVect.size(); ++i) EXPECT_EQ(map[1]->levelVect[i]->levelIndex, int(i) + 1);
    // Twelve levels with up to 3 stars each.
    EXPECT_EQ(map[1]->regionTotalStarNum, 36);
    EXPECT_EQ(map[1]->regionName, "$region_02_name");
    EXPECT_FALSE(map[0]->regionLocked);
    EXPECT_FALSE(map[0]->levelVect[0]->locked);
    EXPECT_TRUE(map[0]->levelVect[1]->locked);
    EXPECT_TRUE(map[1]->regionLocked);

    struct Case {
        int levelTotalNum;
        const char* runtimeMax; // nullptr: absent
        size_t regions;
    };
    // A region is taken whole or not at all. Region 2 ends at level 17, so a limit of 16 removes
    // all of it although ten of its eleven other levels lie below the limit.
    const Case cases[] = {
        {20, nullptr, 2},                 // region 3's level 21 is past the limit: regions 1 and 2 only
        {17, nullptr, 2},                 // a level exactly at the limit is taken
        {16, nullptr, 1}, {20, "100", 3}, // the runtime value raises the limit...
        {317, "10", 3},                   // ...never lowers it
        {20, "", 2},
    };
    for (const auto& c : cases) {
        // Replaces the settings in memory, so the next configRegionLevelData() call sees the new
        // limit without a restart.
        config->loadVirtualFile(ConfigManager::GAME_SETTING_FILE, {{"levelTotalNum", c.levelTotalNum}});
        nlohmann::json runtime = nlohmann::json::object();
        if (c.runtimeMax) runtime["MOBILE_MAX_UNLOCKED_LEVEL"] = c.runtimeMax;
        // Runs for every case, also with an empty object, so that a runtime limit from an earlier
        // case does not stay in force.
        RuntimeManager::instance().initializeWithRuntimes(runtime);
        EXPECT_EQ(ppm().configRegionLevelData().size(), c.regions)
            << c.levelTotalNum << " " << (c.runtimeMax ? c.runtimeMax : "-");
    }
}

TEST_F(ProfileBuildTest, ARegionTableWithoutALevelInRegionOneStopsStartUpNamingTheFile) {
    struct Case {
        const char* table;
    };
    // The first three tables have no level in region 1. In the others region 1 holds an entry for
    // a level, but something is of the wrong type or out of range: -2147483649, for example, is
    // one below the smallest 32-bit integer and is refused both as a value and as a key.
    const Case cases[] = {{R"({})"},
                          {R"({"2":{"nameKey":"x","6":{"nameKey":"LEVEL_6"}}})"},
                          {R"({"1":{"nameKey":"$region_01_name"}})"},
                          // Damaged tables: each is named by its place.
                          {R"({"1":{"1":-2147483649}})"},
                          {R"({"1":{"1":{}},"x":{}})"},
                          {R"({"1":{"nameKey":7,"1":{}}})"},
                          {R"({"1":{"1":{"nameKey":1e300}}})"},
                          {R"({"1":{"1":{},"-2147483649":{}}})"},
                          {R"({"1":{"1":{}},"2":[]})"}};
    for (const auto& c : cases) {
        EXPECT_EQ(PlayerProManager::checkRegionTable(nullptr), "the region table is missing or not an object");
        auto table = nlohmann::json::parse(c.table);
        // The check returns an empty string for a good table and a description otherwise, so any
        // text counts as a refusal here.
        EXPECT_NE(PlayerProManager::checkRegionTable(&table), "") << c.table;
    }
    // Start-up is done by hand because start() would call GlobalValue::init outside the try block.
    // The table is valid JSON, so the configuration still loads, and it is init that throws.
    gametest::writeAppFile("data/region_levels.json", R"({"1":{"nameKey":"$region_01_name"}})");
    gametest::writeAppFile("data/game_setting.json", "{}");
    gametest::writeAppFile("data/registerInfo", "{}");
    config = std::make_shared<ConfigManager>();
    GlobalValue::configManager = config;
    config->load();
    loop().runUntil([&] { return config->completed(); });
    try {
        GlobalValue::init(nullptr);
        FAIL() << "start-up went on";
    } catch (const std::runtime_error& e) {
        // rfind with position 0 tests for a prefix: the message must begin with the file's path,
        // whatever the rest says.
        EXPECT_EQ(std::string(e.what()).rfind("data/region_levels.json: ", 0), 0u) << e.what();
    }
}

TEST_F(ProfileBuildTest, ANewPlayerStartsFromTheGameSettings) {
    start();
    // No blob is passed, so nothing is stored for this id and the amounts come from
    // initPlayerInfo.
    login("24", "100");
    EXPECT_TRUE(ppm().initialized());
    EXPECT_EQ(info().myEnergy(), 15);
    EXPECT_EQ(info().myCash(), 0);
    EXPECT_EQ(info().myBonusCash(), 15);
    EXPECT_EQ(info().myCoins(), 0);
    EXPECT_EQ(info().myBonusCoins(), 1500);
    // The profile keeps paid and bonus amounts apart, while the manager returns their sum: 0 + 15
    // cash and 0 + 1500 coins.
    EXPECT_EQ(ppm().myCash(), 15);
    EXPECT_EQ(ppm().myCoins(), 1500);
    EXPECT_EQ(info().myDollar(), 100);
    EXPECT_EQ(ppm().myPowerupAddFriends() + ppm().myPowerupExtendedGuide() + ppm().myPowerupExtraBubbles() +
                  ppm().myPowerupScrollPeak(),
              0u);
    EXPECT_EQ(ppm().unlockRegionIndex(), 1);
    EXPECT_TRUE(info().initialized());
}

TEST_F(ProfileBuildTest, LevelsOfTheBlobAreLaidOverTheMap) {
    struct Case {
        const char* what;
        std::vector<int> stars;
        int unlockRegion;
        bool region2Open, region2FirstOpen;
        int region1Stars;
    };
    // A star on the last level of region 1 is what opens region 2. The second case has an entry
    // for that level too, with a score of 1000 like the others, but 0 stars keep region 2 closed.
    const Case cases[] = {
        {"region 1 complete, last with 2 stars", {1, 1, 1, 1, 2}, 2, true, true, 6},
        {"region 1 complete, last without a star", {1, 1, 1, 1, 0}, 1, false, false, 4},
        {"nothing reached", {}, 1, false, false, 0},
        {"into region 2", {3, 3, 3, 3, 3, 1}, 2, true, true, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest has already run SetUp once, so each round first undoes the previous one; the last
        // round is undone by gtest itself.
        TearDown();
        SetUp();
        start();
        login("24", "100", blobWith({{"levelsInfo", levels(c.stars)}}));
        const auto& map = ppm().myRegionData();
        EXPECT_EQ(ppm().unlockRegionIndex(), c.unlockRegion);
        EXPECT_FALSE(map[0]->regionLocked);
        EXPECT_FALSE(map[0]->levelVect[0]->locked);
        EXPECT_EQ(map[1]->regionLocked, !c.region2Open);
        EXPECT_EQ(map[1]->levelVect[0]->locked, !c.region2FirstOpen);
        EXPECT_EQ(map[0]->regionStarNum, c.region1Stars);
    }
}

// Values a damaged or hostile blob may hold: each is reported and read as something the game
// can work with; nothing else of the profile changes.
TEST_F(ProfileBuildTest, BadBlobValuesAreLoggedAndReadSafely) {
    struct Case {
        const char* what;
        nlohmann::ordered_json change;
        const char* logged;
        // Runs after the login and gets the fixture as an argument, so it reads the profile built
        // for its own case.
        std::function<void(ProfileBuildTest&)> check;
    };
    const Case cases[] = {
        {"negative energy",
         {{"energy", -3}},
         "Negative energy detected, corrected to MAX_ENERGY: -3",
         [](ProfileBuildTest& t) {
             // The correction is made in the blob as well as in the profile, so the stored record
             // does not keep the -3.
             EXPECT_EQ(t.info().myEnergy(), 15);
             EXPECT_EQ(t.blob()->energy(), 15);
         }},
        {"energy above the top",
         {{"energy", 99}},
         "capped: 99",
         [](ProfileBuildTest& t) { EXPECT_EQ(t.info().myEnergy(), 15); }},
        {"negative refill start",
         {{"refillEnergyStartTime", -50}},
         "Negative refill time detected, corrected to 0: -50",
         [](ProfileBuildTest& t) { EXPECT_EQ(t.blob()->refillEnergyStartTime(), 0); }},
        {"negative paid cash",
         {{"cash", -40}, {"bonusCash", 7}},
         "Negative cash",
         [](ProfileBuildTest& t) { EXPECT_EQ(t.ppm().myCash(), 7); }},
        {"negative bonus coins",
         {{"coins", 9}, {"bonusCoin", -1}},
         "Negative bonusCoin",
         [](ProfileBuildTest& t) { EXPECT_EQ(t.ppm().myCoins(), 9); }},
        {"negative stock",
         {{"powerUps", {{{"name", "ScrollPeak"}, {"value", -2}}, {{"name", "ExtraBubbles"}, {"value", 2}}}}},
         "Negative power-up stock",
         [](ProfileBuildTest& t) {
             // The stock is unsigned, so a -2 carried over unchanged would turn into a huge
             // number. The bad entry does not stop the next one from being read.
             EXPECT_EQ(t.ppm().myPowerupScrollPeak(), 0u);
             EXPECT_EQ(t.ppm().myPowerupExtraBubbles(), 2u);
         }},
        {"stars and score out of range",
         {{"levelsInfo",
           {{{"isLocked", false}, {"highScore", -5}, {"stars", 9}},
            {{"isLocked", false}, {"highScore", 10}, {"stars", -1}}}}},
         "Stars above 3",
         [](ProfileBuildTest& t) {
             auto& r = *t.ppm().myRegionData()[0];
             EXPECT_EQ(r.levelVect[0]->starNum, 3);
             EXPECT_EQ(r.levelVect[0]->score, 0);
             EXPECT_EQ(r.levelVect[1]->starNum, 0);
             // The sum is taken from the corrected stars, 3 + 0, and not from the raw 9 and -1.
             EXPECT_EQ(r.regionStarNum, 3);
         }},
        {"negative money spent",
         {{"consumeMoney", -8}},
         "Negative consumeMoney",
         [](ProfileBuildTest&) { EXPECT_EQ(GlobalValue::consumingMoney, 0); }},
    };
    // In the cash case the paid -40 counts as 0 and leaves the bonus 7 whole instead of giving
    // -33; the coin case does the same with the parts exchanged, 9 and not 8.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        start();
        login("24", "100", blobWith(c.change));
        // A bad value must not stop the profile from being completed. Being fatal, this assertion
        // also ends the remaining cases.
        ASSERT_TRUE(ppm().initialized());
        EXPECT_TRUE(capture->has(c.logged));
        c.check(*this);
    }
}

TEST_F(ProfileBuildTest, PowerUpsOfOtherNamesAreIgnored) {
    start();
    login("24", "100",
          blobWith({{"powerUps", {{{"name", "AddFriends"}, {"value", 4}}, {{"name", "Rocket"}, {"value", 2}}}}}));
    // Unlike stars, a stock above 3 is not cut down.
    EXPECT_EQ(ppm().myPowerupAddFriends(), 4u); // above 3 is kept, with a warning
    EXPECT_TRUE(capture->has("above 3"));
    EXPECT_EQ(ppm().myPowerupExtraBubbles(), 0u);
}

TEST_F(ProfileBuildTest, FriendRecordsOfTheBlob) {
    start();
    login("1", "100");
    size_t before = blob()->friendBubbleHash().size();
    // For a friend without a record each call returns a new default bubble that is not put into
    // the hash. That is why the two pointers differ and the size stays the same; a change made to
    // such an object would not reach the blob.
    auto a = ppm().getFriendBubble("1");
    auto b = ppm().getFriendBubble("1");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->active());
    EXPECT_EQ(a->type(), "0");
    EXPECT_EQ(blob()->friendBubbleHash().size(), before);
    // A plain lookup returns null and adds nothing. Only the call with true creates a record and
    // stores it, and later lookups then return that same object.
    EXPECT_EQ(ppm().getFriendInfo("77"), nullptr);
    EXPECT_EQ(blob()->friendInfoHash().size(), 0u);
    auto made = ppm().getFriendInfo("77", true);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->qid(), "77");
    EXPECT_EQ(ppm().getFriendInfo("77"), made);
    // A record made on demand reports its later changes for the blob.
    ModelManager::instance().saveBlobsNow();
    settle();
    // The starting point for the last check: only when the save has left nothing to write does a
    // dirty state prove that the setter caused it.
    EXPECT_FALSE(ModelManager::instance().isDirty());
    made->setLastEnergyAsk(5);
    EXPECT_TRUE(ModelManager::instance().isDirty());
}

TEST_F(ProfileBuildTest, FriendsGetAFirstNameAndAPictureAddressOnlyFromADigitSnid) {
    start();
    login("1", "100");
    ppm().setPlayerSNFriend(
        {{"5", {{"name", "Ann Lee"}, {"snid", "42"}}},
         {"6", {{"name", "Bo"}, {"snid", "../../x?y="}}},
         {"7", {{"firstName", "Cy"}, {"name", "Cyrus Q"}, {"snid", 7}, {"picSquare", "https://p/7.png"}}},
         {"8", {{"name", " Dee"}, {"snid", 88}}}});
    // The first name is the part of name before the first space, unless firstName is given. In "
    // Dee" the space comes first, so the name is kept whole. An snid may be a number or a string
    // of digits, and a picture address that is already there wins over one made from the snid.
    const auto& f = ppm().inGameFriends();
    EXPECT_EQ(f["5"]["firstName"], "Ann");
    EXPECT_EQ(f["5"]["picSquare"], "https://graph.kinloop.com/42/picture?type=square");
    EXPECT_EQ(f["6"]["firstName"], "Bo");
    // Tested with contains() because operator[] on a const JSON object must not be used with an
    // absent key.
    EXPECT_FALSE(f["6"].contains("picSquare"));
    EXPECT_EQ(f["7"]["firstName"], "Cy");
    EXPECT_EQ(f["7"]["picSquare"], "https://p/7.png");
    EXPECT_EQ(f["8"]["firstName"], " Dee");
    EXPECT_EQ(f["8"]["picSquare"], "https://graph.kinloop.com/88/picture?type=square");
    // Entries are replaced, never removed.
    ppm().setPlayerSNFriend({{"5", {{"firstName", "Annie"}}}});
    EXPECT_EQ(ppm().inGameFriends()["5"]["firstName"], "Annie");
    // The second list held only friend 5, yet all four are still there.
    EXPECT_EQ(ppm().inGameFriends().size(), 4u);
}

TEST_F(ProfileBuildTest, TheSocialIdentityIsKeptAcrossALoad) {
    start();
    login("1", "100", blobWith({}));
    ppm().setPlayerSNInfo({{"100", {{"firstName", "Ann"}, {"lastName", "Lee"}, {"picSquare", "https://p/a.png"}}}});
    // Builds the profile again from the blob of the running login; the names and the picture
    // passed in just before must come through it unchanged.
    ppm().fetchPlayerInfoData(blob());
    EXPECT_EQ(ppm().myFirstName(), "Ann");
    EXPECT_EQ(ppm().myLastName(), "Lee");
    EXPECT_EQ(ppm().myPhoto(), "https://p/a.png");
    EXPECT_EQ(info().qid, "100");
}

TEST_F(ProfileBuildTest, TheFirstSocialLoginRewardIsPaidOnceWhenTheFriendsListArrivesInSocialMode) {
    // Both amounts absent: 100.5 and 200.5, of which the whole parts are granted and shown.
    start(R"({"initPlayerInfo": {"initEnergy": 15}})");
    login("1", "100", blobWith({{"bonusCash", 3}}));
    // The profile is built before the workflow sets the mode: nothing is paid yet.
    EXPECT_FALSE(GlobalValue::hasLoggedSN);
    EXPECT_EQ(ppm().myCash(), 3);
    ppm().setPlayerSNFriend({{"5", {{"firstName", "Ann"}, {"snid", "42"}}}});
    // The arriving friends list triggers the payment, and hasLoggedSN is set with it. The flag is
    // what makes the second list below pay nothing.
    EXPECT_TRUE(GlobalValue::hasLoggedSN);
    // 3 from the blob plus the whole part of 100.5 gives 103, and the coins get 200 of 200.5.
    EXPECT_EQ(info().myBonusCash(), 103);
    EXPECT_EQ(info().myBonusCoins(), 200);
    ASSERT_EQ(GlobalValue::pushNotificationManager->asked().size(), 1u);
    // The message goes to the friends in the list that triggered the reward, here only friend 5.
    EXPECT_EQ(GlobalValue::pushNotificationManager->asked()[0].first, (std::vector<std::string>{"5"}));
    EXPECT_EQ(GlobalValue::pushNotificationManager->asked()[0].second, " just started playing Pondaro");
    ppm().setPlayerSNFriend({{"6", {{"firstName", "Bo"}, {"snid", "43"}}}});
    EXPECT_EQ(info().myBonusCash(), 103);
    settle();
    // The flag also reaches the stored record, so the payment is remembered beyond this run.
    EXPECT_EQ(stored()["hasLoggedSN"], true);
}

TEST_F(ProfileBuildTest, TheRewardTextShowsTheWholeAmountsGranted) {
    start(R"({"initPlayerInfo": {"initEnergy": 15}, "firstLoginSNRewardCash": 12.9, "firstLoginSNRewardCoin": 2000})");
    login("1", "100", blobWith({}));
    // Even an empty list counts as the arrival of the friends and pays the reward.
    ppm().setPlayerSNFriend(nlohmann::ordered_json::object());
    // The text is filled with doubles but shows no decimals, and the 12.9 of the settings is
    // granted as 12, so the amount shown equals the amount paid.
    EXPECT_EQ(GlobalValue::locString("$firstReward", 12.0, 2000.0), "12 cash and 2000 coins");
    EXPECT_EQ(info().myBonusCash(), 12);
    EXPECT_EQ(info().myBonusCoins(), 2000);
}

TEST_F(ProfileBuildTest, AnonymousPlayNeverPaysTheSocialReward) {
    start();
    // The same call as in the tests above, but in mode "24": the list is taken, while the flag and
    // the cash stay as they were.
    login("24", "100", blobWith({}));
    ppm().setPlayerSNFriend({{"5", {{"firstName", "Ann"}}}});
    EXPECT_FALSE(GlobalValue::hasLoggedSN);
    EXPECT_EQ(ppm().myCash(), 0);
}

TEST_F(ProfileBuildTest, SaveDataCopiesOnlyThroughTheOnlineSyncManager) {
    start();
    login("24", "100", blobWith({}));
    // Changes the profile only; saveData() is what carries the amount into the blob.
    info().setMyBonusCash(42);
    auto online = GlobalValue::syncManager;
    struct Offline : ISyncManager {
        int saves = 0;
        void save(const std::shared_ptr<MobileUserData>&, bool) override { ++saves; }
        std::shared_ptr<MobileUserData> load() override { return nullptr; }
        void dispose() override {}
    };
    auto o = std::make_shared<Offline>();
    GlobalValue::syncManager = o;
    ppm().saveData();
    EXPECT_EQ(o->saves, 0);
    // The original manager was held in online meanwhile and is put back before the second
    // saveData(), which now copies the 42.
    GlobalValue::syncManager = online;
    ppm().saveData();
    EXPECT_EQ(blob()->bonusCash(), 42);
}

} // namespace
