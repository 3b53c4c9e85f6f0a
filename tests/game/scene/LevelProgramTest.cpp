// The development entry: `pondaro --level 1` (its intro, then Play) with the example script, compared with a stored
// picture (the rack, the launcher and monkey turned to the last aim, the launcher and hopper
// balls, the lowered count); and a level the map does not hold is refused clearly.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "support/ImageCompare.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

class LevelProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(builtProgram("pondaro")) || !fs::exists(builtProgram("assets/InGame/BallAnimation.ani")))
            GTEST_SKIP() << "the program or its built content is not there yet";
        dir = std::make_unique<ScratchDir>("level");
    }

    ProgramRun pondaro(std::vector<std::string> args) {
        std::vector<std::string> all = {"--headless", "--data-dir", (*dir / "data").string()};
        all.insert(all.end(), args.begin(), args.end());
        return runProgram(builtProgram("pondaro"), all);
    }

    std::unique_ptr<ScratchDir> dir;
};

TEST_F(LevelProgramTest, TheFirstLevelPlaysItsExampleShots) {
    fs::path shot = *dir / "level1.png";
    ProgramRun r =
        pondaro({"--seed", "7", "--level", "1", "--script", (sourceDir() / "docs/examples/level1-shots.txt").string(),
                 "--frames", "542", "--screenshot", shot.string()});
    ASSERT_TRUE(r.ok()) << r.describe();
    EXPECT_TRUE(looksLikeStored(shot, testData() / "scene" / "level1_shots.png"));
}

// The level won in four shots: the score bar eased past its stars (lit), the baskets' score texts
// floating over the falling fruit. Two lit stars are few pixels of the whole: the patch measure
// is what catches them unlit.
TEST_F(LevelProgramTest, AWonFirstLevelLightsTheBarsStarsAndFloatsItsScores) {
    fs::path shot = *dir / "star.png";
    ProgramRun r = pondaro({"--offline", "--seed", "3", "--level", "1", "--script",
                            (sourceDir() / "tests/game/flow/scripts/level1_star.script").string(), "--frames", "900",
                            "--screenshot", shot.string()});
    ASSERT_TRUE(r.ok()) << r.describe();
    EXPECT_TRUE(looksLikeStored(shot, testData() / "scene" / "level1_star.png"));
}

TEST_F(LevelProgramTest, ALevelTheMapDoesNotHoldIsRefusedWithItsNumber) {
    ProgramRun r = pondaro({"--level", "4242", "--frames", "300"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--level 4242: no region of the map holds level 4242"), std::string::npos) << r.err;
    ProgramRun bad = pondaro({"--level", "0", "--frames", "10"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--level: \"0\" is not a level number"), std::string::npos) << bad.err;
}

} // namespace
