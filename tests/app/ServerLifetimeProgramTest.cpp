// The local server lives no longer than the games that own it: the game, headless on a storage
// folder of its own, ended by SIGTERM, SIGINT, SIGKILL or at its last frame leaves no server
// running; killed again and again, it never piles servers up; a second game on the same folder
// takes the server over, keeps it when the first is killed, and takes it with it at its end.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ChildProcess.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

class ServerLifetimeProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(builtProgram("pondaro")) || !fs::exists(builtProgram("pondaro-server")) ||
            !fs::exists(builtProgram("assets") / "outGameMenus.vsa"))
            GTEST_SKIP() << "the game, its server or its built content is not there yet";
    }
    std::string db() const { return (dir_ / "data" / "server" / "pondaro.db").string(); }

    // The game on the folder for `frames` frames (0: until it is stopped); once its server runs
    // (another than `before`), the server's process id.
    int64_t startGame(platform::ChildProcess& game, int frames = 0, int64_t before = -1) {
        EXPECT_TRUE(game.start(builtProgram("pondaro").string(),
                               {"--headless", "--frames", std::to_string(frames ? frames : 1000000), "--data-dir",
                                (dir_ / "data").string()},
                               nullptr, (dir_ / "game.log").string()));
        for (int i = 0; i < 1000; ++i) {
            if (const int64_t pid = addressPid();
                pid > 0 && pid != before && platform::ChildProcess::runningWith(pid, db()))
                return pid;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "no server came up for the game";
        return -1;
    }
    int64_t addressPid() const {
        std::ifstream in(dir_ / "data" / "server" / "address.json");
        std::stringstream s;
        s << in.rdbuf();
        auto rec = nlohmann::json::parse(s.str(), nullptr, false);
        return rec.is_object() && rec.contains("pid") && rec["pid"].is_number_integer() ? rec["pid"].get<int64_t>()
                                                                                        : -1;
    }
    // Every pondaro-server process of this folder's database.
    std::vector<int64_t> servers() const {
        std::vector<int64_t> out;
        for (const auto& e : fs::directory_iterator("/proc")) {
            const std::string name = e.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            const int64_t pid = std::stoll(name);
            // A process may end while it is looked at: read the way the game does.
            if (platform::ChildProcess::runningWith(pid, "pondaro-server") &&
                platform::ChildProcess::runningWith(pid, db()))
                out.push_back(pid);
        }
        return out;
    }
    // True once no server of the folder runs (within a few seconds).
    bool noServerLeft() const {
        for (int i = 0; i < 500 && !servers().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return servers().empty();
    }

    ScratchDir dir_{"server-lifetime"};
};

TEST_F(ServerLifetimeProgramTest, NoWayOutOfTheGameLeavesItsServerRunning) {
    struct Case {
        const char* how;
        int signal; // 0: the game's last frame
    };
    for (const Case& c :
         {Case{"SIGTERM", SIGTERM}, Case{"SIGINT", SIGINT}, Case{"SIGKILL", SIGKILL}, Case{"its end", 0}}) {
        SCOPED_TRACE(c.how);
        platform::ChildProcess game;
        ASSERT_GT(startGame(game, c.signal ? 0 : 150), 0);
        if (c.signal) ::kill(pid_t(game.pid()), c.signal);
        const auto code = game.waitForExit(30000);
        ASSERT_TRUE(code) << "the game did not end";
        EXPECT_EQ(*code, c.signal ? 128 + c.signal : 0);
        EXPECT_TRUE(noServerLeft()) << servers().size() << " server(s) still run";
        if (c.signal != SIGKILL) {
            EXPECT_FALSE(fs::exists(dir_ / "data" / "server" / "address.json"));
        }
    }
}

TEST_F(ServerLifetimeProgramTest, KilledAgainAndAgainTheGameNeverPilesServersUp) {
    int64_t last = -1;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        platform::ChildProcess game;
        last = startGame(game, 0, last);
        ASSERT_GT(last, 0);
        // The one of the killed game may still be on its way out; then only this one is left.
        bool one = false;
        for (int i = 0; i < 300 && !one; ++i) {
            one = servers() == std::vector<int64_t>{last};
            if (!one) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(one) << servers().size() << " servers run";
        ::kill(pid_t(game.pid()), SIGKILL);
        game.waitForExit(10000);
    }
    EXPECT_TRUE(noServerLeft());
}

TEST_F(ServerLifetimeProgramTest, ASecondGameTakesTheServerOverAndTakesItWithIt) {
    platform::ChildProcess first, second;
    const int64_t server = startGame(first);
    ASSERT_GT(server, 0);
    ASSERT_EQ(startGame(second), server) << "the second game plays on the same server";
    // Its claim, as the server's log tells it.
    bool claimed = false;
    for (int i = 0; i < 1000 && !claimed; ++i) {
        std::ifstream in(dir_ / "data" / "server" / "pondaro-server.log");
        std::stringstream s;
        s << in.rdbuf();
        claimed = s.str().find("taken over by another game (2 owners)") != std::string::npos;
        if (!claimed) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(claimed);
    ::kill(pid_t(first.pid()), SIGKILL);
    first.waitForExit(10000);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(platform::ChildProcess::runningWith(server, db())) << "the second game still owns it";
    ::kill(pid_t(second.pid()), SIGTERM);
    EXPECT_EQ(second.waitForExit(30000), std::optional<int>(128 + SIGTERM));
    EXPECT_TRUE(noServerLeft());
}

} // namespace
