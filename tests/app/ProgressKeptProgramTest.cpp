// What the player was shown is the player's: a won level closed on the result screen or after
// "Next", a social login's reward and the energy a level took, killed in that level. The game
// keeps it on the device before it shows it, and the next start finds it there and takes it to
// the server (which the level's network switch kept from it until the level's end).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "BlobStore.h"
#include "GameServer.h"
#include "platform/Codec.h"
#include "server/ServerTestSupport.h"
#include "support/ProgramRun.h"
#include "support/SmallDisk.h"

namespace fs = std::filesystem;
using namespace testsupport;
using Json = nlohmann::json;

namespace {

const fs::path kFirst = sourceDir() / "docs" / "examples" / "first-session.txt";

std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The example's lines up to (not including) the first one at `frame` or later.
std::string firstSessionBefore(int frame) {
    std::istringstream lines(readAll(kFirst));
    std::string line, out;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        int at = -1;
        if (words >> at && at >= frame) break;
        out += line + "\n";
    }
    return out;
}

// What a win of level 1 with three stars leaves in the profile.
void expectLevel1Won(const Json& blob, const std::string& where) {
    ASSERT_TRUE(blob.is_object()) << where << ": no copy";
    const Json& levels = blob.value("levelsInfo", Json::array());
    ASSERT_GE(levels.size(), 2u) << where << ": level 2 is locked: " << blob.dump();
    EXPECT_EQ(levels[0].value("stars", 0), 3) << where << ": " << blob.dump();
    EXPECT_GT(levels[0].value("highScore", 0), 0) << where;
    EXPECT_FALSE(levels[1].value("isLocked", true)) << where;
    // 1500 coins at the start, the level's and its stars' coins on top.
    EXPECT_GT(blob.value("bonusCoin", 0), 1500) << where << ": " << blob.dump();
}

class ProgressKeptProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(builtProgram("assets") / "outGameMenus.vsa") || !fs::exists(builtProgram("pondaro")))
            GTEST_SKIP() << "the game or its built content is not there yet";
        auto o = servertest::testOptions();
        o.dbPath = (dir_ / "server.db").string();
        server_ = std::make_unique<gameserver::GameServer>(o);
        server_->start(0);
    }
    void TearDown() override {
        if (server_) server_->stop();
    }

    // Without a quit the run ends after `frames` as a kill would: no deactivation, answers lost.
    ProgramRun play(const fs::path& data, const std::string& name, const std::string& script, int frames = 0) {
        fs::create_directories(data);
        // The SDK stand-in signs its sessions with the key the server checks.
        std::ofstream(data / "session.key") << servertest::kSessionKey << "\n";
        const fs::path file = dir_ / (name + ".txt");
        std::ofstream(file) << script;
        std::vector<std::string> args{"--headless", "--seed",           "3",        "--data-dir", data.string(),
                                      "--server",   server_->baseUrl(), "--script", file.string()};
        if (frames > 0) args.insert(args.end(), {"--frames", std::to_string(frames)});
        return runProgram(builtProgram("pondaro"), args, std::chrono::seconds(600));
    }

    static std::string socialMe(const fs::path& data) {
        auto j = Json::parse(readAll(data / "sdk" / "social.json"), nullptr, false);
        return j.is_object() && j.value("me", Json()).is_string() ? j["me"].get<std::string>() : "";
    }
    static std::string guest(const fs::path& data) {
        auto j = Json::parse(readAll(data / "sdk" / "anonymous.json"), nullptr, false);
        return j.is_object() && j.value("qid", Json()).is_string() ? j["qid"].get<std::string>() : "";
    }

    // The newest copy on the device: the local change when there is one, else the server version
    // it rests on.
    static Json deviceCopy(const fs::path& data, const std::string& qid) {
        auto store = Json::parse(readAll(data / "stores" / ("dorvak-" + qid + ".json")), nullptr, false);
        if (!store.is_object() || !store.value("mobileuser:pristine", Json()).is_string()) return nullptr;
        const std::string pristine = store["mobileuser:pristine"];
        for (const std::string& key : {"mobileuser:" + pristine + "+dirty", "mobileuser:" + pristine}) {
            if (!store.contains(key)) continue;
            auto bytes = platform::base64Decode(store[key]["value"].value("$bytes", ""));
            return bytes ? Json::parse(*bytes, nullptr, false) : Json();
        }
        return nullptr;
    }

    Json serverCopy(const std::string& qid) {
        gameserver::BlobStore blobs(server_->database(), size_t(8) << 20);
        auto found = blobs.read(qid, {"mobileuser"});
        auto it = found.find("mobileuser");
        return it == found.end() ? Json() : Json::parse(it->second.data, nullptr, false);
    }

    ScratchDir dir_{"progress-kept"};
    std::unique_ptr<gameserver::GameServer> server_;
};

TEST_F(ProgressKeptProgramTest, AWinClosedBeforeTheMapIsFoundOnTheNextStart) {
    struct Case {
        const char* name;
        std::string script;
    } cases[] = {
        // The session of docs/examples/first-session.txt to its result screen, then closed there.
        {"quit-on-result", firstSessionBefore(2160) + "2155 quit\n"},
        // "Next", and closed on level 2's intro.
        {"quit-on-next-intro", firstSessionBefore(2270) + "2265 quit\n"},
    };
    // Logs in again as the same guest and stays on the map past the save timer's tick.
    const std::string again = "150 tap 320 822\n400 tap 320 440\n1500 quit\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = dir_ / c.name;
        ProgramRun first = play(data, std::string(c.name) + "-first", c.script);
        ASSERT_TRUE(first.ok()) << first.describe();
        const std::string qid = guest(data);
        ASSERT_FALSE(qid.empty()) << "no guest id";
        expectLevel1Won(deviceCopy(data, qid), "the device's copy after the close");

        ProgramRun next = play(data, std::string(c.name) + "-again", again);
        ASSERT_TRUE(next.ok()) << next.describe();
        EXPECT_EQ(guest(data), qid) << "the same guest";
        expectLevel1Won(serverCopy(qid), "the server's copy after the next start");
        expectLevel1Won(deviceCopy(data, qid), "the device's copy after the next start");
    }
}

// "Play with Friends" for a new account: the first-login reward ("Cool!"), level 1's intro, Play
// (three energy), and the game killed in the level, where the network switch is off.
TEST_F(ProgressKeptProgramTest, ASocialRewardAndALevelsEnergyOutliveAKillInTheLevel) {
    const fs::path data = dir_ / "social";
    // Each tap waits for what it taps to be shown: the server's answers come in real time, the
    // frames do not wait for them.
    const std::string session = "150 tap 320 665\n"        // "Play with Friends"
                                "300 wait message Cool!\n" // the reward
                                "310 tap 320 610\n"        // "Cool!": +12 cash, +2000 coins
                                "415 wait menu regionNavigation/regionMenu\n"
                                "420 tap 320 440\n" // region 1
                                "525 wait menu levelNavigation/LevelNavigation\n"
                                "530 tap 140 311\n" // level 1's card
                                "635 wait dialog introMenu/Intro\n"
                                "640 tap 455 790\n"; // the intro's "Play"
    ProgramRun first = play(data, "social-first", session, 760);
    ASSERT_TRUE(first.ok()) << first.describe();
    const std::string me = socialMe(data);
    ASSERT_FALSE(me.empty()) << "no social account";
    auto expectKept = [](const Json& blob, const std::string& where) {
        ASSERT_TRUE(blob.is_object()) << where << ": no copy";
        EXPECT_EQ(blob.value("bonusCoin", 0), 3500) << where << ": " << blob.dump();
        EXPECT_EQ(blob.value("bonusCash", 0), 27) << where;
        EXPECT_EQ(blob.value("energy", 0), 12) << where;
        EXPECT_TRUE(blob.value("hasLoggedSN", false)) << where;
    };
    expectKept(deviceCopy(data, me), "the device's copy after the kill");

    // Logs in again and stays on the map past the save timer's tick.
    ProgramRun next = play(data, "social-again", "150 tap 320 665\n1500 quit\n");
    ASSERT_TRUE(next.ok()) << next.describe();
    expectKept(serverCopy(me), "the server's copy after the next start");
}

// On a disk that fills up the game plays on (the player is told once, on screen) and does not end
// as if the session were kept: status 1 and the cause; the copy written before stays whole.
TEST(ProgressOnAFullDisk, TheGameEndsSayingWhatWasNotKeptAndTheLastCopyStaysWhole) {
    if (!fs::exists(builtProgram("assets") / "outGameMenus.vsa") || !fs::exists(builtProgram("pondaro")))
        GTEST_SKIP() << "the game or its built content is not there yet";
    ScratchDir dir("progress-full-disk");
    SmallDisk disk(dir / "disk", "1m");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system here";
    const fs::path data = dir / "disk" / "data";
    auto play = [&](const std::string& name, const std::string& script) {
        std::ofstream(dir / name) << script;
        return runProgram(
            builtProgram("pondaro"),
            {"--headless", "--offline", "--seed", "3", "--data-dir", data.string(), "--script", (dir / name).string()},
            std::chrono::seconds(300));
    };
    // A guest's first start: the map, and quit.
    ProgramRun first = play("first.txt", "150 tap 320 822\n400 quit\n");
    ASSERT_TRUE(first.ok()) << first.describe();
    fs::path store;
    for (const auto& e : fs::directory_iterator(data / "stores"))
        if (e.path().filename().string().rfind("dorvak-", 0) == 0) store = e.path();
    ASSERT_FALSE(store.empty()) << "no local copy after the first start";
    const std::string kept = readAll(store);

    disk.fill();
    // Level 1's intro and Play: three energy spent, and the change cannot reach the disk.
    ProgramRun second = play("second.txt", "150 tap 320 822\n400 tap 320 440\n510 tap 140 311\n610 tap 455 790\n"
                                           "800 quit\n");
    EXPECT_EQ(second.status, 1) << second.describe();
    EXPECT_NE(second.err.find("pondaro: progress not kept on this device: "), std::string::npos) << second.err;
    EXPECT_NE(second.err.find("No space left on device"), std::string::npos) << second.err;
    disk.empty();
    EXPECT_EQ(readAll(store), kept) << "the copy before the full disk";
    EXPECT_TRUE(Json::parse(kept, nullptr, false).is_object());
}

} // namespace
