// The desktop stand-ins of the social network, notifications, ads, leaderboards, analytics,
// experiments, social hub and asset patcher, driven through the native-extension context.
#include <cstdlib>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "platform/ErrorHook.h"
#include "platform/FakeHttpClient.h"
#include "platform/Http.h"
#include "platform/JsonWriter.h"
#include "platform/MainLoop.h"
#include "platform/NativeExtension.h"
#include "platform/ResetList.h"
#include "platform/Storage.h"
#include "platform/sdk/DesktopSdkExtension.h"
#include "platform/sdk/SdkAnonymousAccount.h"
#include "platform/sdk/SdkJournal.h"
#include "platform/sdk/SdkLeaderboardHandler.h"
#include "platform/sdk/SdkLocalNotificationsHandler.h"
#include "platform/sdk/SdkSocialNetwork.h"
#include "platform/sdk/SdkTrackHandler.h"

using namespace platform;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// The value stands in the key file that SetUp writes, and the tests sign with it themselves to get
// the expected session texts. The line break written after it there is not part of the key.
const std::string kKey = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// Each test writes its files into storage, calls open() and then talks to the extension by call
// name only. Immediate results come back from ctx->call; later answers arrive as statuses on the
// main loop, where ask() collects them. Reported errors gather in a list of their own, so a test
// can check the answer and the report separately.
class DesktopSdkModulesTest : public ::testing::Test {
protected:
    // The resets come first, because the error handler and the key file set up below must belong
    // to the fresh state. The key variable is removed from the environment so that a value
    // inherited from the shell cannot play a part. The virtual clock keeps the loop independent of
    // real time.
    void SetUp() override {
        ResetList::resetForTests(Layer::platform);
        MainLoop::resetForTests(std::make_shared<VirtualClock>());
        ::unsetenv(SdkAnonymousAccount::KEY_ENV.c_str());
        ErrorHook::setHandler([this](const std::string& s, const std::string& m) { errors.push_back(s + ": " + m); });
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown, which
        // is one reason why TearDown cannot count on a context.
        ASSERT_TRUE(Storage::writeFileAtomic(Storage::storagePath(SdkAnonymousAccount::KEY_FILE), kKey + "\n"));
    }
    void TearDown() override {
        // The pointer is null when a test never got as far as open(), or when it ended with
        // ctx.reset() as the table-driven tests do. The context goes before the platform layer is
        // reset beneath it.
        if (ctx) ctx->dispose();
        ResetList::resetForTests(Layer::platform);
    }
    // Calling this again after dispose() plays the next run of the game: the context is new, while
    // the files in storage stay. Settings and network files are therefore written before the call.
    // The collected statuses are not cleared here.
    void open() {
        DesktopSdkExtension::install();
        ctx = NativeExtensionContext::open(DesktopSdkExtension::EXTENSION_ID);
        ASSERT_TRUE(ctx);
        ctx->setStatusListener([this](const NativeStatus& s) { statuses.push_back(s); });
    }
    static void writeFile(const std::string& relative, const std::string& text) {
        ASSERT_TRUE(Storage::writeFileAtomic(Storage::storagePath(relative), text)) << relative;
    }
    // One call with a callback id, then its answer, decoded; null when none came.
    Json ask(const std::string& name, std::vector<NativeValue> args) {
        // The count taken before the call tells a new answer from older ones, so tests need not
        // clear the list between questions. When several statuses arrive for one question, the
        // last one is the answer returned.
        const size_t before = statuses.size();
        ctx->call(name, args);
        loop().drain(100);
        if (statuses.size() == before) return nullptr;
        // Text that does not parse fails the test but still returns null, so the caller goes on
        // and its own checks report as well.
        auto decoded = parseJsonStrict(statuses.back().level);
        EXPECT_TRUE(decoded) << statuses.back().level;
        return decoded ? *decoded : Json(nullptr);
    }
    Json connect(const std::string& network) {
        // The counter gives each connect a callback id of its own, such as connectToSN1 and then
        // connectToSN2. The last argument is the text "null", not a null value.
        return ask("kinloop_connectToSN", {"connectToSN" + std::to_string(++serial), network, "app", "null"});
    }
    // The journal is read again from its file on each call, so entries written since the last look
    // are found. The match is on any part of a line.
    bool journalHas(const std::string& text) const {
        for (const auto& l : SdkJournal(DesktopSdkExtension::JOURNAL_FILE).readLines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // A network of this install's account and n app-using friends, ids 100000000000001 up.
    static std::string networkWithFriends(int n) {
        // For n = 2 this gives three accounts, 900000000000001, 100000000000001 and
        // 100000000000002, and two friendships, each pairing the first account with one of the
        // others. Friends are not linked to each other.
        Json accounts = Json::array();
        Json friendships = Json::array();
        const std::string me = "900000000000001";
        accounts.push_back(Json{
            {"qid", me}, {"firstName", "Robin"}, {"lastName", "Player"}, {"picSquare", "https://example.com/r.png"}});
        for (int i = 1; i <= n; ++i) {
            // The sum needs a 64-bit type: the ids have 15 digits and do not fit a 32-bit int.
            std::string qid = std::to_string(100000000000000LL + i);
            accounts.push_back(Json{{"qid", qid}, {"firstName", "F" + std::to_string(i)}, {"picSquare", ""}});
            // The friend accounts carry no usesApp field, yet the paging test expects them all
            // among the app-using friends, so a missing field counts as true.
            friendships.push_back(Json::array({me, qid}));
        }
        return writeJson(Json{{"me", me}, {"accounts", accounts}, {"friendships", friendships}});
    }
    MainLoop& loop() { return MainLoop::instance(); }

    std::shared_ptr<NativeExtensionContext> ctx;
    // Filled by the listener in the order of arrival and kept across contexts. Tests that count
    // events clear it first.
    std::vector<NativeStatus> statuses;
    // Each entry is the handler's two texts joined by a colon, so a search can match either part.
    std::vector<std::string> errors;
    int serial = 0;
};

TEST_F(DesktopSdkModulesTest, ConnectAnswersEachNetworksPlayerAndSignsItsSession) {
    writeFile(SdkSocialNetwork::FILE, networkWithFriends(2));
    open();
    EXPECT_EQ(ctx->call("kinloop_getUserSession", {"1"}), nullptr) << "no session before a connect";
    EXPECT_FALSE(ctx->call("kinloop_isSocialSessionValid").get<bool>());

    Json social = connect("1");
    EXPECT_EQ(social["errorCode"], 0);
    EXPECT_EQ(social["data"]["qid"], "900000000000001");
    // The expected text is computed from the key, the network and the player alone, so the session
    // must be the same each time for the same three.
    EXPECT_EQ(ctx->call("kinloop_getUserSession", {"1"}),
              SdkAnonymousAccount::sessionTextFor(kKey, "1", "900000000000001"));
    // Sessions are kept per network: connecting to "1" gives none to "24".
    EXPECT_EQ(ctx->call("kinloop_getUserSession", {"24"}), nullptr);

    // "24" is the anonymous player the anonymous module hands out.
    Json anon = connect("24");
    // The two calls take their callback id in different places, first in kinloop_connectToSN and
    // second here. The id is made up by the test and only has to match the answer to its call.
    Json anonModule = ask("anonymous_connect", {"app", "connect99"});
    EXPECT_EQ(anon["data"]["qid"], anonModule["data"]["qid"]);
    const std::string anonQid = anon["data"]["qid"];
    EXPECT_EQ(ctx->call("kinloop_getUserSession", {"24"}), SdkAnonymousAccount::sessionTextFor(kKey, "24", anonQid));
    EXPECT_TRUE(ctx->call("kinloop_isSocialSessionValid").get<bool>());

    Json info = ask("kinloop_getUserInfo", {"getUserInfo9"});
    // The answer is keyed by player id. The extra parentheses keep the commas inside the braces
    // from being read as separate macro arguments.
    EXPECT_EQ(info["data"]["900000000000001"],
              (Json{{"firstName", "Robin"}, {"lastName", "Player"}, {"picSquare", "https://example.com/r.png"}}));

    ctx->call("kinloop_disconnectFromSN", {"1"});
    EXPECT_EQ(ctx->call("kinloop_getUserSession", {"1"}), nullptr);
    EXPECT_EQ(connect("7")["errorCode"], 400) << "an unknown network";
    // The journal keeps every call, signatures masked.
    EXPECT_TRUE(journalHas("call kinloop_connectToSN"));
    // The signature is computed afresh and looked for in the whole journal, so it would be found
    // in any line that held it unmasked.
    EXPECT_FALSE(journalHas(SdkAnonymousAccount::sign(kKey, "24", anonQid)));
}

TEST_F(DesktopSdkModulesTest, WithoutANetworkFileOneAccountOfItsOwnIsMadeOnceAndKept) {
    open();
    Json first = connect("1");
    ASSERT_EQ(first["errorCode"], 0) << first.dump();
    const std::string qid = first["data"]["qid"];
    EXPECT_TRUE(SdkAnonymousAccount::validQid(qid));
    EXPECT_TRUE(Storage::exists(Storage::storagePath(SdkSocialNetwork::FILE)));
    Json friends = ask("kinloop_getPaginatedAppUsingFriendsOnSN", {"p1", "1", 0, 50, Json{{"module", "kinloop"}}});
    // Having no friends is an empty object, not a missing field or null, so a reader can walk over
    // it without a special case.
    EXPECT_EQ(friends["data"], Json::object());
    // Disposing and opening again keeps only what is in storage, so an equal id below shows that
    // it came from the file made on the first connect.
    ctx->dispose();
    open();
    EXPECT_EQ(connect("1")["data"]["qid"], qid) << "the same account on the next run";
}

TEST_F(DesktopSdkModulesTest, FriendsComeInPagesWithTheAndroidTextUnlessSetOtherwise) {
    writeFile(SdkSocialNetwork::FILE, networkWithFriends(120));
    open();
    ASSERT_EQ(connect("1")["errorCode"], 0);
    std::vector<size_t> sizes;
    std::set<std::string> seen;
    // The offset moves on by the number of friends received, not by the page size asked for, and
    // an empty page ends the loop. With 120 friends the offsets are 0, 50, 100 and 120, which
    // gives pages of 50, 50, 20 and 0.
    for (int offset = 0;;) {
        Json page = ask("kinloop_getPaginatedAppUsingFriendsOnSN",
                        {"page" + std::to_string(offset), "1", offset, 50, Json{{"module", "kinloop"}}});
        ASSERT_EQ(page["errorCode"], 0);
        EXPECT_EQ(page["errorMsg"], "");
        EXPECT_FALSE(page.contains("errorStr"));
        sizes.push_back(page["data"].size());
        for (auto it = page["data"].begin(); it != page["data"].end(); ++it) {
            seen.insert(it.key());
            EXPECT_EQ(it.value()["snid"], "1");
            EXPECT_TRUE(it.value().contains("picSquare"));
        }
        if (page["data"].empty()) break;
        offset += static_cast<int>(page["data"].size());
        // Stops the test with a failure instead of looping on if the pages never ran out.
        ASSERT_LT(offset, 1000);
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{50, 50, 20, 0}));
    // The sizes add up to 120 and there are 120 different ids, so no friend came twice and none
    // was left out.
    EXPECT_EQ(seen.size(), 120u);

    ctx->dispose();
    // The setting changes the name of the text field as well as its value: by default it is
    // errorMsg with an empty text, with the setting errorStr with "OK", and never both.
    writeFile(DesktopSdkExtension::SETTINGS_FILE, R"({"kinloopErrorStr":true})");
    open();
    connect("1");
    Json page = ask("kinloop_getPaginatedAppUsingFriendsOnSN", {"p", "1", 100, 50, nullptr});
    EXPECT_EQ(page["errorStr"], "OK");
    EXPECT_FALSE(page.contains("errorMsg"));
    EXPECT_EQ(page["data"].size(), 20u);
}

TEST_F(DesktopSdkModulesTest, AppUsingAndOtherFriendsAreKeptApart) {
    // The pairs test several rules at once. 13 is a friend although 11 stands second in that pair,
    // the pair of 12 and 13 does not concern 11, the repeated pair adds nothing, and 14 has an
    // account but no friendship. The friends of 11 are therefore 12 and 13.
    writeFile(SdkSocialNetwork::FILE, R"({"me":"11","accounts":[{"qid":"11","name":"Me"},
        {"qid":"12","firstName":"Ann","usesApp":true},{"qid":"13","name":"Bo","usesApp":false},{"qid":"14"}],
        "friendships":[["11","12"],["13","11"],["12","13"],["11","12"]]})");
    open();
    connect("1");
    // The keys are taken in the order of the answer and compared as vectors, so the tests below
    // check the order too.
    auto keys = [](const Json& answer) {
        std::vector<std::string> k;
        for (auto it = answer["data"].begin(); it != answer["data"].end(); ++it) k.push_back(it.key());
        return k;
    };
    EXPECT_EQ(keys(ask("kinloop_getFriendsOnSN", {"a", "1", nullptr})), (std::vector<std::string>{"12", "13"}));
    EXPECT_EQ(keys(ask("kinloop_getAppUsingFriendsOnSN", {"b", "1"})), (std::vector<std::string>{"12"}));
    EXPECT_EQ(keys(ask("kinloop_getNonAppUsingFriendsOnSN", {"c", "1"})), (std::vector<std::string>{"13"}));
    EXPECT_EQ(ask("kinloop_getFriendsOnSN", {"d", "1", nullptr})["data"]["13"]["name"], "Bo");
}

TEST_F(DesktopSdkModulesTest, DamagedNetworkFilesAreNamedAndLeftAsTheyAre) {
    // The names field is a piece of text that the error must contain, so that whoever edits the
    // file by hand can find the place. Positions count from zero: the bad id "12a" is in the
    // second account and is reported as accounts[1].qid.
    struct Case {
        const char* what;
        std::string text;
        std::string names;
    };
    const std::vector<Case> cases = {
        {"not JSON", "{\"me\":", "sdk/social.json"},
        {"no accounts", R"({"me":"11"})", "\"accounts\""},
        {"letters in an id", R"({"me":"11","accounts":[{"qid":"11"},{"qid":"12a"}]})", "accounts[1].qid"},
        {"id zero", R"({"me":"0","accounts":[{"qid":"0"}]})", "accounts[0].qid"},
        {"an id twice", R"({"me":"11","accounts":[{"qid":"11"},{"qid":"11"}]})", "listed twice"},
        {"me unknown", R"({"me":"12","accounts":[{"qid":"11"}]})", "\"me\" 12"},
        {"unknown friend", R"({"me":"11","accounts":[{"qid":"11"}],"friendships":[["11","13"]]})", "friendships[0]"},
        {"self friend", R"({"me":"11","accounts":[{"qid":"11"}],"friendships":[["11","11"]]})", "itself"},
        {"name not text", R"({"me":"11","accounts":[{"qid":"11","name":5}]})", "accounts[0].name"},
        {"bad score", R"({"me":"11","accounts":[{"qid":"11","scores":{"mobile_1":"x"}}]})", "scores.mobile_1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(SdkSocialNetwork::FILE, c.text);
        // Without this, an error left from the case before would satisfy the check that this case
        // reported one.
        errors.clear();
        open();
        Json answer = connect("1");
        EXPECT_EQ(answer["errorCode"], 500);
        EXPECT_NE(answer["errorStr"].get<std::string>().find(c.names), std::string::npos) << answer.dump();
        EXPECT_FALSE(answer.contains("data"));
        EXPECT_EQ(ctx->call("kinloop_getUserSession", {"1"}), nullptr);
        ASSERT_FALSE(errors.empty());
        // A missing file is replaced by a generated one, but a damaged file must keep its exact
        // text, or a single typing error would cost the user the whole network.
        EXPECT_EQ(*Storage::readFile(Storage::storagePath(SdkSocialNetwork::FILE)), c.text);
        ctx->dispose();
        // A disposed context must not stay in the field, or TearDown would dispose it a second
        // time after the last case.
        ctx.reset();
    }
}

TEST_F(DesktopSdkModulesTest, FailureModesComeFromTheSettings) {
    writeFile(SdkSocialNetwork::FILE, networkWithFriends(1));
    // Each mode is judged by the connect answer together with the session read after it, because
    // some modes spoil only one of the two.
    struct Case {
        const char* mode;
        std::function<void(const Json& answer, const NativeValue& session)> check;
    };
    const std::vector<Case> cases = {
        {"406",
         [](const Json& a, const NativeValue& s) {
             EXPECT_EQ(a["errorCode"], 406);
             EXPECT_EQ(s, nullptr);
         }},
        {"noData",
         [](const Json& a, const NativeValue&) {
             EXPECT_EQ(a["errorCode"], 0);
             EXPECT_FALSE(a.contains("data"));
         }},
        {"noAnswer",
         [](const Json& a, const NativeValue& s) {
             // ask() returns null when no status came, which is how silence is told from an answer
             // with an error code.
             EXPECT_EQ(a, nullptr);
             EXPECT_EQ(s, nullptr);
         }},
        {"badSession",
         [](const Json& a, const NativeValue& s) {
             EXPECT_EQ(a["data"]["qid"], "900000000000001");
             // The type is checked first because reading a string out of any other JSON value
             // throws. The assertion leaves only this lambda, so the loop still goes on to dispose
             // the context.
             ASSERT_TRUE(s.is_string());
             EXPECT_FALSE(parseJsonStrict(s.get<std::string>())) << "a session that is not JSON";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        writeFile(DesktopSdkExtension::SETTINGS_FILE, writeJson(Json{{"kinloopFailure", c.mode}}));
        open();
        Json answer = connect("1");
        c.check(answer, ctx->call("kinloop_getUserSession", {"1"}));
        ctx->dispose();
        ctx.reset();
    }
    // The errors are cleared after the file is written, so the one entry expected below can come
    // only from reading this setting.
    writeFile(DesktopSdkExtension::SETTINGS_FILE, R"({"kinloopFailure":"sometimes"})");
    errors.clear();
    open();
    EXPECT_EQ(connect("1")["errorCode"], 0) << "an unknown mode is reported and ignored";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("kinloopFailure"), std::string::npos);
}

TEST_F(DesktopSdkModulesTest, ThePatcherCompletesAtOnceAndFetchesWritesAndRunsNothing) {
    auto http = std::make_shared<FakeHttpClient>();
    // The fake client is in place before the extension opens, so a request from any of the calls
    // below would be recorded in it.
    HttpClient::setInstance(http);
    open();
    auto listFiles = [] {
        std::set<std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(Storage::storageDir()))
            if (e.is_regular_file()) files.insert(fs::relative(e.path(), Storage::storageDir()).string());
        return files;
    };
    const auto before = listFiles();
    ctx->call("qpatcher_initialize");
    ctx->call("qpatcher_setup",
              {"https://patch.example.com", "https://patch.example.com/client.json", "https://cdn.example.com/"});
    ctx->call("qpatcher_setEventCallback", {"setEventCallback1"});
    ctx->call("qpatcher_setProgressCallback", {"setProgressCallback2"});
    ctx->call("qpatcher_canQueueRequests", {true});
    ctx->call("qpatcher_setConcurrentThreads", {4});
    struct Case {
        const char* op;
        std::vector<NativeValue> args;
    };
    for (const auto& c :
         std::vector<Case>{{"qpatcher_startPatching", {}},
                           {"qpatcher_startPatchingWithTableOfContentsURL", {"https://patch.example.com/toc"}},
                           {"qpatcher_retryPatching", {}}}) {
        SCOPED_TRACE(c.op);
        // Clearing here makes the count of one exact for each operation. It also shows that the
        // progress callback, which has an id of its own, receives nothing.
        statuses.clear();
        EXPECT_EQ(ctx->call(c.op, c.args), true);
        // The call returns true before its event exists. The event waits for the main loop, so the
        // game can finish its own work after the call before it has to handle completion.
        EXPECT_TRUE(statuses.empty()) << "never inside the call";
        loop().drain(100);
        ASSERT_EQ(statuses.size(), 1u);
        EXPECT_EQ(statuses[0].code, "setEventCallback1");
        EXPECT_EQ((*parseJsonStrict(statuses[0].level))["event"], "complete");
    }
    EXPECT_EQ(ctx->call("qpatcher_shouldRetryPatching"), false);
    EXPECT_EQ(ctx->call("qpatcher_isPaused"), false);
    ctx->call("qpatcher_pausePatching");
    EXPECT_EQ(ctx->call("qpatcher_isPaused"), true);
    ctx->call("qpatcher_resumePatching");
    EXPECT_EQ(ctx->call("qpatcher_isPaused"), false);
    ctx->call("qpatcher_abortPatching");
    // The pattern list is one argument that is itself an array. Even "*" must leave the files
    // alone, which the comparison of the two listings checks at the end.
    ctx->call("qpatcher_purgePatcherFilesMatchingPatterns", {NativeValue::array({"*"})});
    ctx->call("qpatcher_purgeUnreferencedPatcherFiles");
    // Without an event callback nothing is answered.
    ctx->call("qpatcher_setEventCallback", {nullptr});
    statuses.clear();
    EXPECT_EQ(ctx->call("qpatcher_startPatching"), true);
    loop().drain(100);
    EXPECT_TRUE(statuses.empty());

    EXPECT_TRUE(http->requests().empty()) << "nothing fetched";
    auto after = listFiles();
    // Only the later listing has the journal taken out, so the journal must not exist yet when the
    // first listing is made, before the first call.
    after.erase(DesktopSdkExtension::JOURNAL_FILE);
    EXPECT_EQ(after, before) << "nothing written but the journal";
    EXPECT_TRUE(journalHas(R"(call qpatcher_setup ["https://patch.example.com")"));
    EXPECT_TRUE(journalHas("call qpatcher_setConcurrentThreads [4]"));
}

TEST_F(DesktopSdkModulesTest, LeaderboardsListTheAskedPlayersHighestFirst) {
    // Player 14 has the highest score, 1000, but is not asked for below, and 13 has a second board
    // whose value must not show up in the list for mobile_3.
    writeFile(SdkSocialNetwork::FILE, R"({"me":"11","accounts":[{"qid":"11"},
        {"qid":"12","scores":{"mobile_3":700}},{"qid":"13","scores":{"mobile_3":900,"mobile_4":5}},
        {"qid":"14","scores":{"mobile_3":1000}}]})");
    open();
    ctx->call("leaderboard_setSnID", {"1"});
    EXPECT_EQ(ask("leaderboard_setScore", {"s1", "mobile_3", 800, nullptr})["errorCode"], 1) << "nobody connected";
    connect("1");
    EXPECT_EQ(ask("leaderboard_setScore", {"s2", "mobile_3", 800, nullptr})["errorCode"], 0);
    // A lower score is accepted with code 0 but does not replace the 800 stored just before.
    EXPECT_EQ(ask("leaderboard_setScore", {"s3", "mobile_3", 600, nullptr})["errorCode"], 0);
    // The players are passed as JSON text. 15 has no account and drops out, 14 was not asked for,
    // and the rest are sorted by score whatever their order in the request: 900, 800, 700.
    Json list = ask("leaderboard_getList", {"l1", "mobile_3", "friends", R"({"qids":["12","13","15","11"]})"});
    EXPECT_EQ(list["errorCode"], 0);
    EXPECT_EQ(list["data"]["responseArray"],
              Json::parse(R"([{"qid":"13","value":900},{"qid":"11","value":800},{"qid":"12","value":700}])"))
        << "the best score is kept; unlisted and unknown players are left out";
    EXPECT_EQ(ask("leaderboard_getList", {"l2", "mobile_9", "friends", "null"})["data"]["responseArray"],
              Json::array());
}

TEST_F(DesktopSdkModulesTest, TheOtherModulesAnswerWhatTheGameReads) {
    writeFile(DesktopSdkExtension::SETTINGS_FILE, R"({"experiments":{"bigButton":"b"}})");
    open();
    // Experiments: the set variant, else the first one listed; the id comes last.
    Json set = ask("experiment_get", {"bigButton", "a,b", "1", false, "experiment_get1"});
    // The setting wins over the order of the list, where "a" comes first. For "colour" nothing is
    // set, so "red" is taken from "red,blue".
    EXPECT_EQ(set["data"]["variant"], "b");
    Json other = ask("experiment_logAndGet", {"colour", "red,blue", "1", "experiment_logAndGet2"});
    EXPECT_EQ(other["data"]["variant"], "red");
    // Asking for a variant of "colour" just above does not make the experiment exist.
    EXPECT_EQ(ask("experiment_exists", {"colour", "experiment_exists3"})["data"], false);
    // Push: subscriptions and sends.
    EXPECT_EQ(ask("pushnotifications_subscribeToEvent", {true, 5, "pushnotifications_subscribeCallback4"})["errorCode"],
              0);
    EXPECT_EQ(
        ask("pushnotifications_getSubscribedMessageTypes", {"pushnotifications_subscribedTypesCallback5"})["data"],
        Json::array({5}));
    // The whole object is compared, so the answer may hold nothing besides the code.
    EXPECT_EQ(
        ask("pushnotifications_sendPushNotification", {"{}", "42", "1", false, "pushnotifications_sendComplete6"}),
        (Json{{"errorCode", 0}}));
    // Analytics through the generic entry, and its send keys.
    EXPECT_EQ(ctx->call("_native", {"QuarnTrack_logCount", "levelStart", R"({"level":3})"}), nullptr);
    // The generic entry is journalled with the function name moved out of the argument list. The
    // parameters are themselves JSON text, which is why their quotes appear escaped.
    EXPECT_TRUE(journalHas(R"(call _native QuarnTrack_logCount ["levelStart","{\"level\":3}"])"));
    Json key = ask("_native", {"QuarnTrack_buildSendKey", "push", "buildSendKeyForChannel7", "null"});
    EXPECT_FALSE(key["data"]["sendKey"].get<std::string>().empty());
    auto analytics = SdkJournal(SdkTrackHandler::JOURNAL_FILE).readLines();
    ASSERT_FALSE(analytics.empty());
    // The analytics journal is a separate file with the bare function name, without "call" or the
    // prefix that the general journal shows.
    EXPECT_EQ(analytics[0], R"(logCount ["levelStart","{\"level\":3}"])");
    // Social hub: properties read back what was written, pages map to their bits.
    EXPECT_EQ(ctx->call("qmsc_MscManager_inboxCounter_get"), 0);
    // The value is set through a method and read through a property getter, so both must work on
    // the same field.
    ctx->call("qmsc_MscManager_setInboxCounter", {3});
    EXPECT_EQ(ctx->call("qmsc_MscManager_inboxCounter_get"), 3);
    ctx->call("qmsc_MscManager_gameName_set", {"Pondaro"});
    EXPECT_EQ(ctx->call("qmsc_MscManager_gameName_get"), "Pondaro");
    EXPECT_EQ(ctx->call("qmsc_MscManager_pageForString", {"inbox"}), 8);
    EXPECT_EQ(ctx->call("qmsc_MscManager_pageName", {2}), "friends");
    // Ads: the full-screen notices come as status events.
    statuses.clear();
    ctx->call("adnet_showFullScreenAdView");
    loop().drain(100);
    ASSERT_EQ(statuses.size(), 1u);
    // No callback id was passed for this event; it comes under a fixed code that the game has to
    // know.
    EXPECT_EQ(statuses[0].code, "QDK_ADNET_FS_DISPLAY_EVENT");
}

TEST_F(DesktopSdkModulesTest, LocalNotificationsStayScheduledUntilCancelled) {
    open();
    ctx->call("localnotifications_queueLocalNotification", {R"({"time":100,"contentText":"Energy full"})"});
    // The closing brace is missing on purpose. The record is refused with one error and does not
    // disturb the one queued before it.
    ctx->call("localnotifications_queueLocalNotification", {R"({"time":200)"});
    ctx->call("localnotifications_registerLocalNotificationCallback",
              {"localnotifications_registerLocalNotificationCallback1"});
    ASSERT_EQ(errors.size(), 1u) << "a record that is not JSON is refused";
    ctx->dispose();
    open();
    // This second handler shares no object with the context, so what it reports must come from
    // storage. It sees the cancellation below as well, so it reads the schedule anew each time.
    SdkLocalNotificationsHandler reader;
    EXPECT_EQ(reader.scheduled(), Json::parse(R"([{"time":100,"contentText":"Energy full"}])"));
    ctx->call("localnotifications_cancelScheduledNotifications");
    EXPECT_EQ(reader.scheduled(), Json::array());
}

} // namespace
