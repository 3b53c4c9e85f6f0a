// The login state machine and the social-network manager's choice of workflow, without an SDK
// (the states wait) on a virtual clock; and whole logins through the SDK stand-in against the
// local server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "../../server/ServerTestSupport.h"
#include "PersistTestSupport.h"
#include "backends/curl/CurlHttpClient.h"
#include "dorvak/client/Auth.h"
#include "dorvak/client/Dorvak.h"
#include "dorvak/client/IGraph.h"
#include "engine/ServerSelection.h"
#include "engine/classes/ProfileLink.h"
#include "kit/TimerManager.h"
#include "manager/ArtDialogManager.h"
#include "manager/SNManager.h"
#include "manager/StatsManager.h"
#include "manager/login/LoginBaseState.h"
#include "manager/login/LoginStateManager.h"
#include "manager/login/SNStateManager.h"
#include "platform/sdk/DesktopSdkExtension.h"
#include "platform/sdk/SdkAnonymousAccount.h"
#include "platform/sdk/SdkJournal.h"
#include "platform/sdk/SdkSocialNetwork.h"
#include "qdk/Qdk.h"
#include "ui/ArtDialog.h"

using namespace pondaro;
using Json = nlohmann::ordered_json;

namespace {

class LoginTest : public ::testing::Test {
protected:
    // resetAll runs before the managers are created because they are stored in the same
    // process-wide globals. sn() and lsm() look the manager up through GlobalValue on each call,
    // so they may be used only after this has run.
    void SetUp() override {
        gametest::resetAll();
        main = GameMain::create();
        GlobalValue::errorManager = std::make_shared<ErrorManager>();
        GlobalValue::timer = std::make_shared<TimerManager>();
        GlobalValue::snManager = std::make_shared<SNManager>();
        lsm().setShortcutMode(false);
    }
    void TearDown() override {
        ArtDialogManager::resetForTests();
        main.reset();
        gametest::resetAll();
    }
    static SNManager& sn() { return *GlobalValue::snManager; }
    static LoginStateManager& lsm() { return sn().loginStateManager(); }
    std::shared_ptr<GameMain> main;
};

// Type "24" gives the anonymous workflow in both modes listed. For type "1" the current mode comes
// next: "24" gives socialmode2 with the shortcut on or off. In mode "0" the shortcut flag decides
// between socialshortcut and socialmode1.
TEST_F(LoginTest, TheWorkflowFollowsTypeModeAndShortcut) {
    struct Case {
        const char* type;
        const char* mode;
        bool shortcut;
        const char* workflow;
    };
    const Case cases[] = {
        {"24", "0", false, "anonymousmode"}, {"24", "1", true, "anonymousmode"}, {"1", "24", true, "socialmode2"},
        {"1", "24", false, "socialmode2"},   {"1", "0", true, "socialshortcut"}, {"1", "0", false, "socialmode1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " in mode " + c.mode);
        // The mode must be set before the call, as the choice reads it. One manager serves all
        // rows, so each connect starts over a login that is still waiting from the row before.
        sn().curMode = c.mode;
        sn().connectToSN(c.type, nullptr, nullptr, true, c.shortcut);
        EXPECT_EQ(lsm().currentWorkflow(), c.workflow);
        EXPECT_EQ(lsm().shortcutMode(), c.shortcut);
        // The type is a C string, so it is wrapped in std::string to compare characters rather
        // than pointers.
        EXPECT_EQ(lsm().context().snid, std::string(c.type == std::string("24") ? "24" : "1"));
    }
    EXPECT_THROW(lsm().startWorkflow("nosuchflow"), std::invalid_argument);
}

// The foreground time is 30000 + 29000 = 59000 ms when no dialog may show yet, and 60100 ms when
// it must. The 600000 ms spent deactivated would have passed the limit ten times over had they
// counted.
TEST_F(LoginTest, ATimeOutCountsForegroundTimeOnlyAndALateAnswerChangesNothing) {
    int failures = 0;
    sn().connectToSN(
        "1", nullptr, [&] { ++failures; }, false, false);
    auto& connect = lsm().state("connectToSN");
    // The state is entered and its time-out is running by the time connectToSN returns, before any
    // frame has passed.
    EXPECT_TRUE(connect.timeoutArmed());
    gametest::frameAfter(30000);
    platform::AppEvents::instance().deactivate();
    gametest::frameAfter(600000);
    platform::AppEvents::instance().activate();
    gametest::frameAfter(29000);
    EXPECT_FALSE(ArtDialogManager::isShowing());
    gametest::frameAfter(1100);
    ASSERT_TRUE(ArtDialogManager::isShowing());
    EXPECT_TRUE(connect.checkIfCancel()) << "an answer arriving now is ignored";
    // Running out of time only opens the dialog. The workflow stays current until the player
    // answers, and the cancel button then ends it with a single failure report.
    EXPECT_EQ(lsm().currentWorkflow(), "socialmode1");
    ArtDialog::getInstance()->press(1); // cancel
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(lsm().running());
}

TEST_F(LoginTest, InShortcutModeOrWithTheNetworkOffATimeOutEndsTheLoginAtOnce) {
    for (bool shortcut : {true, false}) {
        SCOPED_TRACE(shortcut ? "shortcut" : "network off");
        int failures = 0;
        // Exactly one of the two conditions holds in each pass: shortcut with the network on, then
        // no shortcut with the network off. This shows that either is enough to skip the dialog.
        GlobalEngine::setDisableNetwork(!shortcut);
        sn().connectToSN(
            "1", nullptr, [&] { ++failures; }, false, shortcut);
        // One frame just past the 60 s limit both notices the time-out and reports the failure,
        // with no answer from the player in between.
        gametest::frameAfter(60001);
        EXPECT_EQ(failures, 1);
        EXPECT_FALSE(ArtDialogManager::isShowing());
        EXPECT_FALSE(lsm().running());
        GlobalEngine::setDisableNetwork(false);
    }
}

TEST_F(LoginTest, AWorkflowStartedInsideTheOutcomeReportKeepsItsContext) {
    // The first login fails at once; its failure callback logs in again.
    GlobalEngine::setDisableNetwork(true);
    bool again = false;
    // The outer login uses the shortcut with the network off, so its time-out calls the failure
    // callback directly. The inner connectToSN therefore runs while the outer login is still being
    // closed.
    sn().connectToSN(
        "1", nullptr,
        [&] {
            again = true;
            GlobalEngine::setDisableNetwork(false);
            sn().connectToSN("24", nullptr, nullptr, false, false);
        },
        false, true);
    gametest::frameAfter(60001);
    ASSERT_TRUE(again);
    // Closing the first login must not touch the second: it still runs, its context holds network
    // "24", and its trace has no "End" step left over from the first.
    EXPECT_TRUE(lsm().running());
    EXPECT_EQ(lsm().currentWorkflow(), "anonymousmode");
    EXPECT_EQ(lsm().context().snid, std::string("24"));
    EXPECT_EQ(lsm().dumpCurrentState().find("End"), std::string::npos);
}

TEST_F(LoginTest, TheTraceRecordKeepsThePhaseOfTheSameOperation) {
    auto& trace = SNStateManager::instance();
    trace.setCurrentOperation(SNStateManager::SN_OPERATION_LOGIN_MENU_SOCIAL_BUTTON_TOUCHED);
    trace.setCurrentPhase(SNStateManager::SN_PHASE_LOAD_PARAMS);
    // Setting the operation that is already current is not a new start, so the phase set on the
    // line before survives. Setting a different operation further down drops it.
    trace.setCurrentOperation(SNStateManager::SN_OPERATION_LOGIN_MENU_SOCIAL_BUTTON_TOUCHED);
    gametest::clock().advance(40);
    Json first = trace.stateData();
    EXPECT_EQ(first["phase"]["name"], SNStateManager::SN_PHASE_LOAD_PARAMS);
    gametest::clock().advance(60);
    // The phase's time is worked out when stateData is called, so a reading taken 60 ms later is
    // larger although nothing was set in between.
    EXPECT_GT(trace.stateData()["phase"]["time"].get<int>(), first["phase"]["time"].get<int>());
    trace.setCurrentOperation(SNStateManager::SN_OPERATION_SETTING_MENU_LOGOUT_BUTTON_TOUCHED);
    EXPECT_FALSE(trace.stateData().contains("phase"));
}

// Whole logins: the SDK stand-in signs sessions with the server's key.
class LoginAgainstServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::resetAll();
        ::setenv(platform::SdkAnonymousAccount::KEY_ENV.c_str(), servertest::kSessionKey.c_str(), 1);
        // Requests here travel over real HTTP, so the loop needs the system clock. On a virtual
        // clock the waits below would not give the server any real time to answer.
        platform::MainLoop::resetForTests(std::make_shared<platform::SystemClock>());
        platform::HttpClient::setInstance(std::make_shared<platform::CurlHttpClient>());
        // The server is started before its addresses are copied into the globals that the login
        // reads.
        server.start(0);
        GlobalValue::serverPath = server.baseUrl();
        GlobalValue::dvUrl = server.servicesUrl();
        GlobalValue::mqsUrl = server.mqsUrl();
        GlobalValue::platform = "ANDROID";
        platform::DesktopSdkExtension::install();
        GlobalValue::errorManager = std::make_shared<ErrorManager>();
        GlobalValue::timer = std::make_shared<TimerManager>();
        GlobalValue::snManager = std::make_shared<SNManager>();
    }
    // The HTTP client and the loop are process-wide, so SetUp's replacements are undone here. This
    // happens before the server they talked to is stopped.
    void TearDown() override {
        ArtDialogManager::resetForTests();
        gametest::resetAll();
        ::unsetenv(platform::SdkAnonymousAccount::KEY_ENV.c_str());
        platform::HttpClient::resetForTests();
        platform::MainLoop::resetForTests();
        server.stop();
    }
    // Logs in and answers the outcome (1 or 0), or -1 when none came.
    int connect(const std::string& type) {
        int outcome = -1;
        // Either callback ends the wait by changing outcome; after 10000 ms without one it is
        // still -1. The shortcut flag is false, so a "1" login takes socialmode1 or socialmode2
        // according to the mode left by earlier logins.
        GlobalValue::snManager->connectToSN(
            type, [&] { outcome = 1; }, [&] { outcome = 0; }, true, false);
        platform::MainLoop::instance().runUntil([&] { return outcome != -1; }, 10000);
        return outcome;
    }
    gameserver::GameServer server{servertest::testOptions()};
};

TEST_F(LoginAgainstServerTest, AnAnonymousLoginEndsOnlineWithItsBlob) {
    ASSERT_EQ(connect("24"), 1) << GlobalValue::snManager->loginStateManager().dumpCurrentState();
    EXPECT_EQ(GlobalValue::snManager->curMode, "24");
    EXPECT_TRUE(platform::SdkAnonymousAccount::validQid(GlobalEngine::qid));
    ASSERT_TRUE(ModelManager::loggedInUserBlob());
    EXPECT_TRUE(GlobalValue::connectToQuarnServer);
    // The text fixes the states passed and their order, down to the spacing, so adding, removing
    // or moving a state of the anonymous workflow changes it.
    EXPECT_EQ(GlobalValue::snManager->loginStateManager().dumpCurrentState(),
              "Start --> saveTempBlob connectToSN -->  syncQuarnServer -->  fetchUserModel -->  anonymousModeComplete "
              "--> End");
    EXPECT_EQ(server.requestCount("mobile_login.json"), 1);
    EXPECT_TRUE(platform::Storage::exists(platform::Storage::storagePath("server/last_login.json")));
    // The kept reply holds no token.
    EXPECT_EQ(
        platform::Storage::readFile(platform::Storage::storagePath("server/last_login.json"))->find("dvAuthToken"),
        std::string::npos);
}

// Analytics are handed to the SDK only once tracking is set up; the connect does it for the
// network it logged in to, beside the device's association with the new player.
TEST_F(LoginAgainstServerTest, ASuccessfulConnectAssociatesTheDeviceAndSetsUpTracking) {
    GlobalValue::qAppLiveId = "pondaro_mobile";
    struct Case {
        const char* type;
        int network;
    };
    // The order of the rows matters: the anonymous login leaves the mode at "24", so the second
    // one is a guest turning social, with the anonymous qid as the previous player.
    for (const Case& c : {Case{"24", 24}, Case{"1", 1}}) {
        SCOPED_TRACE(c.type);
        // Read before connecting, because the login overwrites it. The old value must turn up in
        // otherQid and again in the association record.
        const std::string before = GlobalEngine::qid;
        ASSERT_EQ(connect(c.type), 1) << GlobalValue::snManager->loginStateManager().dumpCurrentState();
        const std::string qid = GlobalEngine::qid;
        EXPECT_EQ(GlobalEngine::otherQid, before);
        // The last "associate" record wins. If there is none, association stays null and the
        // comparison fails. The send at the end of each pass empties the queue, so the second pass
        // cannot find the first one's record.
        Json association;
        for (const auto& r : StatsManager::queue())
            if (r.statfunction == "associate") association = r.values;
        EXPECT_EQ(association,
                  Json::array({"snuid_device_mapping", qid, "1", "pondaro_mobile", "2", before, "24", qid}));
        ASSERT_TRUE(StatsManager::timerExists()) << "tracking set up";
        auto lines = platform::SdkJournal("sdk/journal.log").readLines();
        // The closing bracket is part of the searched text and the network differs per row (24,
        // then 1), so a setup line left in the journal by the first pass cannot satisfy the
        // second.
        const std::string setup = "call QuarnTrack_setup [\"pondaro_mobile\"," + std::to_string(c.network) + "]";
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(setup) != std::string::npos;
        })) << setup;
        // The queue reaches the SDK on the next pass.
        StatsManager::sendStats();
        EXPECT_TRUE(StatsManager::queue().empty());
        lines = platform::SdkJournal("sdk/analytics.log").readLines();
        // Both words must stand on one line, which ties the logged association to the player who
        // has just logged in.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find("logAssociate") != std::string::npos && l.find(qid) != std::string::npos;
        }));
    }
}

TEST_F(LoginAgainstServerTest, OfflineTheAnonymousLoginSkipsThePostAndKeepsSavesLocally) {
    ServerSelection selection;
    // The choice has to be made before connecting. The server from SetUp keeps running, so its
    // request counts of zero below prove that nothing was sent.
    ASSERT_TRUE(selection.choose({"", true, ""}, nullptr));
    // The built-in offline login data, as the build lays it out.
    auto built = platform::Storage::readFile(std::string(PONDARO_BINARY_DIR) + "/data/offline_login.json");
    ASSERT_TRUE(built);
    ASSERT_TRUE(
        platform::Storage::writeFileAtomic(platform::Storage::applicationDir() + "/data/offline_login.json", *built));
    ASSERT_EQ(connect("24"), 1) << GlobalValue::snManager->loginStateManager().dumpCurrentState();
    EXPECT_EQ(server.requestCount("mobile_login.json"), 0);
    ASSERT_TRUE(GlobalEngine::dorvak);
    EXPECT_TRUE(GlobalEngine::dorvak->offline());
    auto blob = ModelManager::loggedInUserBlob();
    ASSERT_TRUE(blob);
    // A save with no change would be answered without any work, so the blob is made dirty first.
    blob->setEnergy(7);
    std::string message;
    ModelManager::instance().saveBlobsNow(
        [&](bool, const std::string& m, int32_t, const std::shared_ptr<StoreDelivery>&) { message = m; });
    // An empty message means that no answer has come yet, so the wait relies on the save answering
    // with some text.
    platform::MainLoop::instance().runUntil([&] { return !message.empty(); }, 5000);
    EXPECT_EQ(message, "null+dirty");
    EXPECT_EQ(server.requestCount("user.blob.set"), 0);
}

TEST_F(LoginAgainstServerTest, ASocialLoginPagesItsFriendsAndKeepsOnlyGraphMembers) {
    // 120 app-using friends; three of them play on this server and added the player back.
    Json accounts = Json::array({{{"qid", "700000000000000"}, {"firstName", "Me"}}});
    Json friendships = Json::array();
    // Friend i gets the id 700000000000000 + i, so friend 60 is 700000000000060. Each is linked to
    // the player in the network's data, but that alone does not put them in the game's graph.
    for (int i = 1; i <= 120; ++i) {
        const std::string q = std::to_string(700000000000000 + i);
        accounts.push_back({{"qid", q}, {"firstName", "F" + std::to_string(i)}});
        friendships.push_back({"700000000000000", q});
    }
    ASSERT_TRUE(platform::Storage::writeFileAtomic(
        platform::Storage::storagePath(platform::SdkSocialNetwork::FILE),
        Json{{"me", "700000000000000"}, {"accounts", accounts}, {"friendships", friendships}}.dump()));
    // The three sit near the start, in the middle and at the very end of the list, so a login that
    // stopped after an early page would lose some of them. Each uses its own client with a token
    // for its own id, as the add is made in the friend's name.
    for (int i : {5, 60, 120}) {
        auto root = dorvak::Dorvak::create();
        root->init("0.0.0", Json{{"dv_services_url", server.servicesUrl()}, {"mqs_url", server.mqsUrl()}});
        root->auth()->setAuthorization(server.issueToken(std::to_string(700000000000000 + i), 3600));
        bool added = false;
        root->graph()->userAddToGraph(SNManager::GRAPH_TYPE, {"700000000000000"},
                                      [&](const Json&, const Json&) { added = true; });
        // Each add is awaited before the next client is made, so all three are in the graph before
        // the player logs in.
        platform::MainLoop::instance().runUntil([&] { return added; }, 10000);
    }
    Json friends;
    // The hook receives the friends after filtering. The variable starts as null and becomes an
    // object only when the hook runs, which is what the later wait looks for, since the connect
    // may succeed first.
    ProfileLink::current().setPlayerSNFriend = [&](const Json& f) { friends = f; };
    ASSERT_EQ(connect("1"), 1) << GlobalValue::snManager->loginStateManager().dumpCurrentState();
    EXPECT_EQ(GlobalValue::snManager->curMode, "1");
    EXPECT_EQ(GlobalEngine::qid, "700000000000000");
    platform::MainLoop::instance().runUntil([&] { return friends.is_object(); }, 10000);
    ASSERT_TRUE(friends.is_object());
    EXPECT_EQ(friends.size(), 3u);
    for (int i : {5, 60, 120}) EXPECT_TRUE(friends.contains(std::to_string(700000000000000 + i))) << i;
    // The graph decides who is kept, while the name comes from the account data written to the
    // network's file above.
    EXPECT_EQ(friends["700000000000060"]["firstName"], "F60");
}

} // namespace
