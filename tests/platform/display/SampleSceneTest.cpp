#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "backends/sdl/SdlPainter.h"
#include "platform/Script.h"
#include "platform/display/BitmapIO.h"
#include "platform/display/DisplayKit.h"
#include "platform/display/Juggler.h"
#include "platform/display/SampleScene.h"
#include "platform/display/ScriptPlayer.h"
#include "platform/display/TextField.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/Tweener.h"

using namespace platform;

namespace {

// Mean absolute difference per colour channel, 0..255.
double meanDifference(const Bitmap& a, const Bitmap& b) {
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        for (int shift : {16, 8, 0})
            sum += std::abs(int((a.pixels[i] >> shift) & 0xFF) - int((b.pixels[i] >> shift) & 0xFF));
    return sum / (3.0 * double(a.pixels.size()));
}

class SampleSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Juggler::resetForTests();
        Tweener::resetForTests();
    }
    void TearDown() override {
        kit.reset();
        Tweener::resetForTests();
        Juggler::resetForTests();
    }

    // What `pondaro --headless --screen 320x480 --frames 40 --script` with "20 tap 320 830" does.
    void run(uint64_t frames, const std::string& script, ScriptPlayer::WaitCheck waits = nullptr) {
        DisplayKit::Config c;
        c.backend = DisplayKit::Backend::Software;
        c.screenWidth = 320;
        c.screenHeight = 480;
        DisplayKit* ptr = nullptr;
        kit = std::make_unique<DisplayKit>(
            [&ptr, this] {
                scene = SampleScene::create(ptr);
                return scene;
            },
            Rectangle{}, c, loop);
        ptr = kit.get();
        kit->start();
        std::string error;
        auto parsed = Script::parse(script, "sample.txt", &error);
        ASSERT_TRUE(parsed) << error;
        player = std::make_unique<ScriptPlayer>(std::move(*parsed), *kit);
        player->setWaitCheck(std::move(waits));
        player->attach();
        loop.run(frames);
    }

    MainLoop loop{std::make_shared<VirtualClock>()};
    std::unique_ptr<DisplayKit> kit;
    std::unique_ptr<ScriptPlayer> player;
    std::shared_ptr<SampleScene> scene;
};

} // namespace

TEST_F(SampleSceneTest, HeadlessFrameMatchesTheStoredPicture) {
    run(40, "20 tap 320 830\n");
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->taps(), 1);
    EXPECT_EQ(scene->buttonLabel()->text(), "Tapped!");
    const Bitmap& frame = platform::SdlPainter::headlessOf(*kit)->frame();
    const std::string stored = std::string(PONDARO_TEST_DATA) + "/display/sample_scene.png";
    if (std::getenv("PONDARO_UPDATE_REFERENCE")) BitmapIO::savePNG(frame, stored);
    Bitmap reference = BitmapIO::load(stored);
    ASSERT_EQ(frame.width, reference.width);
    ASSERT_EQ(frame.height, reference.height);
    double diff = meanDifference(frame, reference);
    if (diff >= 1.0) {
        std::string out = (std::filesystem::path(::testing::TempDir()) / "sample_scene_actual.png").string();
        BitmapIO::savePNG(frame, out);
        ADD_FAILURE() << "mean channel difference " << diff << "; this run's frame is in " << out;
    }
}

// A wait holds the script's frames: the tap after it comes as many frames later as it waited,
// and the run is that much longer, so the tap still lands inside it.
TEST_F(SampleSceneTest, AWaitHoldsTheScriptAndLengthensTheRun) {
    int looks = 0;
    std::string asked;
    run(30, "5 wait menu ready\n25 tap 320 830\n", [&](const std::string& kind, const std::string& id) {
        asked = kind + " " + id;
        return ++looks >= 20;
    });
    EXPECT_EQ(asked, "menu ready");
    EXPECT_EQ(player->framesWaited(), 19u);
    EXPECT_EQ(scene->taps(), 1) << "the tap at 25 came at frame 44 of a run of 49";
    EXPECT_EQ(loop.frameCount(), 30u + 19u);
    EXPECT_TRUE(player->error().empty()) << player->error();
}

// One that runs out stops the run there with the line, and nothing after it plays.
TEST_F(SampleSceneTest, AWaitThatRunsOutStopsTheRun) {
    run(30, "2 wait dialog never 4\n3 tap 320 830\n", [](const std::string&, const std::string&) { return false; });
    EXPECT_EQ(player->error(), "sample.txt:1: wait dialog never: not shown within 4 frames");
    EXPECT_EQ(scene->taps(), 0);
    EXPECT_LT(loop.frameCount(), 30u) << "stopped at the wait";
    EXPECT_TRUE(player->finished());
}

TEST_F(SampleSceneTest, TapElsewhereChangesNothingAndEachTapOnTheButtonCounts) {
    run(30, "5 tap 40 900\n10 tap 320 830\n20 down 320 830\n21 move 100 100\n22 up 100 100\n25 tap 200 800\n");
    // The drag that ended off the button is no tap.
    EXPECT_EQ(scene->taps(), 2);
    EXPECT_EQ(scene->buttonLabel()->text(), "Tapped 2x");
}

TEST_F(SampleSceneTest, SurvivesALostContextAndDrawsTheSameAgain) {
    run(10, "");
    const Bitmap before = platform::SdlPainter::headlessOf(*kit)->frame();
    kit->stopRendering(); // keep the animations where they are
    kit->simulateContextLoss();
    EXPECT_EQ(scene->atlas()->texture()->pixels(), nullptr);
    loop.turn();
    EXPECT_NE(scene->atlas()->texture()->pixels(), nullptr);
    kit->renderFrame();
    EXPECT_LT(meanDifference(platform::SdlPainter::headlessOf(*kit)->frame(), before), 0.01);
}

namespace {

// Runs the real program; answers its exit status and fills `output` with what it printed.
int runProgram(const std::string& args, std::string& output) {
    const char* bin = std::getenv("PONDARO_BINARY_DIR");
    std::string program = std::string(bin ? bin : PONDARO_BINARY_DIR) + "/pondaro";
    std::string cmd = "'" + program + "' " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    output.clear();
    char buf[512];
    while (p && fgets(buf, sizeof buf, p)) output += buf;
    int rc = p ? pclose(p) : -1;
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

bool programBuilt() {
    const char* bin = std::getenv("PONDARO_BINARY_DIR");
    return access((std::string(bin ? bin : PONDARO_BINARY_DIR) + "/pondaro").c_str(), X_OK) == 0;
}

} // namespace

// The program now runs the game; the sample scene's own picture and tap are checked in process
// above. What stays for the program: its flags reach the run, and a bad script stops it first.
TEST(PondaroProgram, HeadlessRunHonoursItsFlagsAndABadScriptStopsItFirst) {
    if (!programBuilt()) GTEST_SKIP() << "pondaro is not built";
    namespace fs = std::filesystem;
    fs::path dir = fs::path(::testing::TempDir()) / ("pondaro-run-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "tap.txt") << "20 tap 320 830\n";
    std::ofstream(dir / "broken.txt") << "20 tap here\n";
    const std::string common = "--headless --screen 320x480 --frames 200 --os 'Linux test' --seed 7 --data-dir '" +
                               (dir / "data").string() + "' ";
    std::string out;
    // A script that cannot be read stops the run before it starts, naming the file and line.
    EXPECT_EQ(runProgram(common + "--script '" + (dir / "broken.txt").string() + "'", out), 2);
    EXPECT_NE(out.find((dir / "broken.txt").string() + ":1"), std::string::npos) << out;
    EXPECT_EQ(runProgram("--headless --frames 0", out), 2) << out;

    int status = runProgram(common + "--script '" + (dir / "tap.txt").string() + "' --screenshot '" +
                                (dir / "tapped.png").string() + "'",
                            out);
    if (status == 1 && out.find("start-up stopped") != std::string::npos) {
        fs::remove_all(dir);
        GTEST_SKIP() << "the game content is not built yet: " << out;
    }
    ASSERT_EQ(status, 0) << out;
    Bitmap tapped = BitmapIO::load((dir / "tapped.png").string());
    EXPECT_EQ(tapped.width, 320); // --screen
    EXPECT_EQ(tapped.height, 480);
    fs::remove_all(dir);
}
