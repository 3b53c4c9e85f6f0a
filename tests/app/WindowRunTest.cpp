// The window build in a real (virtual) X display: the example level script played in a window,
// its touches going in as SDL mouse events, must show the frame the same script shows headless;
// and the frame without the script differs, so the events really reached the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/display/BitmapIO.h"
#include "support/ImageCompare.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

class WindowRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(builtProgram("pondaro")) || !fs::exists(builtProgram("assets/InGame/BallAnimation.ani")))
            GTEST_SKIP() << "the program or its built content is not there yet";
        if (!onPath("xvfb-run"))
            GTEST_SKIP() << "no X server can start here: xvfb-run is missing (scripts/install-deps installs xvfb)";
        dir = std::make_unique<ScratchDir>("window");
    }

    // One run of level 1; the window runs get their own virtual display, big enough that the
    // window opens at the device's own size.
    ProgramRun level1(bool window, bool scripted, const fs::path& shot, const std::string& name) {
        std::vector<std::string> args = {
            "--offline",    "--seed",     "7", "--level", "1", "--frames", "400", "--data-dir", (*dir / name).string(),
            "--screenshot", shot.string()};
        if (scripted) {
            args.push_back("--script");
            args.push_back((sourceDir() / "docs/examples/level1-shots.txt").string());
        }
        if (!window) {
            args.push_back("--headless");
            return runProgram(builtProgram("pondaro"), args);
        }
        std::vector<std::string> x = {"-a", "-s", "-screen 0 1280x1120x24", builtProgram("pondaro").string()};
        x.insert(x.end(), args.begin(), args.end());
        // The X and D-Bus client libraries keep a few allocations to the end: not ours to report.
        const char* asan = std::getenv("ASAN_OPTIONS");
        std::string asanOptions = std::string(asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0";
        return runProgram("xvfb-run", x, std::chrono::seconds(120),
                          {{"SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=" + asanOptions}, {}});
    }

    std::unique_ptr<ScratchDir> dir;
};

TEST_F(WindowRunTest, AScriptPlaysInTheWindowAsItDoesHeadless) {
    ProgramRun w = level1(true, true, *dir / "window.png", "window");
    if (w.status != 0 && w.err.find("display") != std::string::npos)
        GTEST_SKIP() << "no X server could start: " << w.err;
    ASSERT_TRUE(w.ok()) << w.describe();
    ProgramRun h = level1(false, true, *dir / "headless.png", "headless");
    ASSERT_TRUE(h.ok()) << h.describe();
    ProgramRun idle = level1(false, false, *dir / "idle.png", "idle");
    ASSERT_TRUE(idle.ok()) << idle.describe();

    auto inWindow = platform::BitmapIO::load((*dir / "window.png").string());
    auto headless = platform::BitmapIO::load((*dir / "headless.png").string());
    auto untouched = platform::BitmapIO::load((*dir / "idle.png").string());
    // The window's renderer filters scaled pictures a little differently from the software one:
    // edges differ by a few levels, so a patch may differ more than between two headless runs,
    // still far less than a lost label or button.
    ImageDiff same = compareImages(inWindow, headless);
    ASSERT_TRUE(same.sameSize) << same.describe();
    EXPECT_TRUE(same.mean <= 1.5 && same.worstPatch <= 45)
        << "the window's frame differs from the headless one: " << same.describe();
    ImageDiff moved = compareImages(inWindow, untouched);
    EXPECT_GE(moved.mean, 5) << "the scripted mouse events changed nothing: " << moved.describe();
}

} // namespace
