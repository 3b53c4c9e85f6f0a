#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/definition/LevelCheck.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The sources of the data files; the content step copies them into the application folder.
fs::path dataDir() { return fs::path(PONDARO_SOURCE_DIR) / "content" / "data"; }

const std::set<std::string> kPalette = {"pink", "purple", "orange", "blue"};
// How far a level may measure from its point on the curve, as docs/level-difficulty.md states it:
// greedy shots within a fifth of the target (at least 1.5, and 1 in the first ten levels),
// random-aim wins within 5 points and a fifth of the share.
double greedyTolerance(int level, double target) { return level <= 10 ? 1.0 : std::max(1.5, 0.2 * target); }
double randomTolerance(double target) { return 0.05 + 0.2 * target; }

struct Shipped {
    json levels = json::parse(slurp(dataDir() / "levels_1_to_100.json"));
    json hoppers = json::parse(slurp(dataDir() / "game_hopper.json"));
    const json& level(int n) const { return levels["game_level"][std::to_string(n)]; }
    const json* hopperOf(int n) const {
        auto& h = hoppers["game_hopper"];
        auto it = h.find(level(n)["hopperName"].get<std::string>());
        return it == h.end() ? nullptr : &*it;
    }
};

// Runs the tool with these arguments, no shell between (a checkout path may hold spaces or
// brackets), its output into `out` and its errors into `err` (or nowhere). Its exit status, or -1.
int runTool(const std::vector<std::string>& args, const fs::path& out = "/dev/null",
            const fs::path& err = "/dev/null") {
    std::vector<std::string> argv = {(fs::path(PONDARO_BINARY_DIR) / "pondaro-levelgen").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(127);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int cellsOf(const json& rec) {
    int n = 0;
    for (auto& row : rec["rackData"])
        for (auto& c : row) n += c != "none" && c != "ball";
    return n;
}

// The tool makes every level from scratch, measuring each in the simulator: in a test, the first
// level (kept as it is) and the second (fitted to the curve) must come out as committed.
TEST(LevelGenTest, TheToolReproducesTheCommittedFilesExactly) {
    fs::path tool = fs::path(PONDARO_BINARY_DIR) / "pondaro-levelgen";
    if (!fs::exists(tool)) GTEST_SKIP() << "pondaro-levelgen not built";
    if (!fs::exists(fs::path(PONDARO_BINARY_DIR) / "assets/InGame/BallAnimation.ani"))
        GTEST_SKIP() << "no built content yet";
    fs::path out = fs::path(::testing::TempDir()) / ("pondaro-levelgen-out-" + std::to_string(::getpid()));
    fs::remove_all(out);
    fs::create_directories(out);
    const fs::path kept = out / "kept", again = out / "again";
    ASSERT_EQ(runTool({"--levels", "1,2", "--out", out.string(), "--keep", kept.string()}), 0)
        << "pondaro-levelgen --levels 1,2 --out " << out;
    Shipped s;
    json levels = json::parse(slurp(out / "levels_1_to_100.json")),
         hoppers = json::parse(slurp(out / "game_hopper.json"));
    for (int n : {1, 2}) {
        const json& made = levels["game_level"][std::to_string(n)];
        EXPECT_EQ(made, s.level(n)) << "level " << n << " differs from the generator's output";
        const std::string hopper = made.value("hopperName", "random");
        EXPECT_EQ(hoppers["game_hopper"][hopper], s.hoppers["game_hopper"][hopper]) << "hopper " << hopper;
    }
    // A run that goes on from the kept levels writes the same bytes, in processes of their own or not.
    for (const char* atOnce : {"1", "2"}) {
        fs::create_directories(again);
        ASSERT_EQ(
            runTool({"--levels", "1,2", "--out", again.string(), "--keep", kept.string(), "--level-jobs", atOnce}), 0);
        for (const char* name : {"levels_1_to_100.json", "game_hopper.json"})
            EXPECT_TRUE(slurp(again / name) == slurp(out / name))
                << name << " from the kept levels, " << atOnce << " at once";
        fs::remove_all(again);
    }
    // A damaged kept level stops the run naming it, and nothing is written.
    std::ofstream(kept / "level-2.json") << "{\"number\": 2, \"rack\": [";
    fs::create_directories(again);
    EXPECT_EQ(
        runTool({"--levels", "1,2", "--out", again.string(), "--keep", kept.string()}, "/dev/null", out / "said.txt"),
        1);
    EXPECT_NE(slurp(out / "said.txt").find((kept / "level-2.json").string() + " is not a fitted level 2"),
              std::string::npos)
        << slurp(out / "said.txt");
    EXPECT_FALSE(fs::exists(again / "levels_1_to_100.json"));
    fs::remove_all(out);
    EXPECT_EQ(runTool({"--seed", "x", "--out", out.string()}), 2);
    EXPECT_EQ(runTool({"--levels", "0,300", "--out", out.string()}), 2);
}

// One row of docs/level-difficulty.md.
struct Row {
    int level = 0, shots = 0;
    double greedyTarget = 0, greedyShots = 0;
    int greedyWins = 0, greedyRuns = 0;
    int randomTarget = 0, randomWins = 0, randomRuns = 0;
    double greedyStars = 0, randomStars = -1; // -1: no random-aim win
    std::string text;
};

std::map<int, Row> parseTable(const std::string& text) {
    std::map<int, Row> rows;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        Row r;
        char stars[16] = {0};
        int pct = 0;
        if (std::sscanf(line.c_str(), "| %d | %d | %lf | %lf (%d/%d won) | %d%% | %d/%d (%d%%) | %lf | %15s |",
                        &r.level, &r.shots, &r.greedyTarget, &r.greedyShots, &r.greedyWins, &r.greedyRuns,
                        &r.randomTarget, &r.randomWins, &r.randomRuns, &pct, &r.greedyStars, stars) != 12)
            continue;
        r.randomStars = std::string(stars) == "-" ? -1 : std::atof(stars);
        r.text = line;
        rows[r.level] = r;
    }
    return rows;
}

fs::path tablePath() { return fs::path(PONDARO_SOURCE_DIR) / "docs" / "level-difficulty.md"; }

// The committed levels follow the curve as the table measured them: the greedy player wins
// every level on every seed, its shots rise with the curve, a random-aim player wins less and
// less often, and only some winners reach two and three stars.
TEST(LevelGenTest, TheMeasuredLevelsFollowTheCurve) {
    auto rows = parseTable(slurp(tablePath()));
    ASSERT_EQ(rows.size(), 100u) << "a row for every level in " << tablePath();
    Shipped s;
    double prevTarget = 1;
    for (auto& [n, r] : rows) {
        SCOPED_TRACE("level " + std::to_string(n));
        EXPECT_EQ(r.shots,
                  s.level(n)["numBallsPerRound"].get<int>() + (s.level(n)["numBallsPerRound"].get<int>() + 5) / 10);
        EXPECT_EQ(r.greedyWins, r.greedyRuns) << "the greedy player wins every game";
        EXPECT_LE(std::abs(r.greedyShots - r.greedyTarget), greedyTolerance(n, r.greedyTarget) + 1e-9) << r.text;
        EXPECT_LE(std::abs(r.randomWins / double(r.randomRuns) - r.randomTarget / 100.0),
                  randomTolerance(r.randomTarget / 100.0) + 1e-9)
            << r.text;
        if (n > 1) {
            EXPECT_LE(r.randomTarget / 100.0, prevTarget + 0.1) << "the curve never climbs back far";
        }
        prevTarget = r.randomTarget / 100.0;
    }
    // The first ten levels, which a new player meets: none is won at once, and none is much
    // harder than the one after it.
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(rows[n].text);
        EXPECT_GE(rows[n].greedyShots, 2.5) << "a good player needs a few shots";
        if (n < 10) {
            EXPECT_LE(rows[n].greedyShots, rows[n + 1].greedyShots + 2.0) << "no harder than the next level";
            EXPECT_GE(rows[n].randomWins / double(rows[n].randomRuns) + 0.2,
                      rows[n + 1].randomWins / double(rows[n + 1].randomRuns))
                << "no harder than the next level";
        }
    }
    // Over ten levels at a time the measures keep close to the curve and rise (or fall) with it.
    std::vector<double> randomMeans, greedyMeans;
    for (int first = 1; first <= 91; first += 10) {
        double w = 0, wt = 0, g = 0, gt = 0;
        for (int n = first; n < first + 10; ++n) {
            w += rows[n].randomWins / double(rows[n].randomRuns);
            wt += rows[n].randomTarget / 100.0;
            g += rows[n].greedyShots;
            gt += rows[n].greedyTarget;
        }
        EXPECT_LE(std::abs(w - wt) / 10, 0.1) << "levels " << first << " to " << first + 9;
        EXPECT_LE(std::abs(g - gt) / 10, 1.5) << "levels " << first << " to " << first + 9;
        randomMeans.push_back(w / 10);
        greedyMeans.push_back(g / 10);
    }
    EXPECT_GT(randomMeans.front(), randomMeans.back() + 0.3) << "random aims win far less in the last levels";
    EXPECT_LT(greedyMeans.front() + 5, greedyMeans.back()) << "the last levels take more good shots";
    // Stars: a random-aim win is not always two or three stars, a greedy one mostly is.
    double randomStars = 0, greedyStars = 0;
    int counted = 0;
    for (int n = 10; n <= 100; ++n) {
        greedyStars += rows[n].greedyStars;
        if (rows[n].randomStars >= 0) {
            randomStars += rows[n].randomStars;
            ++counted;
        }
    }
    EXPECT_LT(randomStars / counted, 2.0);
    EXPECT_GT(greedyStars / 91, randomStars / counted + 0.4);
}

// The table is what the committed levels measure now: a few rows played again.
TEST(LevelGenTest, TheTableIsWhatTheLevelsMeasure) {
    fs::path tool = fs::path(PONDARO_BINARY_DIR) / "pondaro-levelgen";
    if (!fs::exists(tool)) GTEST_SKIP() << "pondaro-levelgen not built";
    if (!fs::exists(fs::path(PONDARO_BINARY_DIR) / "assets/InGame/BallAnimation.ani"))
        GTEST_SKIP() << "no built content yet";
    auto rows = parseTable(slurp(tablePath()));
    fs::path out = fs::path(::testing::TempDir()) / ("pondaro-levelgen-measure-" + std::to_string(::getpid()) + ".txt");
    ASSERT_EQ(runTool({"--measure", "3,37,88", "--data", dataDir().string()}, out), 0)
        << "pondaro-levelgen --measure 3,37,88";
    auto measured = parseTable(slurp(out));
    fs::remove(out);
    ASSERT_EQ(measured.size(), 3u);
    for (auto& [n, r] : measured) EXPECT_EQ(r.text, rows[n].text);
}

// A greedy game still in play after 300 turns stops there and counts as lost, and the tool says
// which: a level no shot can win (a pink rack with no hole open, a hopper of blue shots only) with
// more shots than the limit. The random-aim games run out of shots and are lost.
TEST(LevelGenTest, AGameOfEitherPlayerStopsAtTheTurnLimitAndSaysSo) {
    fs::path tool = fs::path(PONDARO_BINARY_DIR) / "pondaro-levelgen";
    if (!fs::exists(tool)) GTEST_SKIP() << "pondaro-levelgen not built";
    if (!fs::exists(fs::path(PONDARO_BINARY_DIR) / "assets/InGame/BallAnimation.ani"))
        GTEST_SKIP() << "no built content yet";
    const fs::path dir = fs::path(::testing::TempDir()) / ("pondaro-levelgen-endless-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(dataDir() / "game_setting.json", dir / "game_setting.json");
    json level = Shipped().level(2);
    level["numBallsPerRound"] = 400;
    level["numBirds"] = 0;
    level["hopperName"] = "blue_only";
    level["rackData"] =
        json::array({json(std::vector<std::string>(11, "pink")), json(std::vector<std::string>(11, "pink"))});
    std::ofstream(dir / "levels_1_to_100.json") << json{{"game_level", {{"2", level}}}}.dump();
    std::ofstream(dir / "game_hopper.json")
        << json{{"game_hopper",
                 {{"blue_only",
                   {{"name", "blue_only"},
                    {"ballCount", 1},
                    {"hopperMode", "Ordered"},
                    {"loop", true},
                    {"ballList", json::array({{{"color", "blue"}, {"type", "ball"}}})}}}}}}
               .dump();
    ASSERT_EQ(runTool({"--measure", "2", "--data", dir.string()}, dir / "out.txt", dir / "err.txt"), 0)
        << slurp(dir / "err.txt");
    auto rows = parseTable(slurp(dir / "out.txt"));
    ASSERT_EQ(rows.count(2), 1u) << slurp(dir / "out.txt");
    EXPECT_EQ(rows[2].greedyWins, 0);
    EXPECT_EQ(rows[2].greedyRuns, 4);
    EXPECT_EQ(rows[2].randomWins, 0);
    const std::string said = slurp(dir / "err.txt");
    for (int seed = 1; seed <= 4; ++seed)
        EXPECT_NE(said.find("pondaro-levelgen: level 2, greedy game seed " + std::to_string(seed) +
                            ": still in play after 300 turns with 140 shots left; counted as lost\n"),
                  std::string::npos)
            << said;
    // The random-aim player is held to the same limit (its games are seeded from 101).
    EXPECT_NE(said.find("pondaro-levelgen: level 2, random-aim game seed 101: still in play after 300 turns"),
              std::string::npos)
        << said;
    fs::remove_all(dir);
}

TEST(LevelGenTest, EveryLevelLoadsAndValidates) {
    Shipped s;
    ASSERT_EQ(s.levels["game_level"].size(), 100u);
    for (int n = 1; n <= 100; ++n) ASSERT_TRUE(s.levels["game_level"].contains(std::to_string(n))) << n;
    EXPECT_EQ(pondaro::LevelCheck::checkFiles(s.levels, s.hoppers), std::vector<std::string>{});
}

// Every bubble hangs from the top row through its neighbours, and the level starts below the win.
TEST(LevelGenTest, RacksHangFromTheTopRowWithAtMostSevenHoles) {
    Shipped s;
    for (int n = 1; n <= 100; ++n) {
        const json& rack = s.level(n)["rackData"];
        int rows = static_cast<int>(rack.size());
        auto filled = [&](int c, int r) {
            if (r < 0 || r >= rows || c < 0 || c > 10) return false;
            std::string w = rack[r][c];
            return w != "none" && w != "ball";
        };
        int holes = 0;
        for (auto& c : rack[0]) holes += c == "none" || c == "ball";
        EXPECT_LE(holes, 7) << "level " << n;
        std::set<std::pair<int, int>> held;
        std::deque<std::pair<int, int>> todo;
        for (int c = 0; c < 11; ++c)
            if (filled(c, 0)) todo.emplace_back(c, 0), held.emplace(c, 0);
        while (!todo.empty()) {
            auto [c, r] = todo.front();
            todo.pop_front();
            int odd = r % 2;
            int around[6][2] = {{c - 1 + odd, r - 1}, {c + odd, r - 1},     {c - 1, r},
                                {c + 1, r},           {c - 1 + odd, r + 1}, {c + odd, r + 1}};
            for (auto& a : around)
                if (filled(a[0], a[1]) && held.emplace(a[0], a[1]).second) todo.emplace_back(a[0], a[1]);
        }
        EXPECT_EQ(static_cast<int>(held.size()), cellsOf(s.level(n))) << "level " << n << " has loose bubbles";
    }
}

TEST(LevelGenTest, HoppersFeedEveryRackColourAndLoopingOnesAreNeverEmpty) {
    Shipped s;
    for (auto& [name, h] : s.hoppers["game_hopper"].items())
        if (h["loop"].get<bool>()) {
            EXPECT_FALSE(h["ballList"].empty()) << name;
        }
    for (int n = 1; n <= 100; ++n) {
        const json& rec = s.level(n);
        const json* h = s.hopperOf(n);
        ASSERT_TRUE(h || rec["hopperName"] == "random") << "level " << n << " names a hopper that is not there";
        std::set<std::string> fed;
        bool drawn = !h; // the fallback hopper draws every colour of the level
        if (h) {
            int shots = rec["numBallsPerRound"];
            if (!(*h)["loop"].get<bool>() && static_cast<int>((*h)["ballList"].size()) < shots) drawn = true;
            for (auto& e : (*h)["ballList"]) {
                if ((e["type"] == "ball" || e["type"] == "random") && e["color"] == "none") drawn = true;
                if (e["type"] == "ball") fed.insert(e["color"].get<std::string>());
            }
        }
        for (auto& row : rec["rackData"])
            for (auto& c : row)
                if (kPalette.count(c)) {
                    EXPECT_TRUE(drawn || fed.count(c)) << "level " << n << ": no " << c << " shot";
                }
    }
}

// Winning earns the first star on every level; how hard the levels are is measured (the curve
// and its table above), no longer guessed from bubbles per shot.
TEST(LevelGenTest, WinningEarnsTheFirstStarAndTheStarsAscend) {
    Shipped s;
    for (int n = 1; n <= 100; ++n) {
        const json& st = s.level(n)["star_values"];
        EXPECT_LE(st[0].get<int>(), 25000) << "level " << n << ": winning must earn the first star";
        EXPECT_LT(st[0].get<int>(), st[1].get<int>()) << "level " << n;
        EXPECT_LT(st[1].get<int>(), st[2].get<int>()) << "level " << n;
    }
}

// A special kind first shows up alone, in a level the curve keeps easier than its place: it aims
// at least as easy as the last level before it that brought nothing new, and measures so.
TEST(LevelGenTest, SpecialsArriveOneAtATimeInEasyLevels) {
    Shipped s;
    auto rows = parseTable(slurp(tablePath()));
    std::set<std::string> seen;
    std::map<std::string, int> firstLevel;
    int lastPlainTarget = 100;
    for (int n = 1; n <= 100; ++n) {
        std::set<std::string> kinds;
        for (auto& row : s.level(n)["rackData"])
            for (auto& c : row)
                if (!kPalette.count(c) && c != "none" && c != "ball" && c != "random") kinds.insert(c);
        if (const json* h = s.hopperOf(n))
            for (auto& e : (*h)["ballList"])
                if (e["type"] != "ball") kinds.insert("hopper:" + e["type"].get<std::string>());
        std::vector<std::string> fresh;
        for (auto& k : kinds)
            if (!seen.count(k)) fresh.push_back(k);
        EXPECT_LE(fresh.size(), 1u) << "level " << n;
        if (!fresh.empty()) {
            firstLevel[fresh[0]] = n;
            if (n > 1 && rows.count(n)) {
                EXPECT_GE(rows[n].randomTarget, lastPlainTarget) << fresh[0] << " arrives in level " << n;
                EXPECT_GE(rows[n].randomWins / double(rows[n].randomRuns),
                          rows[n].randomTarget / 100.0 - randomTolerance(rows[n].randomTarget / 100.0))
                    << fresh[0] << " arrives in level " << n;
            }
        } else if (rows.count(n)) {
            lastPlainTarget = rows[n].randomTarget;
        }
        seen.insert(kinds.begin(), kinds.end());
    }
    EXPECT_GE(firstLevel.size(), 16u) << "most kinds of the vocabulary are used";
}

// The map built from the region table up to "levelTotalNum" holds exactly the levels of the file:
// a region holding a level above the limit is cut with every region after it.
TEST(LevelGenTest, RegionTableAndLevelLimitAgreeWithTheLevels) {
    fs::path regions = dataDir() / "region_levels.json", settings = dataDir() / "game_setting.json";
    if (!fs::exists(regions) || !fs::exists(settings)) GTEST_SKIP() << "no region table or settings yet";
    Shipped s;
    json table = json::parse(slurp(regions), nullptr, true, true);
    json game = json::parse(slurp(settings), nullptr, true, true);
    int limit = game.value("levelTotalNum", 89);
    std::map<int, const json*> byNumber;
    for (auto& [region, entry] : table.items()) byNumber[std::stoi(region)] = &entry;
    std::set<int> onMap;
    for (auto& [region, entry] : byNumber) {
        std::set<int> levels;
        bool cut = false;
        for (auto& [key, level] : entry->items()) {
            if (key == "nameKey") continue;
            EXPECT_EQ(level["nameKey"], "LEVEL_" + key);
            int n = std::stoi(key);
            cut = cut || n > limit;
            levels.insert(n);
        }
        if (cut) break;
        onMap.insert(levels.begin(), levels.end());
    }
    std::set<int> all;
    for (int n = 1; n <= 100; ++n) all.insert(n);
    EXPECT_EQ(limit, 100);
    EXPECT_EQ(onMap, all) << "the map offers exactly levels 1 to 100";
}

TEST(LevelGenTest, DamagedFileGivesAnErrorNamingTheLevel) {
    Shipped s;
    s.levels["game_level"]["37"]["rackData"][2].erase(0);
    s.levels["game_level"]["64"]["star_values"] = {30000, 20000, 40000};
    EXPECT_EQ(pondaro::LevelCheck::checkFiles(s.levels, s.hoppers),
              (std::vector<std::string>{"level 37: row 2 has 10 cells, not 11",
                                        "level 64: \"star_values\" [30000,20000,40000] are not ascending"}));
    EXPECT_EQ(pondaro::LevelCheck::checkFiles(json::array(), s.hoppers),
              (std::vector<std::string>{"the level file has no \"game_level\" object"}));
}

} // namespace
