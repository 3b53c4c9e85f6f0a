// The desktop stand-ins behind reminders, pushes, ads and boards, and the script events that
// drive them, through the native-extension context as the SDK facade reaches them.
#include <gtest/gtest.h>

#include "platform/AppEvents.h"
#include "platform/CommandLine.h"
#include "platform/ErrorHook.h"
#include "platform/JsonWriter.h"
#include "platform/MainLoop.h"
#include "platform/NativeExtension.h"
#include "platform/ResetList.h"
#include "platform/Script.h"
#include "platform/Storage.h"
#include "platform/sdk/DesktopSdkExtension.h"
#include "platform/sdk/SdkAdNetHandler.h"
#include "platform/sdk/SdkJournal.h"
#include "platform/sdk/SdkLocalNotificationsHandler.h"
#include "platform/sdk/SdkPushNotificationsHandler.h"

using namespace platform;
using Json = nlohmann::ordered_json;

namespace {

// Milliseconds, as the loop's advance() takes them; queue() below takes seconds, where a day is
// 86400.
constexpr int64_t DAY = 86400000;

// Runs the desktop SDK extension on a virtual clock and collects its answers and journal. SetUp
// does not open the extension: a test calls open() itself, because settings and a launch
// notification have to be in place before that.
class DesktopOutreachStandInsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetList::resetForTests(Layer::platform);
        MainLoop::resetForTests(std::make_shared<VirtualClock>());
        ErrorHook::setHandler([this](const std::string& s, const std::string& m) { errors.push_back(s + ": " + m); });
    }
    void TearDown() override {
        // The context is null in a test that never calls open(), such as the script one.
        if (ctx) ctx->dispose();
        ResetList::resetForTests(Layer::platform);
    }
    void open(const Json& settings = Json::object()) {
        if (!settings.empty()) {
            ASSERT_TRUE(
                Storage::writeFileAtomic(Storage::storagePath(DesktopSdkExtension::SETTINGS_FILE), settings.dump()));
        }
        DesktopSdkExtension::install();
        ctx = NativeExtensionContext::open(DesktopSdkExtension::EXTENSION_ID);
        ASSERT_TRUE(ctx);
        ctx->setStatusListener([this](const NativeStatus& s) { statuses.push_back(s); });
    }
    MainLoop& loop() { return MainLoop::instance(); }
    // Returns the entries whose text after the leading time starts with the word, in journal order
    // and with the time cut off. A line such as "5000 deliver 3 spin" gives "deliver 3 spin", so
    // the expectations do not depend on the clock.
    std::vector<std::string> journal(const std::string& word) const {
        std::vector<std::string> out;
        for (const auto& l : SdkJournal(DesktopSdkExtension::JOURNAL_FILE).readLines()) {
            auto space = l.find(' ');
            if (space != std::string::npos && l.compare(space + 1, word.size(), word) == 0)
                out.push_back(l.substr(space + 1));
        }
        return out;
    }
    // The due time is an absolute wall-clock time in seconds: 900 queued at second T is due at T +
    // 900. The id goes in twice, as a number for the scheduler and as text in userinfo, the form
    // in which the callback gets it back.
    void queue(int id, double inSeconds, const std::string& text) {
        const double now = double(loop().clock().wallMs()) / 1000.0;
        Json m{{"time", now + inSeconds},
               {"contentText", text},
               {"userinfo", {{"notifId", std::to_string(id)}}},
               {"notifId", id}};
        ctx->call("localnotifications_queueLocalNotification", {writeJson(m)});
    }
    // An answer carries the code its call was given, and its level is JSON text. The search runs
    // from the newest back, because codes are reused and the list is not cleared between the rows
    // of a table. With no answer the result is a JSON null.
    Json lastAnswer(const std::string& code) const {
        for (auto it = statuses.rbegin(); it != statuses.rend(); ++it)
            if (it->code == code) return *parseJsonStrict(it->level);
        return nullptr;
    }
    std::shared_ptr<NativeExtensionContext> ctx;
    std::vector<NativeStatus> statuses;
    std::vector<std::string> errors;
};

TEST_F(DesktopOutreachStandInsTest, RemindersComeDueOnTheClockOnlyWhileTheAppIsAway) {
    open();
    ctx->call("localnotifications_registerLocalNotificationCallback",
              {"localnotifications_registerLocalNotificationCallback1"});
    queue(1, 86400, "come back");
    queue(2, 900, "energy");
    // This shares id 1 with the first reminder and must not replace it: both are delivered in the
    // end.
    queue(1, 172800, "come back later");
    loop().advance(1000);
    // While the app is in front nothing is shown, even when due.
    loop().advance(DAY);
    EXPECT_TRUE(journal("deliver").empty());
    // Leaving delivers what is overdue at once, ordered by due time and not by queueing: 900 comes
    // before 86400.
    AppEvents::instance().deactivate();
    EXPECT_EQ(journal("deliver"), (std::vector<std::string>{"deliver 2 energy", "deliver 1 come back"}));
    loop().advance(2 * DAY);
    EXPECT_EQ(journal("deliver").size(), 3u);
    EXPECT_EQ(journal("deliver").back(), "deliver 1 come back later");
    // Opening from one: the lasting callback hears its id, then the app comes to the front.
    statuses.clear();
    EXPECT_TRUE(SdkLocalNotificationsHandler::openFromNotification("1"));
    // The opening only queues its work. The app stays inactive until the loop is drained, which is
    // when the callback is answered.
    EXPECT_FALSE(AppEvents::instance().isActive());
    loop().drain(100);
    EXPECT_EQ(lastAnswer("localnotifications_registerLocalNotificationCallback1"),
              (Json{{"data", {{"notifId", "1"}}}}));
    EXPECT_TRUE(AppEvents::instance().isActive());
    ctx->call("localnotifications_cancelScheduledNotifications", {});
    // Cancelling clears the reminders already delivered as well as those still scheduled, so both
    // lists in the saved state end up empty.
    const auto state =
        *parseJsonStrict(*Storage::readFile(Storage::storagePath(SdkLocalNotificationsHandler::STATE_FILE)));
    EXPECT_EQ(state["scheduled"], Json::array());
    EXPECT_EQ(state["delivered"], Json::array());
}

TEST_F(DesktopOutreachStandInsTest, AClockSetBackHoldsADueReminderUntilItsTimeComesAgain) {
    open();
    // The cast holds because SetUp gave the loop a VirtualClock.
    auto& clock = static_cast<VirtualClock&>(loop().clock());
    queue(3, 5000, "spin");
    AppEvents::instance().deactivate();
    // Wall time minus monotonic time is the current origin; taking a day off it moves the wall
    // clock back without touching the monotonic one.
    clock.setWallOrigin(clock.wallMs() - clock.monotonicMs() - DAY); // a day back
    // 10000 seconds have run, twice the delay, but the wall clock stands 76400 seconds before the
    // moment of queueing. The extra day below brings it to 10000 seconds after, past the due time
    // of 5000.
    loop().advance(10000 * 1000);
    EXPECT_TRUE(journal("deliver").empty());
    loop().advance(DAY);
    EXPECT_EQ(journal("deliver"), (std::vector<std::string>{"deliver 3 spin"}));
}

TEST_F(DesktopOutreachStandInsTest, ALaunchFromANotificationReachesTheFirstCallbackOnce) {
    // Set before any callback exists, the id waits for the first registration and is used up by
    // it, so the second callback hears nothing.
    SdkLocalNotificationsHandler::setLaunchNotification("2");
    open();
    ctx->call("localnotifications_registerLocalNotificationCallback", {"cb1"});
    ctx->call("localnotifications_registerLocalNotificationCallback", {"cb2"});
    loop().drain(100);
    EXPECT_EQ(lastAnswer("cb1"), (Json{{"data", {{"notifId", "2"}}}}));
    EXPECT_TRUE(lastAnswer("cb2").is_null());
}

TEST_F(DesktopOutreachStandInsTest, TheLaunchNotificationOptionTakesAnIdAndReachesTheGame) {
    struct Case {
        std::vector<std::string> args;
        std::string error; // "" when accepted
    };
    // The value may follow as its own argument or after an equals sign. Zero is refused although
    // it is a number.
    const Case cases[] = {{{"--launch-notification", "3"}, ""},
                          {{"--launch-notification=2"}, ""},
                          {{"--launch-notification", "0"}, "--launch-notification: \"0\" is not a notification id"},
                          {{"--launch-notification", "x1"}, "--launch-notification: \"x1\" is not a notification id"},
                          {{"--launch-notification"}, "--launch-notification needs a value"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        CommandLine::Options o;
        std::string error;
        EXPECT_EQ(CommandLine::parse(c.args, o, error), c.error.empty());
        // Only the start of the message is compared, and an empty expectation matches any text, so
        // the accepted rows rest on the result of parse() above.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    CommandLine::Options o;
    std::string error;
    ASSERT_TRUE(CommandLine::parse({"--launch-notification", "3"}, o, error));
    // Parsing only fills the options; apply() hands the id on, and it has to run before the
    // callback registers.
    CommandLine::apply(o);
    open();
    ctx->call("localnotifications_registerLocalNotificationCallback", {"cb1"});
    loop().drain(100);
    EXPECT_EQ(lastAnswer("cb1"), (Json{{"data", {{"notifId", "3"}}}}));
}

TEST_F(DesktopOutreachStandInsTest, PushesGoToTheOutboxAndAPushOpensTheAppThroughItsCallback) {
    open();
    EXPECT_FALSE(SdkPushNotificationsHandler::openFromPush()) << "no callback registered yet";
    // In this call and the two after it the last argument is the code under which the answer comes
    // back, which is how lastAnswer() tells them apart.
    ctx->call("pushnotifications_subscribeToEvent", {true, 5, "sub1"});
    ctx->call("pushnotifications_registerCallbackForEvent", {5, "event1"});
    ctx->call("pushnotifications_sendPushNotification",
              {R"({"message":"Ana sent you a bubble in Pondaro"})", "42", "1", false, "send1"});
    AppEvents::instance().deactivate();
    EXPECT_TRUE(SdkPushNotificationsHandler::openFromPush());
    loop().drain(100);
    EXPECT_EQ(lastAnswer("sub1"), (Json{{"errorCode", 0}, {"errorStr", "OK"}}));
    EXPECT_EQ(lastAnswer("send1"), (Json{{"errorCode", 0}}));
    EXPECT_TRUE(lastAnswer("event1").is_object());
    EXPECT_TRUE(AppEvents::instance().isActive());
    SdkJournal outbox(SdkPushNotificationsHandler::OUTBOX_FILE);
    const auto lines = outbox.readLines();
    ASSERT_EQ(lines.size(), 1u);
    // The line also holds a time, hence a search instead of a comparison. The message was sent as
    // JSON text and is stored as a nested object, not as an escaped string.
    EXPECT_NE(lines[0].find(R"({"qid":"42","network":"1","message":{"message":"Ana sent you a bubble in Pondaro"}})"),
              std::string::npos)
        << lines[0];
}

TEST_F(DesktopOutreachStandInsTest, AFullScreenAdEndsAsTheSettingSays) {
    struct Case {
        Json setting;
        std::string outcome;
    };
    // Null means that no setting is written at all. Both that and an unknown word such as
    // "exploded" fall back to "shown".
    const Case cases[] = {{nullptr, "shown"}, {"closed", "closed"}, {"failed", "failed"}, {"exploded", "shown"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.dump());
        // The setting has to be in place before each installation, and the journal is compared as
        // a whole, so a row must not see the entries of the one before.
        TearDown();
        SetUp();
        open(c.setting.is_null() ? Json::object() : Json{{"adnetFullScreen", c.setting}});
        ctx->call("adnet_showFullScreenAdView", {});
        loop().drain(100);
        EXPECT_EQ(lastAnswer("QDK_ADNET_FS_DISPLAY_EVENT"), (Json{{"state", c.outcome}}));
        EXPECT_EQ(journal("fullscreen"), (std::vector<std::string>{"fullscreen " + c.outcome}));
    }
}

TEST_F(DesktopOutreachStandInsTest, BoardsAnswerInTheChosenFormWithSeededFriends) {
    const Json seeds{{"mobile_3", {{"7", 900}, {"8", 1200}}}};
    struct Case {
        Json settings;
        Json answer;
    };
    // The highest value comes first, 1200 before 900, although the seeds list them the other way
    // round. Player 100 is asked for below but has no seed, and so does not appear.
    const Json entries = Json::array({Json{{"qid", "8"}, {"value", 1200}}, Json{{"qid", "7"}, {"value", 900}}});
    // By default the entries sit in a responseArray inside data; the "bare" form puts them
    // directly in data. A configured error is the whole answer, with no data.
    const Case cases[] = {
        {Json{{"leaderboardFriends", seeds}},
         Json{{"errorCode", 0}, {"errorStr", "OK"}, {"data", {{"responseArray", entries}}}}},
        {Json{{"leaderboardFriends", seeds}, {"leaderboardForm", "bare"}},
         Json{{"errorCode", 0}, {"errorStr", "OK"}, {"data", entries}}},
        {Json{{"leaderboardError", {{"errorCode", 3}, {"errorStr", "down"}}}},
         Json{{"errorCode", 3}, {"errorStr", "down"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.dump());
        TearDown();
        SetUp();
        open(c.settings);
        ctx->call("leaderboard_getList", {"list1", "mobile_3", "friends", R"({"qids":["7","8","100"]})"});
        loop().drain(100);
        // This JSON type keeps keys in the order written and compares them in that order, so
        // errorCode has to come before errorStr in the answer too.
        EXPECT_EQ(lastAnswer("list1"), c.answer);
    }
}

TEST_F(DesktopOutreachStandInsTest, ScriptsReadTheNewEventsAndNameWhatIsWrong) {
    // Durations of different units all end up in milliseconds: 3d becomes 259200000, 90s becomes
    // 90000 and 500ms stays 500.
    auto script = Script::parse(
        "0 deactivate\n1 advance 3d\n1 advance 90s\n2 advance 500ms\n3 notify-open 1\n4 push-open\n", "s.txt");
    ASSERT_TRUE(script);
    const auto& e = script->events();
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[1].kind, Script::Kind::Advance);
    EXPECT_EQ(e[1].durationMs, 3 * DAY);
    EXPECT_EQ(e[2].durationMs, 90000);
    EXPECT_EQ(e[3].durationMs, 500);
    EXPECT_EQ(e[4].kind, Script::Kind::NotifyOpen);
    EXPECT_EQ(e[4].id, "1");
    EXPECT_EQ(e[5].kind, Script::Kind::PushOpen);
    struct Bad {
        std::string line, error;
    };
    // A duration needs a number with a known unit, no minus sign and a bounded length: 40000d is
    // well formed but too long. Notification ids follow the same rule as on the command line, so 0
    // is refused.
    const Bad bad[] = {
        {"5 advance", "s.txt:1: advance needs one duration"},
        {"5 advance 3", "s.txt:1: \"3\" is not a duration"},
        {"5 advance 3w", "s.txt:1: \"3w\" is not a duration"},
        {"5 advance -1d", "s.txt:1: \"-1d\" is not a duration"},
        {"5 advance 40000d", "s.txt:1: \"40000d\" is not a duration"},
        {"5 notify-open", "s.txt:1: notify-open needs one notification id"},
        {"5 notify-open x", "s.txt:1: \"x\" is not a notification id"},
        {"5 notify-open 0", "s.txt:1: \"0\" is not a notification id"},
        {"5 push-open 2", "s.txt:1: push-open takes nothing after it"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.line);
        std::string error;
        EXPECT_FALSE(Script::parse(b.line + "\n", "s.txt", &error));
        // The message has to start with the script's name and line; each text here is a single
        // line, hence the 1 in every row.
        EXPECT_EQ(error.rfind(b.error, 0), 0u) << error;
    }
}

} // namespace
