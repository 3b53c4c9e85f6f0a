/*
 * Feeds records in through StatsManager, StatsTrackingManager, scene switches and app events, then
 * compares what is left in the static queue with what reached the native tracking module. A queued
 * record leaves in a pass, which needs set-up to have been done; the ten-second timer, a
 * deactivation or a direct sendStats() brings one about. Switching sending off holds records back
 * in the queue, while payments and message lists go round it. The tests move time by advancing the
 * loop, so the limits can be checked to the millisecond.
 */
#include "manager/player/PlayerTestSupport.h"

#include <functional>

#include "manager/StatsTrackingManager.h"
#include "pellix/scene/SwitchSceneEvent.h"
#include "platform/AppEvents.h"

using namespace pondaro;

namespace {

// The capture and native members come from the base fixture: the first holds log output, the
// second the calls made to native modules, which sent() turns into comparable lines.
class AnalyticsTest : public playertest::PlayerTest {
protected:
    // Qdk is initialised here, after the base fixture, because the tests that look only at the
    // queue and its passes never call start().
    void SetUp() override {
        PlayerTest::SetUp();
        qdk::Qdk::initialize();
    }
    // What reached the tracking module, one "<operation> <arguments>" line per call.
    std::vector<std::string> sent() const {
        std::vector<std::string> out;
        for (const auto& c : native->calls) {
            // Native calls under other names are skipped, so
            // installtracker_sendFTUECompletedRequest never shows up here and has to be looked up
            // with calls(). The check for empty arguments must stay ahead of args[0] below.
            if (c.name != qdk::Qdk::NATIVE || c.args.empty()) continue;
            std::string line = c.args[0].get<std::string>();
            // String arguments are added without quotes and everything else as its JSON dump. An
            // economy call thus reads "QuarnTrack_logEconomy -8 cash_mixed {...}", with the number
            // and the currency told apart only by position.
            for (size_t i = 1; i < c.args.size(); ++i)
                line += " " + (c.args[i].is_string() ? c.args[i].get<std::string>() : c.args[i].dump());
            out.push_back(line);
        }
        return out;
    }
};

// The ten seconds run from "b", the first record after set-up, and "c" does not restart them: 4000
// + 5999 = 9999 ms sends nothing, and one more millisecond sends all three. "a" was queued before
// set-up, which starts no timer for it, yet it still leaves first.
TEST_F(AnalyticsTest, TheFirstRecordStartsATenSecondPassThatHandsOverTheWholeQueueInOrder) {
    StatsManager::count("a");
    StatsManager::setup("app", 24);
    EXPECT_FALSE(StatsManager::timerRunning());
    loop().advance(3000);
    StatsManager::count("b", "k");
    EXPECT_TRUE(StatsManager::timerRunning());
    loop().advance(4000);
    StatsManager::count("c", "k", "p", "q", "f", "g", 7);
    loop().advance(5999);
    EXPECT_TRUE(sent().empty());
    loop().advance(1);
    EXPECT_EQ(
        sent(),
        (std::vector<std::string>{
            R"(QuarnTrack_logCount a {"counter":"a","kingdom":"","phylum":"","class":"","family":"","genus":"","value":1})",
            R"(QuarnTrack_logCount b {"counter":"b","kingdom":"k","phylum":"","class":"","family":"","genus":"","value":1})",
            R"(QuarnTrack_logCount c {"counter":"c","kingdom":"k","phylum":"p","class":"q","family":"f","genus":"g","value":7})"}));
    EXPECT_TRUE(StatsManager::queue().empty());
    EXPECT_FALSE(StatsManager::timerRunning());
}

// A pass before set-up must not empty the queue, or records made early in the start of the game
// would be lost. It logs the warning and keeps the record for a later pass.
TEST_F(AnalyticsTest, BeforeSetUpRecordsWaitAndAPassOnlyWarns) {
    StatsManager::count("a");
    StatsManager::sendStats();
    EXPECT_TRUE(capture->has("Attempting to send stats on an uninitialized StatsManager!!"));
    EXPECT_EQ(StatsManager::queue().size(), 1u);
}

TEST_F(AnalyticsTest, NothingLeavesWhileSendingIsOffAndTheRecordsLeaveTenSecondsAfterItIsBack) {
    StatsManager::setup("app", 1);
    // Enabling with an empty queue starts no timer. The later enable() finds two records waiting
    // and does start one, counting a full ten seconds from that moment however long the records
    // have already waited.
    StatsManager::enable();
    EXPECT_FALSE(StatsManager::timerRunning());
    StatsManager::disable();
    StatsManager::count("a");
    StatsManager::count("b");
    loop().advance(60000);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(StatsManager::queue().size(), 2u);
    StatsManager::enable();
    loop().advance(9999);
    EXPECT_TRUE(sent().empty());
    loop().advance(1);
    EXPECT_EQ(sent().size(), 2u);
}

// With five records too many, the oldest go: c0 to c4 are dropped and c5 becomes the front. The
// number dropped is kept until the next pass, which reports it in the log and sets it back to 0.
TEST_F(AnalyticsTest, TheQueueIsBoundedAndCountsWhatItDrops) {
    StatsManager::setup("app", 1);
    StatsManager::disable();
    // Sending is off while the queue is filled, so no pass can shorten it and the overflow is
    // exactly five.
    for (size_t i = 0; i < StatsManager::MAX_QUEUE + 5; ++i) StatsManager::count("c" + std::to_string(i));
    EXPECT_EQ(StatsManager::queue().size(), StatsManager::MAX_QUEUE);
    EXPECT_EQ(StatsManager::queue().front().values[0], "c5");
    EXPECT_EQ(StatsManager::dropped(), 5u);
    StatsManager::enable();
    loop().advance(10000);
    EXPECT_TRUE(capture->has("5 oldest records dropped"));
    EXPECT_EQ(sent().size(), StatsManager::MAX_QUEUE);
    EXPECT_EQ(StatsManager::dropped(), 0u);
}

// Deactivation sends at once, without the loop being advanced, since the timer may not get to run
// in the background. With sending off the second record stays queued and the count of sent lines
// remains 1.
TEST_F(AnalyticsTest, DeactivationHandsTheQueueOverWhenSendingIsAllowed) {
    StatsManager::setup("app", 1);
    StatsManager::count("a");
    platform::AppEvents::instance().deactivate();
    EXPECT_EQ(sent().size(), 1u);
    platform::AppEvents::instance().activate();
    StatsManager::disable();
    StatsManager::count("b");
    platform::AppEvents::instance().deactivate();
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_EQ(StatsManager::queue().size(), 1u);
}

// A level switches sending off, and the way out of it does not always pass through an end report.
// The scene switch itself therefore has to switch sending on again, or the records would stay in
// the queue.
TEST_F(AnalyticsTest, LeavingTheLevelSceneTurnsSendingBackOn) {
    auto main = std::make_shared<GameMain>();
    start();
    StatsManager::setup("app", 1);
    std::vector<bool> inPlay;
    ppm().addEventListener(PlayerProManager::IN_GAME_PLAY, [&](platform::Event& e) {
        inPlay.push_back((*e.dataAs<nlohmann::json>())["inPlay"].get<bool>());
    });
    // IN_GAME_PLAY is expected only when play begins or ends: entering gamePlay reports true,
    // leaving it reports false, and the later switch from menu to menu adds nothing to the list.
    pellix::SwitchSceneEvent toLevel(std::string("gameMenu"), "gamePlay");
    main->dispatchEvent(toLevel);
    StatsManager::disable(); // the level's set-up
    StatsManager::count("in level");
    // Quit through the confirmation: no end report.
    pellix::SwitchSceneEvent back(std::string("gamePlay"), "gameMenu");
    main->dispatchEvent(back);
    EXPECT_TRUE(StatsManager::enabled());
    pellix::SwitchSceneEvent menuToMenu(std::string("gameMenu"), "gameMenu");
    main->dispatchEvent(menuToMenu);
    EXPECT_EQ(inPlay, (std::vector<bool>{true, false}));
    // The record made inside the level was held back, not discarded, and goes out ten seconds
    // after the switch has enabled sending.
    loop().advance(10000);
    EXPECT_EQ(sent().size(), 1u);
    GlobalValue::release();
}

// Each kind has its own operation name and field names, and the key order inside the JSON text is
// part of what is compared. A sample goes out through logCount, but with countSample as its first
// key where a plain count has counter.
TEST_F(AnalyticsTest, EachKindIsHandedOverAsItsJsonObject) {
    StatsManager::setup("app", 1);
    native->calls.clear();
    StatsManager::milestone("level_start", 12);
    StatsManager::sample(10, "ftue", "k");
    StatsManager::installMobile("24", "game", "3", "100");
    StatsManager::install("src", "aff");
    StatsManager::associateKey("snuid_device_mapping", "200", "1", "app", "3", "100", "24", "200");
    StatsManager::visit("DIRECT", "", true);
    StatsManager::economy(-8, "cash_mixed", "spend", "ooe_full_bar");
    // No line is expected for this record: a pass has no operation for language, so it logs a
    // warning and carries on with the others.
    StatsManager::language("en_US", false);
    // A player id of 0 is refused with a log line. The second call is valid and gives the single
    // request below, in which the id stays a string while the network id becomes the number 24.
    StatsManager::sendFTUEComplete("0", "1");
    StatsManager::sendFTUEComplete("100", "24");
    StatsManager::sendStats();
    EXPECT_EQ(
        sent(),
        (std::vector<std::string>{
            R"(QuarnTrack_logMilestone {"milestone":"level_start","value":12})",
            R"(QuarnTrack_logCount ftue {"countSample":"ftue","kingdom":"k","phylum":"","class":"","family":"","genus":"","value":1})",
            R"(QuarnTrack_logInstall 24 {"channel":"24","kingdom":"game","phylum":"3","class":"100","family":1,"genus":null,"value":null})",
            R"(QuarnTrack_logInstall src {"channel":"src","kingdom":"aff","phylum":"","class":"","family":"","genus":"","value":""})",
            R"(QuarnTrack_logAssociate snuid_device_mapping 200 {"key":"snuid_device_mapping","value":"200","sn_id":"1","game_id":"app","client_id":"3","user_id":"100","value2":"24","value3":"200"})",
            R"(QuarnTrack_logVisit {"source":"DIRECT","affiliate":"","isActive":true})",
            R"(QuarnTrack_logEconomy -8 cash_mixed {"currency":"cash_mixed","kingdom":"spend","phylum":"ooe_full_bar","class":"","family":"","genus":"","amount":-8})"}));
    EXPECT_TRUE(capture->has("WARNING! undefined statFunction language"));
    EXPECT_TRUE(capture->has("Aborting attempt to send a FTUE stats with invalid values (snid: 1, qid: 0)"));
    ASSERT_EQ(calls("installtracker_sendFTUECompletedRequest").size(), 1u);
    EXPECT_EQ(calls("installtracker_sendFTUECompletedRequest")[0].args, (std::vector<nlohmann::json>{"100", 24}));
}

// Neither kind is held back by disable() or by the timer, so the lines are there without a pass or
// any advance of the loop. A message to an empty list of players makes no native call at all.
TEST_F(AnalyticsTest, PaymentsAndMessageListsDoNotWait) {
    StatsManager::setup("app", 1);
    StatsManager::disable();
    native->calls.clear();
    StatsManager::messageToQIDList({}, "request");
    EXPECT_TRUE(sent().empty());
    StatsManager::messageToQIDList({"5", "6"}, "request", "gift_request", "jackpot_request", "", "", "VuduveZoduzar");
    StatsManager::paymentWithAmount(199, "USD", StatsTrackingManager::QDKTrackPaymentProviderAndroid, "pack", 1.99,
                                    "T1");
    EXPECT_EQ(
        sent(),
        (std::vector<std::string>{
            R"(QuarnTrack_logMessage ["5","6"] request {"overrideKey1":"gift_request","overrideKey2":"jackpot_request","overrideKey3":"","overrideKey4":"","overrideKey5":"VuduveZoduzar"})",
            R"(QuarnTrack_logPayment 199 USD 0 {"amount":199,"currency":"USD","providerType":0,"kingdom":"pack","phylum":1.99,"status":"success","key1":"pack","key2":1.99,"transId":"T1"})"}));
}

TEST_F(AnalyticsTest, VocabularyRules) {
    struct Case {
        const char* name;
        int number;
    };
    // The level number is what follows the last @, so "a@b@30" gives 30 and not 0. A name without
    // a number, such as "bonus", gives 0.
    const Case levels[] = {{"12", 12}, {"pack@7", 7}, {"a@b@30", 30}, {"bonus", 0}, {"", 0}};
    for (const auto& c : levels) EXPECT_EQ(StatsTrackingManager::extractLevelNumber(c.name), c.number) << c.name;
    const std::pair<const char*, const char*> reasons[] = {{"OutOfBubbles", "no_more_bubbles"},
                                                           {"DesperateRevivalExpired", "no_more_bubbles"},
                                                           {"ScoreTooLow", "no_stars"},
                                                           {"BasketBomb", "basket_bomb"},
                                                           {"HitPoacher", "poacher_trap"},
                                                           {"RackBombBlew", "rack_bomb"},
                                                           {"UserQuit", ""}};
    for (auto [reason, code] : reasons) EXPECT_EQ(StatsTrackingManager::lossReasonCode(reason), code) << reason;

    // Only the first rank is recorded, as the stars of the session start; the change to 3 adds no
    // record. Energy is recorded as the difference from the last value seen: 12 from nothing is
    // earn 12, 15 is earn 3, back to 12 is spend 3, and 12 again records nothing.
    StatsTrackingManager::logRankChanged(2);
    StatsTrackingManager::logRankChanged(3);
    StatsTrackingManager::logEnergyChanged(12);
    StatsTrackingManager::logEnergyChanged(15);
    StatsTrackingManager::logEnergyChanged(12);
    StatsTrackingManager::logEnergyChanged(12);
    std::vector<std::string> queued;
    for (const auto& r : StatsManager::queue()) queued.push_back(r.values.dump());
    EXPECT_EQ(queued, (std::vector<std::string>{
                          R"(["start_session","stars","","","","",2])", R"(["energy","earn","","","","",12])",
                          R"(["energy","earn","","","","",3])", R"(["energy","spend","","","","",3])"}));
    // The class is used through its static methods only, and constructing one throws.
    EXPECT_THROW(StatsTrackingManager(), std::logic_error);
}

// The level's end records carry the running level's number; without a level they are a
// caller's error.
TEST_F(AnalyticsTest, TheLevelEndRecordsNameTheRunningLevel) {
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"won", [] { StatsTrackingManager::logGameWon(2, 30000); }},
        {"lost", [] { StatsTrackingManager::logGameLost("OutOfBubbles", 0, 900); }},
        {"swapped", [] { StatsTrackingManager::logBubbleSwap(4); }}};
    for (const auto& [what, call] : calls) {
        SCOPED_TRACE(what);
        // Both resets are needed in each round. A level left running by the previous case would
        // keep the first call from throwing, and a record left in the queue could pass for this
        // case's own.
        StatsManager::resetForTests();
        RunningLevel::resetForTests();
        EXPECT_THROW(call(), std::logic_error);
        playertest::runLevel("12");
        call();
        bool named = false;
        // Every count record overwrites the flag, so the last one in the queue decides. The level
        // name is expected at index 1 of its values, right after the counter.
        for (const auto& r : StatsManager::queue())
            if (r.statfunction == "count") named = r.values[1] == "12";
        EXPECT_TRUE(named);
    }
}

TEST_F(AnalyticsTest, TheStartCountersOfANewProfile) {
    start();
    // These two values come back in the install record checked below, as its third and second
    // entries.
    StatsTrackingManager::MOBILE_CLIENT_ID = "3";
    GlobalValue::qAppLiveId = "game";
    login("24", "100");
    std::vector<std::string> queued;
    // Economy and associate records are left out so that the indexes below count only the others.
    // The size check before them keeps queued[7] inside the vector.
    for (const auto& r : StatsManager::queue())
        if (r.statfunction != "economy" && r.statfunction != "associate")
            queued.push_back(r.statfunction + " " + r.values.dump());
    ASSERT_GE(queued.size(), 8u);
    // The profile is built before the login completes: the mode is still "0".
    EXPECT_EQ(queued[0], R"(install ["0","game","3","100",1])");
    EXPECT_EQ(queued[1], R"(count ["start_session","cash","","","","",0])");
    EXPECT_EQ(queued[2], R"(count ["start_session","coins","","","","",0])");
    EXPECT_EQ(queued[3], R"(count ["start_session","energy","","","","",15])");
    EXPECT_EQ(queued[4], R"(count ["start_session","dollar","","","","",100])");
    EXPECT_EQ(queued[7], R"(language ["en_US",false])");
}

} // namespace
