// The development entry: `pondaro --level 1` (its intro, then Play) with the example script, compared with a stored
// picture (the rack, the launcher and monkey turned to the last aim, the launcher and hopper
// balls, the lowered count); and a level the map does not hold is refused clearly.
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
const fs::path kReference = fs::path(PONDARO_TEST_DATA) / "scene" / "level1_shots.png";

struct ProgramRun {
    int status = -1;
    std::string err;
};

ProgramRun pondaro(const fs::path& dir, const std::string& args) {
    fs::path err = dir / "stderr.txt";
    std::string cmd = "'" + (kBuild / "pondaro").string() + "' --headless --data-dir '" + (dir / "data").string() + "' " +
                      args + " >/dev/null 2>'" + err.string() + "'";
    int raw = std::system(cmd.c_str());
    ProgramRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(err);
    std::stringstream s;
    s << in.rdbuf();
    r.err = s.str();
    return r;
}

class LevelProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kBuild / "pondaro") || !fs::exists(kBuild / "assets/InGame/BallAnimation.ani"))
            GTEST_SKIP() << "the program or its built content is not there yet";
        dir = fs::temp_directory_path() / ("pondaro-level-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    fs::path dir;
};

struct Box {
    int x0, y0, x1, y1;
};

// Pixels whose channels differ by more than 8 from the stored picture; at most one in 200 may,
// and in the box that must match (if any) at most one in 100.
void expectLikeStored(const fs::path& shot, const fs::path& reference, Box strict = {0, 0, 0, 0}) {
    if (std::getenv("PONDARO_UPDATE_REFERENCE")) fs::copy_file(shot, reference, fs::copy_options::overwrite_existing);
    auto got = platform::BitmapIO::load(shot.string());
    auto want = platform::BitmapIO::load(reference.string());
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    long differing = 0, inBox = 0;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x) {
            uint32_t a = got.pixel(x, y), b = want.pixel(x, y);
            for (int s = 0; s < 32; s += 8)
                if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > 8) {
                    ++differing;
                    if (x >= strict.x0 && x < strict.x1 && y >= strict.y0 && y < strict.y1) ++inBox;
                    break;
                }
        }
    EXPECT_LE(differing, long(got.width) * got.height / 200) << "pixels differing from " << reference;
    EXPECT_LE(inBox, long(strict.x1 - strict.x0) * (strict.y1 - strict.y0) / 100)
        << "pixels differing from " << reference << " in (" << strict.x0 << "," << strict.y0 << ")-(" << strict.x1
        << "," << strict.y1 << ")";
}

TEST_F(LevelProgramTest, TheFirstLevelPlaysItsExampleShots) {
    fs::path shot = dir / "level1.png";
    ProgramRun r = pondaro(dir, "--seed 7 --level 1 --script '" + (kSource / "docs/examples/level1-shots.txt").string() +
                             "' --frames 542 --screenshot '" + shot.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    expectLikeStored(shot, kReference);
}

// The level won in four shots: the score bar eased past its stars (lit), the baskets' score texts
// floating over the falling fruit.
TEST_F(LevelProgramTest, AWonFirstLevelLightsTheBarsStarsAndFloatsItsScores) {
    fs::path shot = dir / "star.png";
    ProgramRun r = pondaro(dir, "--offline --seed 3 --level 1 --script '" +
                                    (kSource / "tests/game/flow/scripts/level1_star.script").string() +
                                    "' --frames 900 --screenshot '" + shot.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    // The bar and its stars must match closely: two lit stars are too few pixels for the whole.
    expectLikeStored(shot, fs::path(PONDARO_TEST_DATA) / "scene" / "level1_star.png", {180, 50, 460, 100});
}

TEST_F(LevelProgramTest, ALevelTheMapDoesNotHoldIsRefusedWithItsNumber) {
    ProgramRun r = pondaro(dir, "--level 4242 --frames 300");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--level 4242: no region of the map holds level 4242"), std::string::npos) << r.err;
    ProgramRun bad = pondaro(dir, "--level 0 --frames 10");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--level: \"0\" is not a level number"), std::string::npos) << bad.err;
}

} // namespace
