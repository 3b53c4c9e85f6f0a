#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "kit/GlobalConfig.h"
#include "platform/ChildProcess.h"
#include "support/SmallDisk.h"

namespace {

namespace fs = std::filesystem;

class PondaroProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        tool = fs::path(PONDARO_BINARY_DIR) / "pondaro-profile";
        if (!fs::exists(tool)) GTEST_SKIP() << "pondaro-profile not built";
        root = fs::path(PONDARO_TEST_DATA).parent_path().parent_path();
        dir = fs::path(::testing::TempDir()) /
              ("pondaro-profile-" + std::to_string(::getpid()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    void write(const std::string& name, const std::string& data) {
        std::ofstream(dir / name, std::ios::binary) << data;
    }
    std::string read(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Runs the tool from the repository root; its exit code, the output in out.txt and err.txt.
    int run(const std::string& args) {
        const std::string cmd = "cd '" + root.string() + "' && '" + tool.string() + "' " + args + " >'" +
                                (dir / "out.txt").string() + "' 2>'" + (dir / "err.txt").string() + "'";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path tool, root, dir;
};

// Every step file under tests/data/profile checks itself with its "expect" lines.
TEST_F(PondaroProfileTest, TheStepFilesHold) {
    int files = 0;
    for (const auto& e : fs::directory_iterator(fs::path(PONDARO_TEST_DATA) / "profile")) {
        if (e.path().extension() != ".steps") continue;
        ++files;
        EXPECT_EQ(run("'" + e.path().string() + "'"), 0) << e.path() << "\n" << read("out.txt") << read("err.txt");
    }
    EXPECT_GE(files, 3);
}

TEST_F(PondaroProfileTest, EachStepPrintsTheStateAfterIt) {
    write("s.steps", "login 24 7\nbuy cash 40 T 0\nadvance 10s\n");
    ASSERT_EQ(run("'" + (dir / "s.steps").string() + "'"), 0) << read("err.txt");
    std::string out = read("out.txt");
    EXPECT_NE(out.find("== 2: buy cash 40 T 0  (delivered)\nwallet: cash 40+15 coins 0+1500\n"), std::string::npos)
        << out;
    // The analytics leave in one pass 10 s after the first record.
    auto pass = out.find("== 3: advance 10s");
    ASSERT_NE(pass, std::string::npos) << out;
    EXPECT_NE(out.find("analytics: QuarnTrack_logAssociate snuid_device_mapping 7", pass), std::string::npos) << out;
    EXPECT_NE(out.find("analytics: QuarnTrack_logEconomy 40 cash_true", pass), std::string::npos) << out;
    EXPECT_NE(out.find("\nmap: "), std::string::npos);
    EXPECT_NE(out.find("\nsaved: "), std::string::npos);
}

// A restart is a device's: its wall clock goes on, so what the game saved is not in its future
// (an energy refill that started half an hour into the run is still where it was).
TEST_F(PondaroProfileTest, ARestartGoesOnFromTheClockTheGameEndedAt) {
    write("s.steps", "login 24\nenergy spend 2\nadvance 30m\nenergy spend 2\nsave\nrestart\nlogin 24\n");
    ASSERT_EQ(run("--offline '" + (dir / "s.steps").string() + "'"), 0) << read("err.txt");
    const std::string out = read("out.txt");
    auto refillStartAfter = [&](const std::string& step) {
        auto at = out.find(step);
        at = at == std::string::npos ? at : out.find("refill start ", at);
        return at == std::string::npos ? std::string("none") : out.substr(at + 13, out.find(',', at) - at - 13);
    };
    EXPECT_NE(refillStartAfter("== 5: save"), "none") << out;
    EXPECT_EQ(refillStartAfter("== 7: login 24"), refillStartAfter("== 5: save")) << out;
}

TEST_F(PondaroProfileTest, AFailedExpectationNamesItsLine) {
    write("s.steps", "login 24 7\nexpect energy 3\nexpect bonusCash 15\n");
    EXPECT_EQ(run("--quiet '" + (dir / "s.steps").string() + "'"), 1);
    EXPECT_NE(read("out.txt").find("s.steps:2: expected energy 3, got 15"), std::string::npos) << read("out.txt");
}

TEST_F(PondaroProfileTest, BadInputIsRefusedWithItsReason) {
    write("regions.json", R"({"1":{"nameKey":"$region_01_name"}})");
    struct Case {
        const char* steps;
        const char* args;
        const char* error;
    };
    const Case cases[] = {
        {"login 24 7\nfly away\n", "", "s.steps:2: unknown step \"fly\""},
        {"login 24 7\nbuy cash 40 T one\n", "", "s.steps:2: \"one\" is not a whole number"},
        {"grant cash 5 x\n", "", "s.steps:1: no profile yet (log in first)"},
        {"login 3 7\n", "", "s.steps:1: the mode is 1 (social network) or 24 (anonymous)"},
        {"login 24 7\nadvance -5s\n", "", "time only moves forward"},
        {"login 24 7\n", "--reply missing.json", "cannot read the login reply missing.json"},
        {"login 24 7\n", "--regions REGIONS", "data/region_levels.json: region 1 has no level"},
        // Server steps in memory, memory steps on a server, and the store's answers.
        {"login 24 7\nrestart\n", "", "s.steps:2: \"restart\" needs a game server run"},
        {"login 24 7\npending\n", "", "s.steps:2: unknown step \"pending\""},
        {"conflict\n", "--offline", "s.steps:1: \"conflict\" works on the in-memory blob store only"},
        {"store-mode maybe\n", "--offline",
         "the store modes are approve, cancel, error, warning, noAnswer, deliverTwice"},
        {"social {\"me\": 5}\n", "--offline", "s.steps:1: social {network}: "},
        {"dialog 0\n", "--offline", "s.steps:1: no dialog is showing"},
        {"login 9\n", "--offline", "s.steps:1: the mode is 1 (social network) or 24 (anonymous)"},
        {"login 24 7\n", "--data-dir DIR", "--data-dir needs --server or --offline"},
        {"login 24 7\n", "--server ftp://127.0.0.1/", "--server: \"ftp://127.0.0.1/\" is not an http or https address"},
        {"login 24 7\n", "--server http://example.com/", "--server: "},
        // No server where it was said to be: the login offers the retry, and the run says so.
        {"login 24\n", "--server http://127.0.0.1:1/ --data-dir DIR", "(dialog: $RetryInternet)"},
    };
    for (const auto& c : cases) {
        write("s.steps", c.steps);
        std::string args = c.args;
        if (auto at = args.find("REGIONS"); at != std::string::npos)
            args.replace(at, 7, "'" + (dir / "regions.json").string() + "'");
        if (auto at = args.find("DIR"); at != std::string::npos)
            args.replace(at, 3, "'" + (dir / "data").string() + "'");
        // An offline run keeps its storage folder in the test's own.
        if (args == "--offline") args += " --data-dir '" + (dir / "offline").string() + "'";
        EXPECT_EQ(run(args + " '" + (dir / "s.steps").string() + "'"), 2) << c.steps;
        EXPECT_NE(read("err.txt").find(c.error), std::string::npos) << c.steps << ": " << read("err.txt");
    }
    EXPECT_EQ(run(""), 2);
    EXPECT_NE(read("err.txt").find("usage: pondaro-profile STEPS"), std::string::npos);
}

// Offline on a disk that fills up: the save that cannot reach the disk says it failed (never
// "saved"), and the copy before it stays whole for the next run.
TEST_F(PondaroProfileTest, AnOfflineSaveOnAFullDiskFailsAndKeepsTheLastGoodCopy) {
    testsupport::SmallDisk disk(dir / "disk", "256k");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system here";
    const std::string device = " --offline --data-dir '" + (dir / "disk" / "device").string() + "' ";
    write("first.steps", "login 24\nwin 1 1 30000 3\nsave\nexpect maxLevel 2\n");
    write("second.steps", "login 24\nwin 1 2 30000 3\nsave\n");
    write("again.steps", "login 24\nexpect maxLevel 2\nexpect bonusCoins 1650\n");
    ASSERT_EQ(run(device + "'" + (dir / "first.steps").string() + "'"), 0) << read("out.txt") << read("err.txt");
    EXPECT_NE(read("out.txt").find("== 3: save  (saved)"), std::string::npos) << read("out.txt");

    disk.fill();
    run(device + "'" + (dir / "second.steps").string() + "'");
    const std::string out = read("out.txt");
    EXPECT_EQ(out.find("(saved)"), std::string::npos) << out;
    EXPECT_NE(out.find("== 3: save  (failed 30 "), std::string::npos) << out;
    EXPECT_NE(out.find("No space left on device"), std::string::npos) << out;

    disk.empty();
    EXPECT_EQ(run(device + "'" + (dir / "again.steps").string() + "'"), 0) << read("out.txt") << read("err.txt");
}

// The tool on pondaro-server over loopback: the test's own server, shared by several runs of the
// tool on storage folders of their own, all signing sessions with one key.
class PondaroProfileServerTest : public PondaroProfileTest {
protected:
    void SetUp() override {
        PondaroProfileTest::SetUp();
        if (IsSkipped()) return;
        const std::string server = std::string(PONDARO_BINARY_DIR) + "/pondaro-server";
        if (!fs::exists(server)) GTEST_SKIP() << "pondaro-server not built";
        std::random_device rd;
        std::string key;
        for (int i = 0; i < 8; ++i)
            key += ([&] {
                char b[9];
                std::snprintf(b, sizeof b, "%08x", rd());
                return std::string(b);
            })();
        ::setenv("PONDARO_SESSION_KEY", key.c_str(), 1);
        std::string why;
        ASSERT_TRUE(child.start(server, {"--port", "0", "--db", (dir / "server.db").string(), "--test-faults"}, &why,
                                (dir / "server.log").string()))
            << why;
        const std::string prefix = "listening on 127.0.0.1:";
        std::optional<std::string> line = child.readLine(10000);
        ASSERT_TRUE(line && line->rfind(prefix, 0) == 0 && line->size() > prefix.size()) << line.value_or("");
        url = "http://" + line->substr(prefix.size() - 10) + "/";
        port = std::stoi(line->substr(prefix.size()));
    }
    void TearDown() override {
        child.terminate();
        ::unsetenv("PONDARO_SESSION_KEY");
        PondaroProfileTest::TearDown();
    }
    // One run of a step file under tests/data/profile/server on a storage folder of the test's.
    int device(const std::string& folder, const std::string& steps, const std::string& server = "") {
        const fs::path file = fs::path(PONDARO_TEST_DATA) / "profile" / "server" / steps;
        return run("--quiet --server " + (server.empty() ? url : server) + " --data-dir '" + (dir / folder).string() +
                   "' '" + file.string() + "'");
    }
    std::string failure() { return read("out.txt") + read("err.txt"); }
    // A command to the server's fault switches; answers whether the server took it.
    bool faults(const nlohmann::json& command) {
        httplib::Client client("127.0.0.1", port);
        auto res = client.Post("/__test/faults", command.dump(), "application/json");
        return res && res->status == 200;
    }
    void offlineAgainstOtherDevice(const std::string& offline, const std::string& other, const std::string& backOnline);

    platform::ChildProcess child;
    std::string url;
    int port = 0;
};

// Robin plays on his phone, Ann (his friend) asks him for energy and sends him energy and a
// bubble, Robin's tablet, a storage folder of its own, sees the phone's progress, gets Ann's
// gifts and answers her ask, and Ann gets his energy. Each step file checks itself.
TEST_F(PondaroProfileServerTest, TwoDevicesOfOneSocialAccountShareProgressAndAFriendsGiftsArrive) {
    for (const auto& [folder, steps] : std::vector<std::pair<std::string, std::string>>{{"phone", "phone.steps"},
                                                                                        {"ann", "friend.steps"},
                                                                                        {"tablet", "tablet.steps"},
                                                                                        {"ann", "friend-again.steps"}})
        ASSERT_EQ(device(folder, steps), 0) << steps << "\n" << failure();
    // The gifts were applied once: a second pull on the tablet finds nothing new.
    write(
        "again.steps",
        std::string("social ") +
            R"({"me": "100000000000001", "accounts": [{"qid": "100000000000001"}, {"qid": "100000000000002"}], "friendships": [["100000000000001", "100000000000002"]]})" +
            "\nlogin 1\npull\nexpect energy 12\nexpect stored.energy 12\n");
    EXPECT_EQ(run("--quiet --server " + url + " --data-dir '" + (dir / "tablet").string() + "' '" +
                  (dir / "again.steps").string() + "'"),
              0)
        << failure();
}

// Both of Robin's devices pull Ann's energy and bubble before either deletes them. The tablet's
// saves get no readable answer; the phone saves, sends Ann a bubble back, and forgets the deltas
// once their deletes are answered. When the tablet's copy then meets the phone's in a conflict,
// the energy counts once and the answered bubble stays answered.
TEST_F(PondaroProfileServerTest, AGiftPulledOnTwoDevicesCountsOnceAfterTheOtherForgotIt) {
    ASSERT_EQ(device("phone", "gift-phone.steps"), 0) << failure();
    ASSERT_EQ(device("ann", "gift-ann.steps"), 0) << failure();
    for (const char* op : {"user.blob.set", "user.blob.patch", "user.blob.mset"})
        ASSERT_TRUE(faults({{"action", "set"}, {"kind", "nonjson"}, {"operation", op}, {"count", -1}}));
    ASSERT_EQ(device("tablet", "gift-tablet-pull.steps"), 0) << failure();
    ASSERT_TRUE(faults({{"action", "clear"}}));
    ASSERT_EQ(device("phone", "gift-phone-pull.steps"), 0) << failure();
    EXPECT_EQ(device("tablet", "gift-tablet-back.steps"), 0) << failure();
}

// Played offline on one storage folder, then online on the same one: the progress reaches the
// server.
TEST_F(PondaroProfileServerTest, OfflinePlayIsSavedAtTheNextOnlineRun) {
    const fs::path file = fs::path(PONDARO_TEST_DATA) / "profile" / "server" / "offline.steps";
    ASSERT_EQ(run("--quiet --offline --data-dir '" + (dir / "device").string() + "' '" + file.string() + "'"), 0)
        << failure();
    EXPECT_EQ(device("device", "online-after-offline.steps"), 0) << failure();
}

// One anonymous player on two devices: the first one's offline copy rests on a version the
// second device has moved past; back online, the server's copy wins.
// The first device saves online, then plays offline (the steps given); the second device, the
// same anonymous player, saves meanwhile (the steps given); then the first comes back online.
void PondaroProfileServerTest::offlineAgainstOtherDevice(const std::string& offline, const std::string& other,
                                                         const std::string& backOnline) {
    ASSERT_EQ(device("first", "conflict-first.steps"), 0) << failure();
    fs::create_directories(dir / "second" / "sdk");
    fs::copy_file(dir / "first" / "sdk" / "anonymous.json", dir / "second" / "sdk" / "anonymous.json");
    const fs::path file = fs::path(PONDARO_TEST_DATA) / "profile" / "server" / offline;
    ASSERT_EQ(run("--quiet --offline --data-dir '" + (dir / "first").string() + "' '" + file.string() + "'"), 0)
        << failure();
    ASSERT_EQ(device("second", other), 0) << failure();
    EXPECT_EQ(device("first", backOnline), 0) << failure();
}

// The first device won a level and took the free spin offline, the other device saved first: the
// server's copy stands with the first device's level, its coins and its spin on it.
TEST_F(PondaroProfileServerTest, AfterAConflictTheProgressOfBothDevicesIsKeptPerLevel) {
    offlineAgainstOtherDevice("conflict-offline.steps", "conflict-second.steps", "conflict-back-online.steps");
}

// The first device's return as above, killed before each of its writes in turn (the conflict,
// the server's copy fetched, the rebuilt copy kept and sent) and started again: it ends with both
// devices' progress, as the uninterrupted return (the last case) does. A kill once cost the
// device's whole offline copy: the conflict dropped it before the rebuild was on the disk.
TEST_F(PondaroProfileServerTest, AKillDuringAConflictCostsNothingOfEitherDevice) {
    const fs::path data = fs::path(PONDARO_TEST_DATA) / "profile" / "server";
    write("return.steps", "login 24\nadvance 10s\nsave\nexpect maxLevel 3\nexpect stars 5\n"
                          "expect freeSpin false\nexpect energy 12\nexpect bonusCoins 1750\n"
                          "expect stored.energy 12\nexpect stored.bonusCoin 1750\n");
    const std::string steps = (dir / "return.steps").string();
    int kills = 0;
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 100) << "the return never ran to its end";
        SCOPED_TRACE("killed before write " + std::to_string(n));
        const std::string first = "first-" + std::to_string(n), second = "second-" + std::to_string(n);
        ASSERT_EQ(device(first, "conflict-first.steps"), 0) << failure();
        fs::create_directories(dir / second / "sdk");
        fs::copy_file(dir / first / "sdk" / "anonymous.json", dir / second / "sdk" / "anonymous.json");
        ASSERT_EQ(run("--quiet --offline --data-dir '" + (dir / first).string() + "' '" +
                      (data / "conflict-offline.steps").string() + "'"),
                  0)
            << failure();
        ASSERT_EQ(device(second, "conflict-second.steps"), 0) << failure();
        const std::string args =
            "--quiet --server " + url + " --data-dir '" + (dir / first).string() + "' '" + steps + "'";
        const int back = run(args + " --kill-at-write " + std::to_string(n));
        if (back == 0) break;
        ASSERT_EQ(back, 137) << failure();
        ++kills;
        EXPECT_EQ(run(args), 0) << failure();
    }
    EXPECT_GE(kills, 3);
}

// Boosters, a paid spin and a level won on both devices: each spend and grant of the offline
// device reaches the other device's copy once, and a star bonus is not paid for stars it has.
TEST_F(PondaroProfileServerTest, TheOfflineDevicesBoostersSpinsAndLevelsCountOnceOnTheOtherCopy) {
    offlineAgainstOtherDevice("spend-offline.steps", "spend-other-device.steps", "spend-back-online.steps");
}

// A purchase made offline stays open while its grant is held on the device only: when that copy
// gives way to the other device's, the purchase comes back and is credited once, never lost.
TEST_F(PondaroProfileServerTest, AnOfflinePurchaseIsNeverLostToTheOtherDevicesCopy) {
    offlineAgainstOtherDevice("store-offline.steps", "store-other-device.steps", "store-back-online.steps");
}

// Seventeen purchases made offline, one more than the finished deliveries the profile keeps:
// back online each is credited once and finished.
TEST_F(PondaroProfileServerTest, SeventeenOfflinePurchasesAreCreditedOnceEach) {
    ASSERT_EQ(device("device", "store-many-first.steps"), 0) << failure();
    const fs::path file = fs::path(PONDARO_TEST_DATA) / "profile" / "server" / "store-many-offline.steps";
    ASSERT_EQ(run("--quiet --offline --data-dir '" + (dir / "device").string() + "' '" + file.string() + "'"), 0)
        << failure();
    EXPECT_EQ(device("device", "store-many-back-online.steps"), 0) << failure();
}

// Two purchases made offline, the other device's copy saved first: both are credited on that
// copy and finished, neither lost.
TEST_F(PondaroProfileServerTest, TwoOfflinePurchasesBothSurviveTheOtherDevicesCopy) {
    offlineAgainstOtherDevice("store-two-offline.steps", "store-other-device.steps", "store-two-back-online.steps");
}

// The economy of a session, killed right before each file it writes in turn and started again on
// what the kill left: every write is a step of the table. A row a killed run may have done is
// guarded ("unless"), so the start after the kill does what is missing and nothing twice; the
// session then ends with what one clean run gives. Each session's last case is the clean run.
class KillTableTest : public PondaroProfileServerTest {
protected:
    struct Row {
        const char* step;
        const char* what;
    };
    static std::string social(const std::string& me, const std::vector<std::string>& players) {
        std::string accounts, friendships;
        for (const auto& qid : players) {
            accounts += std::string(accounts.empty() ? "" : ", ") + "{\"qid\": \"" + qid + "\"}";
            if (qid != players.front()) friendships += ", [\"" + players.front() + "\", \"" + qid + "\"]";
        }
        return "social {\"me\": \"" + me + "\", \"accounts\": [" + accounts + "], \"friendships\": [" +
               (friendships.empty() ? "" : friendships.substr(2)) + "]}\n";
    }
    // The session's rows and values are written with PLAYER and FRIEND standing for the case's own
    // player and friend; prepare (PLAYER, FRIEND, the player's folder) sets each case up.
    void killEachWrite(const std::vector<Row>& rows, const std::vector<const char*>& oneCleanRun, const char* prefix,
                       const std::function<void(const std::string&, const std::string&, const std::string&)>& prepare) {
        int kills = 0;
        for (int n = 1;; ++n) {
            ASSERT_LT(n, 200) << "the session never ran to its end";
            SCOPED_TRACE("killed before write " + std::to_string(n));
            char number[16];
            std::snprintf(number, sizeof number, "%03d", n);
            const std::string player = prefix + std::string(number) + "01";
            const std::string friendQid = prefix + std::string(number) + "02";
            const std::string folder = (dir / ("player-" + std::string(prefix) + number)).string();
            auto fill = [&](std::string text) {
                for (const auto& [from, to] :
                     {std::pair<std::string, std::string>{"PLAYER", player}, {"FRIEND", friendQid}})
                    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
                        text.replace(at, from.size(), to);
                return text;
            };
            std::string steps = social(player, {player, friendQid});
            for (const auto& row : rows) steps += std::string("# ") + row.what + "\n" + fill(row.step) + "\n";
            for (const char* value : oneCleanRun) steps += "expect " + fill(value) + "\n";
            write("session.steps", steps);
            ASSERT_NO_FATAL_FAILURE(prepare(player, friendQid, folder));
            const std::string args =
                "--quiet --server " + url + " --data-dir '" + folder + "' '" + (dir / "session.steps").string() + "'";
            const int first = run(args + " --kill-at-write " + std::to_string(n));
            const std::string killed = read("err.txt");
            if (first == 0) {
                // Never killed: the clean run, which holds the table's values itself. Its number
                // of writes may differ by a few from the runs before: how many changes one upload
                // carries follows when the server's answers come in.
                const auto said = killed.find(" files written, the run not killed");
                ASSERT_NE(said, std::string::npos) << killed;
                const auto from = killed.rfind(' ', said - 1);
                const int written = std::stoi(killed.substr(from == std::string::npos ? 0 : from + 1));
                EXPECT_LT(written, n) << killed;
                break;
            }
            ASSERT_EQ(first, 137) << failure();
            ASSERT_NE(killed.find("killed before write " + std::to_string(n)), std::string::npos) << killed;
            ++kills;
            EXPECT_EQ(run(args), 0) << killed << failure();
        }
        EXPECT_GE(kills, 10) << "every write of the session is a step";
    }
};

// A friend's gift, a purchase, a level started and won, a booster and the free spin.
TEST_F(KillTableTest, KilledBeforeEachWriteTheSessionEndsAsOneCleanRun) {
    const std::vector<Row> session = {
        {"login 1", "the player logs in; the friend's energy gift is pulled and applied: 9 + 3 energy"},
        {"unless cash 10 purchase com.quarn.pd.cash.1", "a purchase of 10 cash"},
        {"unless maxLevel 2 unless energy 9 play", "level 1 starts: 3 energy"},
        {"unless maxLevel 2 win 1 1 30000 3", "level 1 won with three stars: 150 coins, the 3 energy back"},
        {"unless stock.ExtraBubbles 3 booster extra_bubbles coins 300", "three extra bubbles bought in the intro"},
        {"unless freeSpin false spin NormalSpinFreeSpin 0.001", "the free spin wins 25 cash and 5000 coins"},
        {"save", "the session's end"},
    };
    // The player came with the first social login's reward (12 cash, 2000 coins) and 9 energy.
    const std::vector<const char*> oneCleanRun = {"cash 10",         "bonusCash 52",
                                                  "coins 0",         "bonusCoins 8350",
                                                  "energy 12",       "stock.ExtraBubbles 3",
                                                  "stars 3",         "maxLevel 2",
                                                  "freeSpin false",  "pending 0",
                                                  "stored.cash 10",  "stored.bonusCash 52",
                                                  "stored.coins 0",  "stored.bonusCoin 8350",
                                                  "stored.energy 12"};
    killEachWrite(
        session, oneCleanRun, "3000000000",
        [this](const std::string& player, const std::string& other, const std::string& folder) {
            write("player.steps", social(player, {player, other}) + "login 1\nenergy spend 6\nsave\n");
            write("friend.steps", social(other, {player, other}) + "login 1\ngift energy " + player + "\nadvance 1m\n");
            const std::string server = "--quiet --server " + url + " --data-dir ";
            ASSERT_EQ(run(server + "'" + folder + "' '" + (dir / "player.steps").string() + "'"), 0) << failure();
            ASSERT_EQ(run(server + "'" + folder + "-friend' '" + (dir / "friend.steps").string() + "'"), 0)
                << failure();
        });
}

// A guest's purchase merged into the social account that logs in on the device; a start after a
// kill logs in as the guest and then socially again, as the player would.
TEST_F(KillTableTest, KilledBeforeEachWriteTheMergeEndsAsOneCleanRun) {
    const std::vector<Row> session = {
        {"login 24", "the device's guest"},
        {"unless bought 1 purchase com.quarn.pd.cash.1", "the guest buys 10 cash"},
        {"login 1", "the social login: the guest's 10 cash move in, with the first login's reward"},
        {"save", "the session's end"},
    };
    const std::vector<const char*> oneCleanRun = {"mode \"1\"",     "qid \"PLAYER\"",     "cash 10",
                                                  "bonusCash 27",   "bonusCoins 3500",    "pending 0",
                                                  "stored.cash 10", "stored.bonusCash 27"};
    killEachWrite(session, oneCleanRun, "4000000000",
                  [](const std::string&, const std::string&, const std::string&) {});
}

// A guest's purchase and progress move into the social account once: across a kill right after
// the merge, over guest <-> social round trips, and never from an edited settings file.
TEST_F(PondaroProfileServerTest, TheGuestsProgressMovesIntoTheSocialAccountOnce) {
    for (const char* steps : {"merge-kill.steps", "merge-round-trip.steps", "merge-edited.steps"})
        EXPECT_EQ(device(steps, steps), 0) << steps << "\n" << failure();
}

// A guest who played offline only: the social login reads the copy the device holds and sends it.
TEST_F(PondaroProfileServerTest, AnOfflineGuestsProgressMovesIntoTheSocialAccount) {
    const fs::path file = fs::path(PONDARO_TEST_DATA) / "profile" / "server" / "merge-offline-guest.steps";
    ASSERT_EQ(run("--quiet --offline --data-dir '" + (dir / "device").string() + "' '" + file.string() + "'"), 0)
        << failure();
    EXPECT_EQ(device("device", "merge-offline-then-social.steps"), 0) << failure();
}

// "--server local": the tool starts the storage folder's own pondaro-server, buys in every
// sandbox mode, is killed between a grant and its save, and stops its server at the end.
TEST_F(PondaroProfileServerTest, TheStoreGrantsOnceOnTheToolsOwnServer) {
    ::unsetenv("PONDARO_SESSION_KEY");
    ASSERT_EQ(device("store", "store.steps", "local"), 0) << failure();
    EXPECT_FALSE(fs::exists(dir / "store" / "server" / "address.json")) << "the server it started is stopped";
    EXPECT_TRUE(fs::exists(dir / "store" / "server" / "pondaro.db"));
    // The receipts never reach the SDK's journal or the pending file.
    std::ifstream journal(dir / "store" / "sdk" / "journal.log");
    std::stringstream text;
    text << journal.rdbuf();
    const std::string log = text.str();
    // The login started the economy with the built-in key, masked.
    const std::string config = pondaro::GlobalConfig::builtIn();
    const auto keyAt = config.find("<hmac>") + 6;
    const std::string key = config.substr(keyAt, config.find("</hmac>") - keyAt);
    ASSERT_GT(key.size(), 16u);
    EXPECT_NE(log.find("call economy_initializeWithDelegate"), std::string::npos);
    EXPECT_NE(log.find(",\"2\",\"[redacted]\"]"), std::string::npos) << "the key's argument";
    EXPECT_EQ(log.find(key), std::string::npos) << "the economy key in clear";
    EXPECT_NE(log.find("economy_purchaseItem"), std::string::npos);
    EXPECT_NE(log.find("receiptData"), std::string::npos) << "the deliveries are in the journal";
    // Every receipt the journal names is masked, and no receipt's signature is there.
    for (size_t at = log.find("receiptData"); at != std::string::npos; at = log.find("receiptData", at + 1)) {
        std::string after = log.substr(at + 11, 20);
        after.erase(std::remove(after.begin(), after.end(), '\\'), after.end());
        EXPECT_EQ(after.rfind("\":\"[redacted]", 0), 0u) << "a receipt in clear: " << log.substr(at, 80);
    }
    EXPECT_EQ(log.find("sig\":"), std::string::npos) << "a receipt's signature in clear";
    EXPECT_EQ(log.find("sig\\\":"), std::string::npos) << "a receipt's signature in clear";
}

} // namespace
