// The game started again on the data folder of a headless run: its clock goes on from where the
// last run ended instead of starting behind what that run saved, and a restart on the same folder
// still gives the same frames every time.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/ProgramRun.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// A guest plays: the store, level 1 entered (its energy spent, the refill's start saved), a shot,
// the pause and back to the map; the clock jumps half an hour before the app is closed.
const char* kSession = R"(150 tap 320 822
400 tap 358 42
510 tap 488 326
620 tap 585 85
700 tap 320 440
810 tap 140 311
900 tap 455 790
1120 tap 320 803
1160 tap 320 500
1220 key BACK
1240 advance 30m
1260 quit
)";
// Logs in again and stays on the map until the energy timer has looked at the saved refill start.
const char* kAgain = R"(150 tap 320 822
600 quit
)";

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The wall-clock stamps of the SDK journal's lines ("<epoch ms> call ..."), first and last.
std::pair<int64_t, int64_t> journalSpan(const std::string& journal) {
    std::istringstream lines(journal);
    int64_t first = -1, last = -1;
    for (std::string l; std::getline(lines, l);) {
        const int64_t at = std::stoll(l.substr(0, l.find(' ')));
        if (first < 0) first = at;
        last = at;
    }
    return {first, last};
}

class RestartClockProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(builtProgram("assets") / "outGameMenus.vsa") || !fs::exists(builtProgram("pondaro")))
            GTEST_SKIP() << "the game or its built content is not there yet";
        std::ofstream(dir_ / "session.txt") << kSession;
        std::ofstream(dir_ / "again.txt") << kAgain;
    }

    ProgramRun play(const fs::path& data, const std::string& script, const fs::path& shot = {}) {
        std::vector<std::string> args{"--headless", "--offline",   "--seed",   "5",
                                      "--data-dir", data.string(), "--script", (dir_ / script).string()};
        if (!shot.empty()) {
            args.push_back("--screenshot");
            args.push_back(shot.string());
        }
        return runProgram(builtProgram("pondaro"), args, std::chrono::seconds(300));
    }

    ScratchDir dir_{"restart-clock"};
};

TEST_F(RestartClockProgramTest, ARestartGoesOnFromTheLastRunsClockAndRepeatsExactly) {
    const fs::path first = dir_ / "first";
    ProgramRun r = play(first, "session.txt");
    ASSERT_TRUE(r.ok()) << r.describe();
    const auto [firstStart, firstEnd] = journalSpan(readAll(first / "sdk" / "journal.log"));
    ASSERT_GT(firstEnd, firstStart + 30 * 60 * 1000) << "the session's clock jump is not in its journal";

    // Two copies of the folder as the first run left it, each started again.
    for (const char* copy : {"a", "b"}) fs::copy(first, dir_ / copy, fs::copy_options::recursive);
    for (const char* copy : {"a", "b"}) {
        SCOPED_TRACE(std::string("restart on copy ") + copy);
        const fs::path data = dir_ / copy;
        const size_t before = readAll(data / "sdk" / "journal.log").size();
        ProgramRun again = play(data, "again.txt", dir_ / (std::string(copy) + ".png"));
        ASSERT_TRUE(again.ok()) << again.describe();
        EXPECT_EQ(again.err.find("in the future"), std::string::npos) << again.err;
        const auto [start, end] = journalSpan(readAll(data / "sdk" / "journal.log").substr(before));
        EXPECT_GE(start, firstEnd) << "the restart's clock starts behind the first run's";
        EXPECT_GT(end, start);
    }
    EXPECT_EQ(readAll(dir_ / "a" / "sdk" / "journal.log"), readAll(dir_ / "b" / "sdk" / "journal.log"));
    const std::string a = readAll(dir_ / "a.png");
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == readAll(dir_ / "b.png")) << "the same folder and script drew different frames";
}

} // namespace
