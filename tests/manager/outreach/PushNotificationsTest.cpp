/*
 * Checks the texts, recipients and timing of push notifications through the calls recorded for the
 * notification and tracking modules. play() logs in a named player with two friends and clears the
 * calls, but leaves init() to the tests, since sending depends on it. After init(), a send
 * produces one push per friend and, for gifts and requests, one tracking record for the whole
 * group. The return check builds on the same path and goes to the friends of the player.
 */
#include "manager/outreach/OutreachTestSupport.h"

#include "manager/PushNotificationManager.h"

using namespace pondaro;
using outreachtest::Json;
using PNM = PushNotificationManager;

namespace {

class PushNotificationsTest : public outreachtest::OutreachTest {
protected:
    // Names, friends and the event id are set after the login, so the tests know their exact
    // values whatever the login filled in.
    void play() {
        startOn();
        login("1", "100", playertest::blobWith({}));
        info().firstName = "Ana";
        info().lastName = "Lopez";
        info().inGameFriends = Json{{"7", Json::object()}, {"8", Json::object()}};
        GlobalValue::pushEventId = 5;
        settle();
        native->calls.clear();
    }
    PNM& push() { return *GlobalValue::pushNotificationManager; }
    // The first argument is the message as JSON text and is parsed here, so tests compare fields
    // and not formatting. The recipient and network are kept as passed.
    std::vector<Json> sent() const {
        std::vector<Json> out;
        for (const auto& c : calls("pushnotifications_sendPushNotification"))
            out.push_back(Json{{"message", Json::parse(c.args.at(0).get<std::string>())},
                               {"qid", c.args.at(1)},
                               {"network", c.args.at(2)}});
        return out;
    }
};

TEST_F(PushNotificationsTest, EachTextTakesTheNamesItIsWrittenFor) {
    struct Case {
        std::string text;
        std::string message;
    };
    // Requests and gifts use the first name alone, while the install, return and leaderboard texts
    // use the full name. The leaderboard text is put together from two halves around a level name,
    // so it has to be recognised without matching one fixed string.
    const Case cases[] = {
        {PNM::REQUESTBUBBLE, "Ana requested a bubble in Pondaro"},
        {PNM::REQUEST_ENERGY, "Ana needs your help! They are out of Energy in Pondaro. Send them Energy now!"},
        {PNM::SEND_ENERGY, "Ana just sent you energy to play Pondaro"},
        {PNM::SENDBUBBLE, "Ana sent you a bubble in Pondaro"},
        {PNM::INSTALLAPP, "Ana Lopez just started playing Pondaro"},
        {PNM::REACTIVATION, "Ana Lopez is back in the jungle of Pondaro! Ask for some bubbles to help you along!"},
        {PNM::LEADER_BOARD1 + "Level 12" + PNM::LEADER_BOARD2,
         "Ana Lopez just crushed your score on Level 12  in Pondaro! Are you going to take that?"},
    };
    for (const auto& c : cases) EXPECT_EQ(PNM::messageFor(c.text, "Ana", "Lopez"), c.message);
}

TEST_F(PushNotificationsTest, NothingIsSentBeforeInitAndInitRunsOnce) {
    play();
    push().sendPushToFriends({"7"}, PNM::SEND_ENERGY);
    // The whole call list is checked, so a tracking record without a push would fail here too.
    EXPECT_TRUE(native->calls.empty()) << "a send before init is dropped without a trace";
    push().init("1");
    // The second init() must add nothing: the list below has each of the three calls once.
    push().init("1");
    EXPECT_EQ(
        callNames("pushnotifications_"),
        (std::vector<std::string>{"pushnotifications_initializeNotifications", "pushnotifications_subscribeToEvent",
                                  "pushnotifications_registerCallbackForEvent"}));
    const auto sub = calls("pushnotifications_subscribeToEvent").at(0);
    EXPECT_EQ(sub.args.at(0), true);
    // The event id set in play() is what gets subscribed to, and the same 5 returns as eventType
    // in each message sent.
    EXPECT_EQ(sub.args.at(1), 5);
    // The subscription's answer is only logged, either way.
    answer(sub.args.at(2).get<std::string>(), Json{{"errorCode", 7}, {"errorStr", "denied"}});
    EXPECT_TRUE(capture->has("Error subscribe for push event. Code: 7 info :denied"));
}

TEST_F(PushNotificationsTest, AnEnergyRequestToTwoFriendsIsTwoPushesAndOneTrackingRecord) {
    play();
    push().init("1");
    native->calls.clear();
    push().sendPushToFriends({"7", "8"}, PNM::REQUEST_ENERGY);
    const auto got = sent();
    ASSERT_EQ(got.size(), 2u);
    // The text constants begin with their own space, so the name is joined to them directly.
    const Json message{{"message", "Ana" + PNM::REQUEST_ENERGY},
                       {"badgeNumber", 1},
                       {"soundEffect", "default"},
                       {"actionButtonKey", "btnKey"},
                       {"messageID", nullptr},
                       {"eventType", 5},
                       {"appData", nullptr},
                       {"vars", nullptr},
                       {"expiry", 0}};
    EXPECT_EQ(got[0], (Json{{"message", message}, {"qid", "7"}, {"network", "1"}}));
    EXPECT_EQ(got[1]["qid"], "8");
    struct Case {
        std::string text;
        std::string category; // "" for none
    };
    const Case cases[] = {{PNM::REQUEST_ENERGY, "gift_request"},
                          {PNM::REQUESTBUBBLE, "gift_request"},
                          {PNM::SEND_ENERGY, "gift"},
                          {PNM::SENDBUBBLE, "gift"},
                          {PNM::INSTALLAPP, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each text, so one tracking record means one for this send and not a running
        // total.
        native->calls.clear();
        push().sendPushToFriends({"7", "8"}, c.text);
        const auto tracked = calls("QuarnTrack_logMessage");
        if (c.category.empty()) {
            EXPECT_TRUE(tracked.empty());
            continue;
        }
        ASSERT_EQ(tracked.size(), 1u);
        // Both friends stand in a single record as a JSON list, although the pushes went out one
        // by one.
        EXPECT_EQ(tracked[0].args.at(1), R"(["7","8"])");
        EXPECT_EQ(tracked[0].args.at(2), "request");
        // The quotes keep the two categories apart: "gift" with its closing quote is not found in
        // "gift_request".
        EXPECT_NE(tracked[0].args.at(3).get<std::string>().find("\"" + c.category + "\""), std::string::npos)
            << tracked[0].args.at(3);
    }
}

TEST_F(PushNotificationsTest, TheReturnCheckSendsAfterSevenDaysOnceARun) {
    struct Case {
        double away;
        bool sends;
    };
    // 604800 s is 7 * 24 * 3600. Being away exactly that long sends, one second less does not, and
    // a last time an hour in the future counts as not having been away.
    for (const Case c : {Case{604800, true}, Case{604799, false}, Case{-3600, false}}) {
        SCOPED_TRACE(c.away);
        TearDown();
        SetUp();
        play();
        GlobalValue::thresholdBeforeReaction = 604800;
        push().init("1");
        native->calls.clear();
        // Cut down to whole seconds, because the stored check time is compared with it exactly.
        const double now = std::floor(double(loop().clock().wallMs()) / 1000.0);
        GlobalValue::lastTimeRecorded = now - c.away;
        push().hasDeactivatedTooLong();
        EXPECT_EQ(sent().size(), c.sends ? 2u : 0u);
        if (c.sends) {
            EXPECT_EQ(sent()[0]["message"]["message"], "Ana Lopez" + PNM::REACTIVATION);
        }
        // The time of the check is recorded whether or not anything was sent.
        EXPECT_EQ(GlobalValue::timeBeforeReaction, now);
        native->calls.clear();
        // Zero makes the absence far longer than the threshold, so only the once-per-run rule can
        // stop a second send. It also applies after a first check that sent nothing.
        GlobalValue::lastTimeRecorded = 0;
        push().hasDeactivatedTooLong();
        EXPECT_TRUE(sent().empty()) << "the second arrival of the friends list in a run";
    }
}

TEST_F(PushNotificationsTest, APushThatOpensTheAppSetsTheLaunchMode) {
    play();
    push().init("1");
    // This call carries the callback id as its second argument, hence index 1.
    const std::string id = lastCallbackId("pushnotifications_registerCallbackForEvent", 1);
    answer(id, Json{{"alert", "hi"}});
    EXPECT_EQ(GlobalValue::launchMode, GlobalValue::PN_LAUNCH);
    ASSERT_FALSE(StatsManager::queue().empty());
    EXPECT_NE(StatsManager::queue().back().values.dump().find("push_notif"), std::string::npos);
}

} // namespace
