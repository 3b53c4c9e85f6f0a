#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Runs the level runner; PONDARO_UPDATE_REFERENCE=1 rewrites the stored replays.
class PondaroSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        tool = fs::path(PONDARO_BINARY_DIR) / "pondaro-sim";
        if (!fs::exists(tool)) GTEST_SKIP() << "pondaro-sim not built";
        // Other checkouts may run the same test at the same time: a folder of this run's own.
        std::random_device entropy;
        dir = fs::path(::testing::TempDir()) /
              ("pondaro-sim-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(entropy()) + "-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    int run(const std::string& args, const std::string& out = "out.txt") {
        const std::string cmd =
            "cd '" + dir.string() + "' && '" + tool.string() + "' " + args + " >" + out + " 2>err.txt";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string read(const std::string& name) const { return slurp(dir / name); }

    fs::path tool, dir;
};

struct Replay {
    const char* file;
    const char* args;
};

TEST_F(PondaroSimTest, GoldenReplaysOfShortLevels) {
    const Replay replays[] = {
        {"level1_seed3.txt", "--level 1 --seed 3 --aim 90,80,100,70,110"},
        {"level2_seed11.txt", "--level 2 --seed 11 --aim 95,60,120,88,35,140,75,105"},
        {"level3_seed5.txt", "--level 3 --seed 5 --aim 90,30,150,90,65,115,90,80,100,90,26,154"},
    };
    const fs::path stored = fs::path(PONDARO_TEST_DATA) / "board";
    for (const auto& r : replays) {
        ASSERT_EQ(run(r.args), 0) << r.args << "\n" << read("err.txt");
        std::string got = read("out.txt");
        if (std::getenv("PONDARO_UPDATE_REFERENCE")) {
            fs::create_directories(stored);
            std::ofstream(stored / r.file, std::ios::binary) << got;
        }
        EXPECT_EQ(got, slurp(stored / r.file)) << r.file << " (PONDARO_UPDATE_REFERENCE=1 rewrites it)";
    }
}

TEST_F(PondaroSimTest, TheSameCommandPrintsTheSameBytes) {
    const std::string args = "--level 5 --seed 7 --aim 90,60,120,85,95,70,110,45,135,100";
    ASSERT_EQ(run(args, "a.txt"), 0) << read("err.txt");
    ASSERT_EQ(run(args, "b.txt"), 0) << read("err.txt");
    EXPECT_FALSE(read("a.txt").empty());
    EXPECT_EQ(read("a.txt"), read("b.txt"));
    ASSERT_EQ(run("--level 5 --seed 8 --aim 90,60,120,85,95,70,110,45,135,100", "c.txt"), 0);
    EXPECT_NE(read("a.txt"), read("c.txt")) << "the seed matters";
}

TEST_F(PondaroSimTest, AnAimFileIsReadLikeTheList) {
    std::ofstream(dir / "aims.txt") << "90\n80, 100\n\n70\n";
    ASSERT_EQ(run("--level 1 --seed 3 --aim-file aims.txt", "file.txt"), 0) << read("err.txt");
    ASSERT_EQ(run("--level 1 --seed 3 --aim 90,80,100,70", "list.txt"), 0);
    EXPECT_EQ(read("file.txt"), read("list.txt"));
}

TEST_F(PondaroSimTest, BadArgumentsAndLevelsAreRefusedClearly) {
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"--aim 90", "--level is missing"},
        {"--level 3", "--aim or --aim-file is missing"},
        {"--level x --aim 90", "--level needs a level number"},
        {"--level 3 --aim 90,10", "the aim 10 is outside 25 to 155 degrees"},
        {"--level 3 --aim 90,abc", "the aim \"abc\" is not a number of degrees"},
        {"--level 3 --aim 90 --aim 80", "give the aims once"},
        {"--level 3 --aim-file missing.txt", "cannot read the aim file missing.txt"},
        {"--level 3 --aim 90 --frobnicate", "unknown argument --frobnicate"},
        {"--level 101 --aim 90", "level 101: no such level in the level file"},
        {"--level 3 --aim 90 --data nowhere", "cannot read nowhere/levels_1_to_100.json"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(run(c.args), 0) << c.args;
        EXPECT_NE(read("err.txt").find(c.message), std::string::npos) << c.args << "\n" << read("err.txt");
        EXPECT_EQ(read("out.txt"), "") << c.args << ": nothing on the output";
    }
}

TEST_F(PondaroSimTest, ADamagedLevelNamesTheLevelAndTheFault) {
    const fs::path data = fs::path(PONDARO_SOURCE_DIR) / "content" / "data";
    fs::create_directories(dir / "data");
    for (const char* f : {"game_hopper.json", "game_setting.json"}) fs::copy_file(data / f, dir / "data" / f);
    std::string levels = slurp(data / "levels_1_to_100.json");
    std::ofstream(dir / "data" / "levels_1_to_100.json")
        << R"({"game_level": {"4": {"name": "LEVEL_4", "numBallsPerRound": 10, "star_values": [3, 2, 1],
              "rackData": [["pink", "pink"]]}}})";
    EXPECT_NE(run("--level 4 --aim 90 --data data"), 0);
    EXPECT_NE(read("err.txt").find("level 4: "), std::string::npos) << read("err.txt");
    std::ofstream(dir / "data" / "levels_1_to_100.json") << levels.substr(0, levels.size() / 2);
    EXPECT_NE(run("--level 4 --aim 90 --data data"), 0);
    EXPECT_NE(read("err.txt").find("is not JSON"), std::string::npos) << read("err.txt");
}

} // namespace
