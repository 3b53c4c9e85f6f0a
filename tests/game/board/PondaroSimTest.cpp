#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

// One level per special kind, from a level file of their own (tests/data/board/specials-levels), so
// that the shipped levels can be made again without touching these. What each shows: spawners
// throwing new bubbles, a mega spawner filling an open hole, a hive's countdown and swarm, a trap
// ending the level, a rack bomb blowing after its ticks, a TNT blast of six, a lightning ray, a
// cloud's strike taking shots, a vine growing, an adder's row, rotators both ways, a rammer
// crossing its row.
TEST_F(PondaroSimTest, GoldenReplaysOfOneLevelPerSpecialKind) {
    const fs::path data = fs::path(PONDARO_TEST_DATA) / "board" / "specials-levels";
    const Replay replays[] = {
        {"specials_spawner.txt", "--level 12 --seed 98 --aim 81,109,59,96,146,117,29,74,36,84"},
        {"specials_mega_spawner.txt", "--level 59 --seed 29 --aim 34,126,97,123,148,58,68,130,28,146,87,38"},
        {"specials_hive.txt",
         "--level 21 --seed 42 --aim 106,52,78,71,55,139,71,131,91,88,68,30,105,52,104,37,144,123"},
        {"specials_poacher.txt", "--level 27 --seed 84 --aim 148,128,27,86,141,126,56,108,30,89,36,29"},
        {"specials_rack_bomb.txt", "--level 15 --seed 74 --aim 53,93,78,118,122,130,139,72,64,26,98,71,92,140"},
        {"specials_tnt.txt", "--level 47 --seed 41 --aim 52,37,34,41,92,94,38,90,100,61,115,76"},
        {"specials_lightning.txt", "--level 41 --seed 74 --aim 54,59,100,59,39,81,27,77,76,145,104,31"},
        {"specials_cloud.txt", "--level 31 --seed 2 --aim 42,101,101,39,152,92,53,35,118,49,102,60"},
        {"specials_vine.txt", "--level 23 --seed 8 --aim 124,84,145,109,71,104,152,110,109,82,147,86"},
        {"specials_adder.txt", "--level 35 --seed 9 --aim 133,67,57,124,124,73,38,52,72,149,94,44"},
        {"specials_rotator_right.txt", "--level 39 --seed 6 --aim 30,150,32,148,34,146"},
        {"specials_rotator_left.txt", "--level 43 --seed 6 --aim 30,150,32,148,34,146"},
        {"specials_rammer.txt", "--level 63 --seed 82 --aim 138,91,41,51,37,58,51,57,154,96,113,112,118,50"},
    };
    const fs::path stored = fs::path(PONDARO_TEST_DATA) / "board";
    for (const auto& r : replays) {
        const std::string args = std::string(r.args) + " --data '" + data.string() + "'";
        ASSERT_EQ(run(args), 0) << args << "\n" << read("err.txt");
        std::string got = read("out.txt");
        if (std::getenv("PONDARO_UPDATE_REFERENCE")) std::ofstream(stored / r.file, std::ios::binary) << got;
        EXPECT_EQ(got, slurp(stored / r.file)) << r.file << " (PONDARO_UPDATE_REFERENCE=1 rewrites it)";
    }
}

// A rack the level generator tried for level 95, played by its greedy player (seed 2): on turn 6 a
// bee swarm's shot drops the fruit that sets the level On Fire while the swarm still fires. The
// launcher takes every shot after that, the fire balls first.
TEST_F(PondaroSimTest, TheLauncherGoesOnWhenTheBeesSetTheLevelOnFire) {
    const fs::path data = fs::path(PONDARO_TEST_DATA) / "board" / "specials-levels";
    const std::string args =
        "--check --level 95 --seed 2 --aim 34,62,55,41,111,48,55,27,90 --data '" + data.string() + "'";
    ASSERT_EQ(run(args), 0) << "pondaro-sim " << args << "\n" << read("err.txt");
    const std::string out = read("out.txt");
    EXPECT_NE(out.find("onFireStarted"), std::string::npos) << "the swarm's shot sets the level On Fire";
    for (const char* turn : {"turn 7 aim 55.0 fire_ball", "turn 8 aim 27.0 fire_ball", "turn 9 aim 90.0 ball"})
        EXPECT_NE(out.find(turn), std::string::npos) << turn;
}

// Every shipped level, shot at from pseudo-random aims with a pseudo-random seed: no crash, no
// turn that never comes to rest, no broken rack (--check). Levels with hives get their pictures, or
// the bees would stay home. PONDARO_FUZZ_SEED picks another set of seeds and aims.
TEST_F(PondaroSimTest, RandomSeedsAndAimsOverEveryLevelKeepTheRackWhole) {
    const fs::path art = fs::path(PONDARO_BINARY_DIR) / "assets" / "InGame";
    const bool haveArt = fs::exists(art / "BallAnimation.ani");
    auto levels = nlohmann::json::parse(slurp(fs::path(PONDARO_SOURCE_DIR) / "content/data/levels_1_to_100.json"));
    const char* base = std::getenv("PONDARO_FUZZ_SEED");
    std::mt19937 draw(base ? static_cast<unsigned>(std::strtoul(base, nullptr, 10)) : 2026u);
    constexpr int kShotsPerLevel = 20;
    for (int level = 1; level <= 100; ++level) {
        const auto& def = levels["game_level"][std::to_string(level)];
        bool hive = false;
        for (const auto& row : def["rackData"])
            for (const auto& word : row) hive |= word == "hive_ball";
        std::string aims;
        std::uniform_int_distribution<int> tenths(250, 1550);
        for (int i = 0; i < kShotsPerLevel; ++i)
            aims += (i ? "," : "") + std::to_string(tenths(draw) / 10) + "." + std::to_string(tenths(draw) % 10);
        const std::string args = "--check --level " + std::to_string(level) + " --seed " +
                                 std::to_string(draw() % 100000) + " --aim " + aims +
                                 (hive && haveArt ? " --art '" + art.string() + "'" : "");
        EXPECT_EQ(run(args), 0) << "pondaro-sim " << args << "\n" << read("err.txt");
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
        {"--level 3 --aim 90 --art nowhere", "cannot read nowhere/BallAnimation.ani"},
        {"--level 3 --aim 90 --art", "--art needs a folder"},
        // A file without end is not read until the memory runs out.
        {"--level 3 --aim-file /dev/zero",
         "the aim file /dev/zero is longer than 1048576 bytes: stopped reading there"},
        {"--level 3 --aim 90 --draws board:x", "--draws: \"x\" is not a whole number of draws of board"},
        {"--level 3 --aim 90 --draws meta:3",
         "--draws takes STREAM:COUNT pairs of the streams board, falling, birds and effects"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(run(c.args), 0) << c.args;
        EXPECT_NE(read("err.txt").find(c.message), std::string::npos) << c.args << "\n" << read("err.txt");
        EXPECT_EQ(read("out.txt"), "") << c.args << ": nothing on the output";
    }
}

// The outcome is the level's own end: the bonus round's fruit counted as the result shows them
// (level 1 with these aims ends on 33,860 in the game too), and a level that runs out of bubbles
// is lost, with the reason.
TEST_F(PondaroSimTest, TheOutcomeIsHowTheLevelEnds) {
    const struct {
        const char* args;
        const char* outcome;
    } cases[] = {
        {"--level 1 --seed 3 --aim 90,80,100,67",
         "outcome: won, score 33860 (29610 in play), stars 3, shots left 17, holes 8"},
        {"--level 1 --seed 3 --aim "
         "150,150,150,150,150,150,150,150,150,150,150,150,150,150,150,150,150,150,150,150,150,150",
         "outcome: lost (out of bubbles), score 0, stars 0, shots left 0, holes 4"},
        {"--level 1 --seed 3 --aim 90,80", "outcome: in play, score 0, stars 0, shots left 19, holes 4"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(run(c.args), 0) << c.args << "\n" << read("err.txt");
        const std::string out = read("out.txt");
        EXPECT_NE(out.find(std::string("\n") + c.outcome + ", frames "), std::string::npos)
            << c.args << "\n"
            << out.substr(out.rfind("\n\n"));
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
