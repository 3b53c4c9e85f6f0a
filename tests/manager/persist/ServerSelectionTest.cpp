#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../app/GameTestSupport.h"
#include "engine/ServerSelection.h"
#include "platform/ChildProcess.h"
#include "platform/Storage.h"
#include "platform/sdk/SdkAnonymousAccount.h"

using namespace pondaro;

namespace {

class ServerSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::resetAll();
        platform::Storage::resetForTests();
        ::unsetenv(platform::SdkAnonymousAccount::KEY_ENV.c_str());
    }
    void TearDown() override { gametest::resetAll(); }
    static std::string serverProgram() { return std::string(PONDARO_BINARY_DIR) + "/pondaro-server"; }
};

TEST_F(ServerSelectionTest, GivenAddressesAndOffline) {
    struct Case {
        const char* server;
        bool offline;
        bool accepted;
        const char* base;
    };
    const std::vector<Case> cases = {
        {"", true, true, ""},
        {"https://games.example.org/pondaro", false, true, "https://games.example.org/pondaro/"},
        {"http://127.0.0.1:8123/", false, true, "http://127.0.0.1:8123/"},
        {"http://localhost:8123", false, true, "http://localhost:8123/"},
        // Sessions and tokens would cross the network in the clear.
        {"http://games.example.org/", false, false, ""},
        {"ftp://127.0.0.1/", false, false, ""},
        {"127.0.0.1:8080", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        ServerSelection selection;
        std::string why;
        EXPECT_EQ(selection.choose({c.server, c.offline, ""}, &why), c.accepted) << why;
        if (!c.accepted) {
            EXPECT_NE(why.find("--server"), std::string::npos);
            continue;
        }
        EXPECT_EQ(ServerSelection::offline(), c.offline);
        EXPECT_EQ(ServerSelection::baseUrl(), c.base);
        EXPECT_FALSE(selection.startedServer());
    }
    GlobalValue::serverPath = "http://127.0.0.1:8080/";
    ServerSelection other;
    ASSERT_TRUE(other.choose({"http://127.0.0.1:9/x", false, ""}, nullptr));
    ServerSelection::apply();
    EXPECT_EQ(GlobalValue::serverPath, "http://127.0.0.1:9/x/");
    EXPECT_EQ(GlobalValue::dvUrl, "http://127.0.0.1:9/x/dv/");
    EXPECT_EQ(GlobalValue::mqsUrl, "http://127.0.0.1:9/x/mqs/");
}

TEST_F(ServerSelectionTest, NoServerToStartMeansOfflineWithAReason) {
    ServerSelection selection;
    ASSERT_TRUE(selection.choose({"", false, "/nonexistent/pondaro-server"}, nullptr));
    EXPECT_TRUE(ServerSelection::offline());
    EXPECT_NE(selection.note().find("playing offline"), std::string::npos);
    EXPECT_NE(selection.note().find("/nonexistent/pondaro-server"), std::string::npos);
}

TEST_F(ServerSelectionTest, StartsTheLocalServerFindsItAgainAndStopsIt) {
    if (access(serverProgram().c_str(), X_OK) != 0) GTEST_SKIP() << "pondaro-server not built";
    std::string base;
    {
        ServerSelection first;
        ASSERT_TRUE(first.choose({"", false, serverProgram()}, nullptr));
        ASSERT_FALSE(ServerSelection::offline()) << first.note();
        EXPECT_TRUE(first.startedServer());
        base = ServerSelection::baseUrl();
        EXPECT_EQ(base.rfind("http://127.0.0.1:", 0), 0u);
        EXPECT_TRUE(platform::Storage::exists(platform::Storage::storagePath("session.key")));
        EXPECT_TRUE(platform::Storage::exists(platform::Storage::storagePath("server/pondaro.db")));

        // A second run on the same storage folder takes the running one over.
        ServerSelection second;
        ASSERT_TRUE(second.choose({"", false, "/nonexistent/pondaro-server"}, nullptr));
        EXPECT_EQ(ServerSelection::baseUrl(), base);
        EXPECT_FALSE(second.startedServer());
    }
    // The run that started it stopped it and forgot its address.
    EXPECT_FALSE(platform::Storage::exists(ServerSelection::addressFile()));
    ServerSelection third;
    ASSERT_TRUE(third.choose({"", false, "/nonexistent/pondaro-server"}, nullptr));
    EXPECT_TRUE(ServerSelection::offline());
}

// The game goes on loading while its server starts: choosing does not wait for the address, the
// configured one stays until the server has said where it listens, and asking for the choice
// (or a poll once it has answered) settles it. One that ends without saying means offline, told
// once.
TEST_F(ServerSelectionTest, TheLocalServerStartsBesideTheGameAndIsWaitedForWhenAskedFor) {
    if (access(serverProgram().c_str(), X_OK) != 0) GTEST_SKIP() << "pondaro-server not built";
    GlobalValue::serverPath = "http://127.0.0.1:8080/";
    {
        ServerSelection selection;
        std::vector<std::string> told;
        selection.setFallbackReport([&](const std::string& note) { told.push_back(note); });
        ASSERT_TRUE(selection.choose({"", false, serverProgram()}, nullptr));
        EXPECT_FALSE(platform::Storage::exists(ServerSelection::addressFile())) << "choose waited for the server";
        ServerSelection::apply();
        EXPECT_EQ(GlobalValue::serverPath, "http://127.0.0.1:8080/") << "no address before the server has one";
        for (int i = 0; i < 1000 && !platform::Storage::exists(ServerSelection::addressFile()); ++i) {
            ServerSelection::poll();
            ::usleep(10000);
        }
        ASSERT_TRUE(platform::Storage::exists(ServerSelection::addressFile())) << "a poll settles it";
        EXPECT_FALSE(ServerSelection::offline());
        EXPECT_EQ(GlobalValue::serverPath, ServerSelection::baseUrl()) << "applied once known";
        EXPECT_EQ(GlobalValue::dvUrl, ServerSelection::baseUrl() + "dv/");
        EXPECT_TRUE(told.empty());
    }
    gametest::resetAll();
    GlobalValue::serverPath = "http://127.0.0.1:8080/";
    ServerSelection silent;
    int told = 0;
    silent.setFallbackReport([&](const std::string&) { ++told; });
    ASSERT_TRUE(silent.choose({"", false, "/bin/true"}, nullptr));
    ServerSelection::apply();
    EXPECT_TRUE(ServerSelection::offline());
    EXPECT_NE(silent.note().find("/bin/true did not say where it listens"), std::string::npos) << silent.note();
    EXPECT_FALSE(silent.startedServer());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(GlobalValue::serverPath, "http://127.0.0.1:8080/") << "offline keeps the configured address";
}

// A run that took the server over owns it as much as the one that started it: the server goes
// on until the last of them ends. One that no run can own (no owner socket: an older build's) is
// stopped before a new one starts, so none is left running with no game.
TEST_F(ServerSelectionTest, TheServerStaysWhileAnyRunOwnsItAndAnUnownedOneIsReplaced) {
    if (access(serverProgram().c_str(), X_OK) != 0) GTEST_SKIP() << "pondaro-server not built";
    const std::string db = platform::Storage::storagePath("server/pondaro.db");
    auto addressPid = [] {
        auto rec = nlohmann::json::parse(platform::Storage::readFile(ServerSelection::addressFile()).value_or(""),
                                         nullptr, false);
        return rec.is_object() && rec.contains("pid") ? rec["pid"].get<int64_t>() : int64_t(-1);
    };
    auto first = std::make_unique<ServerSelection>();
    ASSERT_TRUE(first->choose({"", false, serverProgram()}, nullptr));
    ASSERT_TRUE(first->startedServer()) << first->note();
    const int64_t pid = addressPid();
    auto second = std::make_unique<ServerSelection>();
    ASSERT_TRUE(second->choose({"", false, "/nonexistent/pondaro-server"}, nullptr));
    ASSERT_FALSE(ServerSelection::offline()) << second->note();
    first.reset();
    EXPECT_TRUE(platform::ChildProcess::runningWith(pid, db)) << "the second run still owns it";
    EXPECT_TRUE(platform::Storage::exists(ServerSelection::addressFile()));
    second.reset();
    EXPECT_TRUE(platform::ChildProcess::waitUntilGone(pid, db, 5000));

    platform::ChildProcess stray;
    ASSERT_TRUE(stray.start(serverProgram(), {"--port", "0", "--db", db, "--session-key-file",
                                              platform::Storage::storagePath("session.key")}));
    auto line = stray.readLine(10000);
    ASSERT_TRUE(line && line->rfind("listening on 127.0.0.1:", 0) == 0) << line.value_or("");
    ASSERT_TRUE(platform::Storage::writeFileAtomic(
        ServerSelection::addressFile(),
        nlohmann::json{{"url", "http://" + line->substr(13) + "/"}, {"pid", stray.pid()}}.dump()));
    ServerSelection third;
    ASSERT_TRUE(third.choose({"", false, serverProgram()}, nullptr));
    EXPECT_TRUE(third.startedServer()) << third.note();
    EXPECT_TRUE(stray.waitForExit(5000)) << "the server no run could own was stopped";
    EXPECT_NE(addressPid(), stray.pid());
}

} // namespace

namespace {

// A server that cannot start whose log cannot be written either (a full disk takes both): the
// reason the game gives is the server's own, not a pointer to an empty log.
TEST_F(ServerSelectionTest, AServerThatCannotStartGivesItsOwnReason) {
    if (access(serverProgram().c_str(), X_OK) != 0) GTEST_SKIP() << "pondaro-server not built";
    // Folders where the database and the log would be files: neither can be opened.
    std::filesystem::create_directories(platform::Storage::storagePath("server/pondaro.db"));
    std::filesystem::create_directories(platform::Storage::storagePath("server/pondaro-server.log"));
    ServerSelection selection;
    ASSERT_TRUE(selection.choose({"", false, serverProgram()}, nullptr));
    EXPECT_TRUE(ServerSelection::offline());
    EXPECT_NE(selection.note().find("could not start: database"), std::string::npos) << selection.note();
    EXPECT_NE(selection.note().find("unable to open database file"), std::string::npos) << selection.note();
    EXPECT_EQ(selection.note().find("see "), std::string::npos) << selection.note();
}

} // namespace
