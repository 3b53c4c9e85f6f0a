// Script cheats played by the program: in cheat mode a `cheat` line runs its code (a level won or
// lost at once, the menus after it opening); with cheat mode off each one is refused on the error
// output and the rest of the script still plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/display/BitmapIO.h"
#include "support/ImageCompare.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

class ScriptCheatProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(builtProgram("pondaro")) || !fs::exists(builtProgram("assets/inGameMenu.vsa")))
            GTEST_SKIP() << "the program or its built content is not there yet";
        dir = std::make_unique<ScratchDir>("cheats");
    }
    // Level 8 from its intro: Play, then the cheat, then a shot of what it led to.
    ProgramRun level8(const std::string& cheat, bool cheatMode, const std::string& name) {
        fs::path script = *dir / (name + ".script");
        std::ofstream(script) << "200 tap 455 789\n320 cheat " << cheat << "\n700 shot "
                              << (*dir / (name + ".png")).string() << "\n";
        return runProgram(builtProgram("pondaro"),
                          {"--headless", "--offline", "--seed", "3", "--level", "8", "--frames", "701", "--data-dir",
                           (*dir / name).string(), "--script", script.string()},
                          std::chrono::seconds(120),
                          {{std::string("PONDARO_CHEAT_MODE=") + (cheatMode ? "true" : "false")}, {}});
    }
    std::unique_ptr<ScratchDir> dir;
};

TEST_F(ScriptCheatProgramTest, InCheatModeTheCodesEndTheLevelAndOpenTheMenusAfterIt) {
    struct Case {
        const char* cheat;
        const char* opens; // the menus it leads to, as cheat mode logs them
    } cases[] = {
        {"won 30000", "GameMain.changeMenu,outroMenu/Outro_page,gamePlay"},
        {"lose 2", "GameMain.changeMenu,ranOutBubblesMenu/ranOutBubbles,gamePlay"},
    };
    // The runs at once: each is a whole program of its own.
    std::vector<std::future<ProgramRun>> runs;
    for (size_t i = 0; i < std::size(cases); ++i)
        runs.push_back(std::async(
            std::launch::async, [this, &cases, i] { return level8(cases[i].cheat, true, "on" + std::to_string(i)); }));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.cheat);
        ProgramRun r = runs[i].get();
        ASSERT_TRUE(r.ok()) << r.describe();
        EXPECT_EQ(r.err.find("refused"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.opens), std::string::npos) << "the menus it opened:\n" << r.err;
    }
}

TEST_F(ScriptCheatProgramTest, ACheatIsRefusedWithCheatModeOffAndThePlayGoesOn) {
    auto wonRun = std::async(std::launch::async, [this] { return level8("win", true, "won"); });
    auto offRun = std::async(std::launch::async, [this] { return level8("win", false, "off"); });
    auto noneRun = std::async(std::launch::async, [this] { return level8("no such code", true, "none"); });
    ProgramRun won = wonRun.get(), off = offRun.get(), none = noneRun.get();
    ASSERT_TRUE(won.ok()) << won.describe();
    ASSERT_TRUE(off.ok()) << off.describe();
    EXPECT_NE(off.err.find(".script:2: cheat \"win\" refused: cheat mode is off"), std::string::npos) << off.err;
    ASSERT_TRUE(none.ok()) << none.describe();
    EXPECT_NE(none.err.find("cheat \"no such code\" refused: no cheat code of that name"), std::string::npos)
        << none.err;

    // Won, the rack is gone from the top of the screen; refused, the level is as it was.
    auto rackOf = [](const platform::Bitmap& b) {
        platform::Bitmap top(b.width, 300);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < b.width; ++x) top.setPixel(x, y, b.pixel(x, y + 120));
        return top;
    };
    auto wonTop = rackOf(platform::BitmapIO::load((*dir / "won.png").string()));
    auto offTop = rackOf(platform::BitmapIO::load((*dir / "off.png").string()));
    auto noneTop = rackOf(platform::BitmapIO::load((*dir / "none.png").string()));
    EXPECT_GT(compareImages(wonTop, offTop).mean, 5) << "the win changed nothing";
    ImageDiff same = compareImages(noneTop, offTop);
    EXPECT_LT(same.worstPatch, 12) << "a refused cheat changed the level: " << same.describe();
}

} // namespace
