/*
 * Drives leaving and returning to the app through the platform events and reads the reminders as
 * the JSON records handed to the notification module. play() logs in with a chosen blob, keeps the
 * callback id registered at start-up and then clears the calls. A deactivation queues reminders,
 * an activation cancels them and zeroes the badge, and a payload delivered to the callback id acts
 * as the player opening a reminder. The last test works on a manager of its own, so its ids do not
 * depend on earlier scheduling.
 */
#include "manager/outreach/OutreachTestSupport.h"

#include "kit/GameSoundManager.h"
#include "manager/LocalNotificationManager.h"
#include "manager/SlotMachineManager.h"
#include "platform/AppEvents.h"

using namespace pondaro;
using outreachtest::Json;

namespace {

class LocalNotificationsTest : public outreachtest::OutreachTest {
protected:
    // Logged in with this blob on the desktop, every call made so far forgotten.
    void play(Json blobChanges, const std::string& os = "Linux 6.1 (desktop)") {
        startOn(os);
        login("1", "100", playertest::blobWith(std::move(blobChanges)));
        settle();
        // Has to come before the calls are cleared: the id is looked up in the recorded
        // registration, and afterwards the lookup would find nothing.
        callbackId = lastCallbackId("localnotifications_registerLocalNotificationCallback", 0);
        native->calls.clear();
    }
    std::string callbackId;
    // Rounds to the nearest whole second by adding a half before the floor: 1400 ms gives 1 and
    // 1500 ms gives 2.
    double nowRounded() const {
        return std::floor(double(platform::MainLoop::instance().clock().wallMs()) / 1000.0 + 0.5);
    }
    // The full record expected for one reminder, so a comparison also catches an extra or missing
    // field. Title, ticker and the numeric notifId are filled just for Android and are null or 0
    // otherwise, while userinfo carries the id as a string on both.
    static Json record(double time, const std::string& text, int badge, int id, bool android) {
        return Json{{"time", time},
                    {"contentText", text},
                    {"hasAction", true},
                    {"alertAction", ""},
                    {"alertLaunchImage", nullptr},
                    {"soundName", nullptr},
                    {"badgeNumber", badge},
                    {"userinfo", {{"notifId", std::to_string(id)}}},
                    {"titleText", android ? Json("Pondaro") : Json()},
                    {"tickerText", android ? Json("") : Json()},
                    {"res_id", 0},
                    {"notifId", android ? id : 0}};
    }
};

const std::string& COME_BACK = LocalNotificationManager::CONTENT_NOTLOADFORLONGTIME;

TEST_F(LocalNotificationsTest, ADeactivationAtFullEnergySchedulesTheTwoComeBackRemindersExactly) {
    struct Case {
        const char* os;
        bool android;
    };
    for (const Case& c : {Case{"Linux 6.1 (desktop)", true}, Case{"Windows 7", false}}) {
        SCOPED_TRACE(c.os);
        TearDown();
        SetUp();
        play({{"energy", 15}}, c.os);
        const double now = nowRounded();
        platform::AppEvents::instance().deactivate();
        const auto got = queued();
        ASSERT_EQ(got.size(), 2u);
        // The reminders are due one day (86400 s) and two days (172800 s) after leaving. Both
        // carry id 1, as they share one text, and the badge tells them apart.
        EXPECT_EQ(got[0], record(now + 86400, COME_BACK, 1, 1, c.android));
        EXPECT_EQ(got[1], record(now + 172800, COME_BACK, 2, 1, c.android));
        // The recorded leaving time keeps its fraction of a second, unlike the rounded times in
        // the reminders.
        EXPECT_DOUBLE_EQ(GlobalValue::lastTimeRecorded, double(loop().clock().wallMs()) / 1000.0);
    }
}

TEST_F(LocalNotificationsTest, EnergyAndAFreeSpinComeFirstAndTheComeBackBadgesCountOn) {
    // Energy 12 refills 3 every 900 s; the last free spin leaves 5000 s of the day's wait.
    const int64_t now = int64_t(nowRounded());
    // The last spin was 86400 - 5000 = 81400 s ago, which leaves 5000 s until the next free one.
    // Energy lacks 3 of the 15 that the other tests use as full, so a single refill step of 900 s
    // is enough.
    play({{"energy", 12}, {"refillEnergyStartTime", now}, {"lastSlotTime", now - 86400 + 5000}});
    platform::AppEvents::instance().deactivate();
    const auto got = queued();
    ASSERT_EQ(got.size(), 4u);
    struct Want {
        int id;
        double delay;
        int badge;
    };
    // The order is that of queueing, not of due time: the spin at 5000 s stands before the energy
    // at 900 s. Those two both show badge 1, and the come-back reminders go on with 2 and 3.
    const Want want[] = {{3, 5000, 1}, {2, 900, 1}, {1, 86400, 2}, {1, 172800, 3}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i]["notifId"], want[i].id);
        EXPECT_EQ(got[i]["userinfo"]["notifId"], std::to_string(want[i].id));
        EXPECT_DOUBLE_EQ(got[i]["time"].get<double>(), double(now) + want[i].delay);
        EXPECT_EQ(got[i]["badgeNumber"], want[i].badge);
    }
}

TEST_F(LocalNotificationsTest, LeavingAndComingBackRunTheHandlersInTheOrderTheServicesWereMade) {
    play({{"energy", 15}});
    // Set by hand to something other than a direct launch, since otherwise the reset on
    // deactivation could not be seen.
    GlobalValue::launchMode = GlobalValue::LN_LAUNCH;
    GameSoundManager::isON = true;
    auto& app = platform::AppEvents::instance();
    app.deactivate();
    // The settings store ran first (launch mode back to 0), the application manager stopped
    // rendering, the reminders came last.
    EXPECT_EQ(GlobalValue::launchMode, GlobalValue::DIRECT_LAUNCH);
    EXPECT_FALSE(loop().isRendering());
    EXPECT_EQ(callNames("localnotifications_"),
              (std::vector<std::string>{"localnotifications_queueLocalNotification",
                                        "localnotifications_queueLocalNotification"}));
    // Drops the two queue calls, so the list compared after the activation holds just what the
    // activation itself sent.
    native->calls.clear();
    StatsManager::resetForTests();
    app.activate();
    EXPECT_TRUE(loop().isRendering());
    EXPECT_EQ(GlobalValue::localNotificationManager->badgeNumber(), 0);
    EXPECT_EQ(callNames("localnotifications_"),
              (std::vector<std::string>{"localnotifications_cancelScheduledNotifications"}));
}

TEST_F(LocalNotificationsTest, OpeningFromAReminderIsAVisitOfItsIdAndNotADirectOne) {
    play({{"energy", 15}});
    auto& app = platform::AppEvents::instance();
    app.deactivate();
    StatsManager::resetForTests();
    const std::string id = callbackId;
    ASSERT_FALSE(id.empty());
    struct Case {
        std::string payload;
        std::string affiliate;
    };
    // The id is accepted as a string or as a number. A payload without one, even one that is no
    // record at all, counts as id 1, the come-back reminder.
    const Case cases[] = {
        {R"({"data":{"notifId":"3"}})", "3"},
        {R"({"data":{"notifId":2}})", "2"},
        {R"({"data":{}})", "1"},
        {R"({})", "1"},
        {R"("not a record")", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        // Launch mode and statistics are both put back for each payload, so a case cannot pass on
        // the visit left by the one before.
        GlobalValue::launchMode = GlobalValue::DIRECT_LAUNCH;
        StatsManager::resetForTests();
        // Delivered as raw text and not through answer(), because the payloads are already written
        // out as JSON.
        native->deliver(id, c.payload);
        settle();
        EXPECT_EQ(GlobalValue::launchMode, GlobalValue::LN_LAUNCH);
        const auto visits = StatsManager::queue();
        ASSERT_FALSE(visits.empty());
        EXPECT_NE(visits.back().values.dump().find("\"local_notif\""), std::string::npos)
            << visits.back().values.dump();
        // The quotes around the id make the search match a whole string value, so "3" is not found
        // inside a longer number.
        EXPECT_NE(visits.back().values.dump().find("\"" + c.affiliate + "\""), std::string::npos);
    }
    // Coming back after it: no direct visit is logged.
    StatsManager::resetForTests();
    // The launch mode is still the reminder one from the last payload, and that is the state in
    // which the activation is checked.
    app.activate();
    for (const auto& r : StatsManager::queue()) EXPECT_EQ(r.values.dump().find("DIRECT"), std::string::npos);
}

TEST_F(LocalNotificationsTest, OtherTextsTakeTheNextIdsAndAnActivationBeforeStartUpCancelsNothing) {
    startOn();
    native->calls.clear();
    LocalNotificationManager fresh;
    fresh.scheduleLocalNotificationMsg("first other", 10);
    fresh.scheduleLocalNotificationMsg("second other", 10);
    fresh.scheduleLocalNotificationMsg(LocalNotificationManager::CONTENT_CANSPIN, 10);
    const auto got = queued();
    ASSERT_EQ(got.size(), 3u);
    // Ids 1 to 3 belong to the known texts (come back, energy, spin), so unknown texts start at 4
    // and count up. The spin text queued last still gets its fixed 3.
    EXPECT_EQ(got[0]["notifId"], 4);
    EXPECT_EQ(got[1]["notifId"], 5);
    EXPECT_EQ(got[2]["notifId"], 3);
    EXPECT_EQ(fresh.badgeNumber(), 1);
    native->calls.clear();
    // Without shouldCancelLoadNotification() having run, an activation resets the badge but sends
    // no cancel call.
    fresh.onActivate();
    EXPECT_EQ(fresh.badgeNumber(), 0);
    EXPECT_TRUE(calls("localnotifications_cancelScheduledNotifications").empty());
    fresh.shouldCancelLoadNotification();
    fresh.onActivate();
    // The list was empty a moment ago and is not cleared in between, so the two cancels come from
    // shouldCancelLoadNotification() and the activation after it together.
    EXPECT_EQ(calls("localnotifications_cancelScheduledNotifications").size(), 2u);
}

} // namespace
