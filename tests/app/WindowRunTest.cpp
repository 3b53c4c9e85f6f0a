// The window build in a real (virtual) X display: the example level script played in a window,
// its touches going in as SDL mouse events, must show the frame the same script shows headless;
// and the frame without the script differs, so the events really reached the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/display/BitmapIO.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBuild = PONDARO_BINARY_DIR;
const fs::path kSource = fs::path(PONDARO_TEST_DATA).parent_path().parent_path();

struct ProgramRun {
    int status = -1;
    std::string err;
};

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

ProgramRun run(const std::string& cmd, const fs::path& errFile) {
    int raw = std::system((cmd + " >/dev/null 2>" + quoted(errFile)).c_str());
    ProgramRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errFile);
    std::stringstream s;
    s << in.rdbuf();
    r.err = s.str();
    return r;
}

// Share of pixels where a channel differs by more than a step. The window's renderer filters
// scaled pictures a little differently from the software one, so edges differ by a few levels.
double differingShare(const platform::Bitmap& a, const platform::Bitmap& b, int step = 48) {
    long differing = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            uint32_t p = a.pixel(x, y), q = b.pixel(x, y);
            for (int s = 0; s < 24; s += 8)
                if (std::abs(int((p >> s) & 0xFF) - int((q >> s) & 0xFF)) > step) {
                    ++differing;
                    break;
                }
        }
    return double(differing) / (double(a.width) * a.height);
}

class WindowRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kBuild / "pondaro") || !fs::exists(kBuild / "assets/InGame/BallAnimation.ani"))
            GTEST_SKIP() << "the program or its built content is not there yet";
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no X server can start here: xvfb-run is missing (scripts/install-deps installs xvfb)";
        dir = fs::temp_directory_path() / ("pondaro-window-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }

    // One run of level 1; the window runs get their own virtual display, big enough that the
    // window opens at the device's own size.
    ProgramRun level1(bool window, bool scripted, const fs::path& shot, const std::string& name) {
        std::string args = " --offline --seed 7 --level 1 --frames 400 --data-dir " + quoted(dir / name) +
                           " --screenshot " + quoted(shot);
        if (scripted) args += " --script " + quoted(kSource / "docs/examples/level1-shots.txt");
        std::string cmd = quoted(kBuild / "pondaro") + args;
        if (window)
            cmd = "SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x1120x24' " + cmd;
        else
            cmd += " --headless";
        return run(cmd, dir / (name + ".err"));
    }

    fs::path dir;
};

TEST_F(WindowRunTest, AScriptPlaysInTheWindowAsItDoesHeadless) {
    ProgramRun w = level1(true, true, dir / "window.png", "window");
    if (w.status != 0 && w.err.find("display") != std::string::npos)
        GTEST_SKIP() << "no X server could start: " << w.err;
    ASSERT_EQ(w.status, 0) << w.err;
    ProgramRun h = level1(false, true, dir / "headless.png", "headless");
    ASSERT_EQ(h.status, 0) << h.err;
    ProgramRun idle = level1(false, false, dir / "idle.png", "idle");
    ASSERT_EQ(idle.status, 0) << idle.err;

    auto inWindow = platform::BitmapIO::load((dir / "window.png").string());
    auto headless = platform::BitmapIO::load((dir / "headless.png").string());
    auto untouched = platform::BitmapIO::load((dir / "idle.png").string());
    ASSERT_EQ(inWindow.width, headless.width);
    ASSERT_EQ(inWindow.height, headless.height);
    EXPECT_LE(differingShare(inWindow, headless), 0.005) << "the window's frame differs from the headless one";
    EXPECT_GE(differingShare(inWindow, untouched), 0.01) << "the scripted mouse events changed nothing";
}

} // namespace
