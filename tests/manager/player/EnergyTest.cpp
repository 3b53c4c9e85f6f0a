/*
 * Checks how energy is charged, refunded, refilled and announced, using a logged-in player and a
 * clock the tests can move. play() builds the saved profile and the experiment reply that sets
 * cost and refill period, and the login credits whatever the saved start time has earned. After
 * that the state rests on the amount, which stays between 0 and 15, and on the start time of the
 * running refill period; the tests act through EnergyManager and read both back. Loops that log in
 * a player for each case call TearDown() and SetUp() first, so that no energy, timer or pending
 * refund carries over.
 */
#include "manager/player/PlayerTestSupport.h"

#include <functional>

#include "platform/AppEvents.h"

using namespace pondaro;
using playertest::blobWith;

namespace {

class EnergyTest : public playertest::PlayerTest {
protected:
    // Without a reply of its own the player is in the 600 s timer variant.
    void play(int energyValue, nlohmann::ordered_json extra = nlohmann::ordered_json::object(),
              const nlohmann::json& reply = replyWith(0, 2)) {
        // The order matters: the energy and start time have to be in the blob before login() loads
        // it. Without a start time from the caller the period begins now, so the login credits
        // nothing and the test starts with exactly the energy it asked for.
        start();
        extra["energy"] = energyValue;
        if (!extra.contains("refillEnergyStartTime")) extra["refillEnergyStartTime"] = nowSeconds();
        login("1", "100", blobWith(extra), reply);
        settle();
    }
    // A variant of 0 leaves that experiment out of the list altogether, which is how the tests get
    // the default cost or period.
    static nlohmann::json replyWith(int perPlay, int timer) {
        nlohmann::json list = nlohmann::json::array();
        if (perPlay) list.push_back({{"name", EnergyManager::EXPERIMENT_ENERGY_PER_PLAY}, {"variant", perPlay}});
        if (timer) list.push_back({{"name", EnergyManager::EXPERIMENT_ENERGY_TIMER}, {"variant", timer}});
        return {{"experiments", list}};
    }
    // Each reminder reaches the native side as JSON text in the first argument, and is parsed here
    // so that tests can compare single fields.
    std::vector<nlohmann::json> reminders() const {
        std::vector<nlohmann::json> out;
        for (const auto& c : calls("localnotifications_queueLocalNotification"))
            out.push_back(nlohmann::json::parse(c.args.at(0).get<std::string>()));
        return out;
    }
};

TEST_F(EnergyTest, TheExperimentsSetTheCostAndThePeriod) {
    start();
    // Before any reply has been applied the period is 600 s, while a reply that names no
    // experiment gives 900 s, as the first case shows.
    EXPECT_EQ(energy().energyRefillAmount(), 3);
    EXPECT_EQ(energy().energyRefillPeriod(), 600);
    struct Case {
        int perPlay, timer;
        int cost;
        int64_t period;
    };
    // Variants 1 to 3 set both cost and period, variant 4 gives a cost of 0 and a period of 1 s,
    // and unknown variants such as 9 and 7 fall back to 3 and 900 s. The cost is also the amount
    // one period gives back.
    const Case cases[] = {{0, 0, 3, 900}, {1, 1, 1, 300}, {2, 2, 2, 600}, {3, 3, 3, 900}, {4, 4, 0, 1}, {9, 7, 3, 900}};
    for (const auto& c : cases) {
        ASSERT_EQ(OfflineLogin::applyReply(replyWith(c.perPlay, c.timer)), "");
        EXPECT_EQ(energy().energyRefillAmount(), c.cost) << c.perPlay;
        EXPECT_EQ(energy().energyRefillPeriod(), c.period) << c.timer;
    }
}

// A play takes the cost or whatever is left, so a player with 2 against a cost of 3 may start and
// ends at 0. Only an empty player is refused, and not even then when the cost is 0.
TEST_F(EnergyTest, StartingALevel) {
    struct Case {
        int energyBefore, perPlay;
        bool checkIntro, ok;
        int energyAfter;
    };
    const Case cases[] = {
        {2, 3, true, true, 3}, // anyone with energy left may start: raised to the cost, not charged
        {3, 3, false, true, 0},   {2, 3, false, true, 0},
        {0, 3, false, false, 0},  {0, 4, false, true, 0}, // a play cost of 0 always starts
        {15, 1, false, true, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.energyBefore) + " variant " + std::to_string(c.perPlay));
        TearDown();
        SetUp();
        play(c.energyBefore, {}, replyWith(c.perPlay, 0));
        EXPECT_EQ(energy().startLevel(c.checkIntro), c.ok);
        EXPECT_EQ(energy().myEnergy(), c.energyAfter);
    }
}

// The refund returns what was really taken, not the cost: 15 goes to 12 and back to 15, but 2 goes
// to 0 and back to 2. Once levelStarted() has been called the charge is final, so the refund
// returns false and 12 stays.
TEST_F(EnergyTest, TheChargeOfALevelThatNeverStartedComesBackOnce) {
    struct Case {
        int energyBefore;
        bool started;
        int energyAfter;
    };
    // A player with less than the cost plays for what is left, and gets exactly that back.
    const Case cases[] = {{15, false, 15}, {2, false, 2}, {15, true, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.energyBefore) + (c.started ? " started" : " refused"));
        TearDown();
        SetUp();
        play(c.energyBefore);
        ASSERT_TRUE(energy().startLevel());
        if (c.started) energy().levelStarted();
        EXPECT_EQ(energy().refundLevelStart(), !c.started);
        EXPECT_EQ(energy().myEnergy(), c.energyAfter);
        // A second refund must find nothing pending, otherwise a repeated call would create energy
        // out of nothing.
        EXPECT_FALSE(energy().refundLevelStart()) << "given back once";
        EXPECT_EQ(energy().myEnergy(), c.energyAfter);
    }
}

// Gains are cut at 15, so a won level lifts 14 by only one. Unlike a level start, spendEnergy()
// takes all or nothing: with 3 left, a request for 4 is refused and the 3 remain. Negative amounts
// change nothing, whether spent or purchased.
TEST_F(EnergyTest, SmallChangesStayWithinTheRange) {
    play(14);
    energy().levelWon();
    EXPECT_EQ(energy().myEnergy(), 15);
    energy().spendEnergy(1);
    energy().receiveFriendEnergy();
    EXPECT_EQ(energy().myEnergy(), 15);
    energy().spendEnergy(12);
    EXPECT_FALSE(energy().spendEnergy(4));
    EXPECT_EQ(energy().myEnergy(), 3);
    EXPECT_FALSE(energy().spendEnergy(-2));
    energy().energyPurchased(-5);
    EXPECT_EQ(energy().myEnergy(), 3);
}

TEST_F(EnergyTest, TheRefillStepCountsWholePeriods) {
    struct Case {
        const char* what;
        int energyBefore;
        int64_t startAgo; // seconds before now
        int energyAfter;
        bool restarted;
    };
    // Elapsed time is divided into whole periods of 3 energy each: 1900 s holds three, so 5
    // becomes 14, and the start moves to now without keeping the 100 s over. At 599 s nothing is
    // due, and the start must stay put or the time already waited would be lost.
    const Case cases[] = {
        {"three periods and 100 s", 5, 3 * 600 + 100, 14, true},
        {"a new player at the top", 15, -1, 15, false},
        {"less than a period", 5, 599, 5, false},
        {"long away", 0, 100000, 15, false}, // at the top the clock is left alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        int64_t now = nowSeconds();
        // A negative startAgo stands for a player whose profile has a start time of 0.
        int64_t startTime = c.startAgo < 0 ? 0 : now - c.startAgo;
        // Loading runs the step once, as a restart does.
        play(c.energyBefore, {{"refillEnergyStartTime", startTime}});
        EXPECT_EQ(energy().myEnergy(), c.energyAfter);
        if (c.restarted)
            EXPECT_EQ(ppm().refillEnergyStartTime(), now);
        else
            EXPECT_EQ(ppm().refillEnergyStartTime(), startTime);
    }
}

TEST_F(EnergyTest, EnergyComesBackOnTheTimerAcrossMidnight) {
    // 23:55 UTC on the last day of the year.
    gametest::clock().setWallOrigin(1767225600000LL - 5 * 60 * 1000);
    // Midnight falls 300 s into the first period, so a refill that worked from the time of day
    // would go wrong here. The refills are due 600 s and 1200 s after the spend, taking 9 to 12
    // and then to 15, where the timer stops.
    play(12);
    energy().spendEnergy(3);
    EXPECT_TRUE(energy().timerRunning());
    EXPECT_EQ(energy().timerDelayMs(), 600000);
    loop().advance(599 * 1000);
    EXPECT_EQ(energy().myEnergy(), 9);
    loop().advance(1000);
    EXPECT_EQ(energy().myEnergy(), 12);
    loop().advance(600 * 1000);
    EXPECT_EQ(energy().myEnergy(), 15);
    EXPECT_FALSE(energy().timerRunning());
    // The saved profile must follow the refill too, not just the manager's own value.
    EXPECT_EQ(blob()->energy(), 15);
}

// Only the amount and the start time survive between the two runs. The 35 minutes are 2100 s,
// which hold three whole periods, so 0 becomes 9 and the start moves to the time of the new login.
TEST_F(EnergyTest, EnergyEarnedWhileTheGameWasClosedIsCreditedAtTheNextStart) {
    play(3);
    int64_t leftAt = nowSeconds();
    energy().spendEnergy(3);
    settle();
    ppm().saveData();
    ModelManager::instance().saveBlobsNow();
    settle();
    // The stored blob is copied before the fixture is torn down and then serves as the profile for
    // the second login.
    auto saved = stored();
    EXPECT_EQ(saved["energy"], 0);
    EXPECT_EQ(saved["refillEnergyStartTime"], leftAt);
    // A new run, 35 minutes later on the wall clock.
    TearDown();
    SetUp();
    gametest::clock().setWallOrigin((leftAt + 35 * 60) * 1000);
    start();
    login("1", "100", saved, replyWith(0, 2));
    EXPECT_EQ(energy().myEnergy(), 9);
    EXPECT_EQ(ppm().refillEnergyStartTime(), leftAt + 35 * 60);
}

// A start time ahead of the clock makes the elapsed time negative. That must neither take energy
// away nor move the start back to now, since a player could then gain refills by changing the
// clock.
TEST_F(EnergyTest, AClockSetBackRefillsNothingUntilRealTimeHasEarnedIt) {
    int64_t now = nowSeconds();
    play(6, {{"refillEnergyStartTime", now + 5000}});
    EXPECT_TRUE(capture->has("Last energy check time is in the future: " + std::to_string(now) + " vs " +
                             std::to_string(now + 5000)));
    EXPECT_TRUE(capture->has("Refill amount is negative: -"));
    EXPECT_EQ(energy().myEnergy(), 6);
    // The start stays in the future, through an activation and a play alike.
    EXPECT_EQ(ppm().refillEnergyStartTime(), now + 5000);
    platform::AppEvents::instance().deactivate();
    platform::AppEvents::instance().activate();
    EXPECT_TRUE(energy().spendEnergy(3));
    EXPECT_EQ(ppm().refillEnergyStartTime(), now + 5000);
    EXPECT_TRUE(energy().timerRunning());
    // After these 600 s the start is still 4400 s ahead, so the running timer credits nothing and
    // the energy stays at 3.
    loop().advance(600 * 1000);
    EXPECT_EQ(energy().myEnergy(), 3);
    // The clock set right again: a period after the start, one refill and no more.
    gametest::clock().setWallOrigin((now + 5000 + 600) * 1000 - loop().nowMs());
    // Going to the background and back makes the refill step run against the corrected clock. It
    // now reads 600 s past the start, which is one period and takes 3 to 6.
    platform::AppEvents::instance().deactivate();
    platform::AppEvents::instance().activate();
    EXPECT_EQ(energy().myEnergy(), 6);
}

TEST_F(EnergyTest, EveryChangeOfEnergyFirstCreditsThePeriodsAlreadyEarned) {
    struct Case {
        const char* what;
        std::function<void(EnergyManager&)> change;
        int energyAfter;
    };
    // Two periods are due, so 6 must become 12 before the change applies: 12 - 3 = 9 for a spend
    // or a play, 12 + 1 = 13 for the purchase, and 15 after a win or a gift.
    const Case cases[] = {
        {"a spend", [](EnergyManager& e) { e.spendEnergy(3); }, 9},
        {"a play", [](EnergyManager& e) { e.startLevel(); }, 9},
        {"a won level", [](EnergyManager& e) { e.levelWon(); }, 15},
        {"a friend's gift", [](EnergyManager& e) { e.receiveFriendEnergy(); }, 15},
        {"a purchase", [](EnergyManager& e) { e.energyPurchased(1); }, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        play(6);
        // Two periods on the wall clock, without a tick of the refill timer.
        gametest::clock().setWallOrigin(gametest::clock().wallMs() + 2 * 600 * 1000 - loop().nowMs());
        // The loop has not run since the wall clock moved, so any credit seen below was given by
        // the call itself and not by the timer.
        c.change(energy());
        EXPECT_EQ(energy().myEnergy(), c.energyAfter);
    }
}

// The saved start is 300 s old, too little for a refill at login. After 600 s more, 900 s have
// passed, which hold one whole period, so 9 becomes 12 and not 15.
TEST_F(EnergyTest, ALoginBelowTheTopRunsTheRefillTimerFromTheSavedStart) {
    int64_t now = nowSeconds();
    play(9, {{"refillEnergyStartTime", now - 300}});
    EXPECT_TRUE(energy().timerRunning());
    EXPECT_EQ(ppm().refillEnergyStartTime(), now - 300) << "loading does not restart the clock";
    loop().advance(600 * 1000);
    EXPECT_EQ(energy().myEnergy(), 12);
}

TEST_F(EnergyTest, TheEnergyReminderAtDeactivation) {
    struct Case {
        int energyBefore, perPlay, timer;
        bool scheduled;
        double delay;
    };
    // The delay is the number of refills still missing times the period: from 9 to 15 takes two of
    // 900 s, so 1800, and from 12 to 15 at 1 each takes three of 300 s, so 900. A full player gets
    // no reminder, nor does one with a cost of 0, where a refill adds nothing.
    const Case cases[] = {{15, 3, 3, false, 0}, {9, 3, 3, true, 1800}, {12, 1, 1, true, 900}, {5, 4, 3, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.energyBefore) + "/" + std::to_string(c.perPlay));
        TearDown();
        SetUp();
        play(c.energyBefore, {}, replyWith(c.perPlay, c.timer));
        // Earlier native calls are dropped so that only reminders queued by this deactivation are
        // counted. They are then picked by their text, as other kinds may be queued alongside.
        native->calls.clear();
        int64_t now = nowSeconds();
        platform::AppEvents::instance().deactivate();
        std::vector<nlohmann::json> energyReminders;
        for (auto& r : reminders())
            if (r["contentText"] == LocalNotificationManager::CONTENT_REFILLENERGYTOFULL) energyReminders.push_back(r);
        ASSERT_EQ(energyReminders.size(), c.scheduled ? 1u : 0u);
        if (!c.scheduled) continue;
        // The reminder carries an absolute time in seconds, not the delay.
        EXPECT_EQ(energyReminders[0]["time"], double(now) + c.delay);
        EXPECT_EQ(energyReminders[0]["userinfo"]["notifId"], "2");
        EXPECT_EQ(energyReminders[0]["badgeNumber"], 1);
        platform::AppEvents::instance().activate();
    }
}

TEST_F(EnergyTest, AFriendMayBeAskedAgainOnceTheCoolDownHasPassed) {
    int64_t now = nowSeconds();
    // The cool-down is 64800 s, or 18 hours, and its end is inclusive: c, asked exactly that long
    // ago, may be asked again, while b is one second short. A friend with no record, such as a,
    // can be asked straight away.
    play(15, {{"friendInfoHash",
               {{"b", {{"qid", "b"}, {"lastEnergyAsk", now - 64799}}},
                {"c", {{"qid", "c"}, {"lastEnergyAsk", now - 64800}}}}}});
    ppm().setPlayerSNFriend({{"c", {{"firstName", "C"}}}, {"a", {{"firstName", "A"}}}, {"b", {{"firstName", "B"}}}});
    EXPECT_EQ(energy().getEligibleEnergyAskFriends(64800), (std::vector<std::string>{"c", "a"}));
    energy().setEnergyAskFriends({"a", "c"});
    EXPECT_EQ(ppm().getFriendInfo("a")->lastEnergyAsk(), now);
    EXPECT_TRUE(energy().getEligibleEnergyAskFriends(64800).empty());
    // One second completes the wait for b, while a and c were marked as asked just now and stay
    // out.
    loop().advance(1000);
    EXPECT_EQ(energy().getEligibleEnergyAskFriends(64800), (std::vector<std::string>{"b"}));
    ModelManager::instance().saveBlobsNow();
    settle();
    EXPECT_EQ(stored()["friendInfoHash"]["a"]["lastEnergyAsk"], now);
}

} // namespace
