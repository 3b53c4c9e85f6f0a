// The level dialogs as the game draws them: each tools/pondaro-screens/scripts/*.script that is not
// a map screen's is played by pondaro-screens (over the sample player on a server of its own, or
// offline) and every shot must look like its stored picture (tests/data/screens/NAME.png, stored at
// half size: a lost label still shows in its patch). One test per script, so they run side by side.
// And the tool's own verdicts: a failing script or a missing shot fails the run, naming the script.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ImageCompare.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// The suite instantiation and the test bodies read this after static initialization, so a script
// is picked up from the source tree and never from a copy in the build.
const fs::path kScripts = sourceDir() / "tools" / "pondaro-screens" / "scripts";

// Returns names without their extension, so "a-b.script" gives "a-b". The error code makes a
// directory that cannot be opened yield an empty list instead of an exception while GoogleTest is
// still registering tests.
std::vector<std::string> scriptNames() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(kScripts, ec)) {
        const std::string n = e.path().filename().string();
        // rfind with position 0 can match only at the very start, so "map-x.script" is left out
        // while "my-map-x.script" stays.
        if (n.rfind("map-", 0) != 0 && e.path().extension() == ".script") names.push_back(e.path().stem().string());
    }
    // Directory iteration has no defined order; sorting keeps the order of the tests the same on
    // every machine.
    std::sort(names.begin(), names.end());
    return names;
}

// Takes the third word of each line whose second word is "shot": "20 shot good.png" gives
// "good.png". A script that cannot be read gives an empty list, which the caller must treat as a
// failure.
std::vector<std::string> shotsOf(const fs::path& script) {
    std::ifstream in(script);
    std::vector<std::string> shots;
    for (std::string line; std::getline(in, line);) {
        // Without a '#', find returns npos and substr keeps the whole line. A line that starts
        // with '#' becomes empty, fails the three reads below and is passed over.
        std::istringstream words(line.substr(0, line.find('#')));
        std::string frame, event, name;
        if (words >> frame >> event >> name && event == "shot") shots.push_back(name);
    }
    return shots;
}

bool toolReady() {
    return fs::exists(builtProgram("pondaro-screens")) && fs::exists(builtProgram("assets") / "inGameMenu.vsa");
}

// The parameter is a script's name without extension: the test adds ".script" to read the file
// itself and hands the bare name to the tool.
class PondaroScreensTest : public ::testing::TestWithParam<std::string> {};

TEST_P(PondaroScreensTest, EveryShotLooksAsStored) {
    if (!toolReady()) GTEST_SKIP() << "pondaro-screens or the built content is not there yet";
    const auto shots = shotsOf(kScripts / (GetParam() + ".script"));
    // A script without shots would otherwise pass with nothing compared. The expected names come
    // from the script and not from the output directory, so a shot the tool leaves out is noticed.
    ASSERT_FALSE(shots.empty());
    ScratchDir out(GetParam());
    ProgramRun r = runProgram(builtProgram("pondaro-screens"),
                              {"--jobs", "1", "--check-text", "--out", out.path().string(), GetParam()},
                              std::chrono::seconds(240));
    // Stops here on a failed run, since the checks below would only bury the tool's own message
    // under missing pictures.
    ASSERT_TRUE(r.ok()) << r.describe();
    EXPECT_TRUE(fs::exists(out / "index.png"));
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot);
        // A missing shot ends the test, while a picture that differs is only recorded, so one run
        // can report several differing shots.
        ASSERT_TRUE(fs::exists(out / shot)) << "the run wrote no " << shot;
        EXPECT_TRUE(looksLikeStored(out / shot, testData() / "screens" / shot, Tolerance{}, Stored::HalfSize));
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, PondaroScreensTest, ::testing::ValuesIn(scriptNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "a-b" becomes "a_b". Names must stay unique afterwards: scripts
                             // "a-b" and "a_b" would collide.
                             std::string n = info.param;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

TEST(PondaroScreensToolTest, AFailingScriptOrAMissingShotFailsTheRunNamingTheScript) {
    if (!toolReady()) GTEST_SKIP() << "pondaro-screens or the built content is not there yet";
    struct Case {
        const char* name;
        const char* text;
        const char* says;
    } cases[] = {
        {"good", "# args: --offline\n20 shot good.png\n", ""},
        {"badline", "# args: --offline\n20 jump 1 2\n", "badline.script:2: unknown event \"jump\""},
        {"noargs", "20 shot x.png\n", "noargs.script:1: the first line must be \"# args: ...\""},
        {"refused", "# args: --offline --level 0\n20 shot refused.png\n",
         "refused.script failed: pondaro ended with status 2"},
        {"path", "# args: --offline\n20 shot ../up.png\n", "shot \"../up.png\" must be a plain file name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a directory holding a single script, which is what makes the "1 of 1
        // scripts failed" tally below exact.
        ScratchDir dir(std::string("screens-tool-") + c.name);
        fs::create_directories(dir / "scripts");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the script before the tool reads it.
        std::ofstream(dir / "scripts" / (std::string(c.name) + ".script")) << c.text;
        ProgramRun r = runProgram(builtProgram("pondaro-screens"),
                                  {"--scripts", (dir / "scripts").string(), "--out", (dir / "out").string()},
                                  std::chrono::seconds(120));
        if (std::string(c.says).empty()) {
            EXPECT_TRUE(r.ok()) << r.describe();
            EXPECT_TRUE(fs::exists(dir / "out" / "good.png"));
            EXPECT_TRUE(fs::exists(dir / "out" / "index.png"));
            continue;
        }
        // Status 1 means a script failed, as opposed to 2 for bad arguments to the tool. In the
        // refused case the game itself ends with 2, and the tool must still report 1.
        EXPECT_EQ(r.status, 1) << r.describe();
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("1 of 1 scripts failed"), std::string::npos) << r.err;
    }
}

TEST(PondaroScreensToolTest, WrongArgumentsAreRefused) {
    // The built content is not asked for, because these runs must end at their arguments.
    if (!fs::exists(builtProgram("pondaro-screens"))) GTEST_SKIP() << "pondaro-screens is not built";
    EXPECT_EQ(runProgram(builtProgram("pondaro-screens"), {"--jobs", "0"}).status, 2);
    EXPECT_EQ(runProgram(builtProgram("pondaro-screens"), {"--bogus"}).status, 2);
    // An unknown script name counts as a wrong argument (status 2), not as a failed script (status
    // 1).
    ProgramRun none = runProgram(builtProgram("pondaro-screens"), {"no-such-script"});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("no script no-such-script"), std::string::npos) << none.err;
}

} // namespace
