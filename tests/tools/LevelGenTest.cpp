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
// brackets), its output and its errors nowhere. Its exit status, or -1.
int runTool(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {(fs::path(PONDARO_BINARY_DIR) / "pondaro-levelgen").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0) ::_exit(127);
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

TEST(LevelGenTest, TheToolReproducesTheCommittedFilesExactly) {
    fs::path tool = fs::path(PONDARO_BINARY_DIR) / "pondaro-levelgen";
    if (!fs::exists(tool)) GTEST_SKIP() << "pondaro-levelgen not built";
    fs::path out = fs::path(::testing::TempDir()) / ("pondaro-levelgen-out-" + std::to_string(::getpid()));
    fs::remove_all(out);
    ASSERT_EQ(runTool({"--out", out.string()}), 0) << "pondaro-levelgen --out " << out;
    for (const char* name : {"levels_1_to_100.json", "game_hopper.json"})
        EXPECT_TRUE(slurp(out / name) == slurp(dataDir() / name)) << name << " differs from the generator's output";
    fs::remove_all(out);
    EXPECT_NE(runTool({"--seed", "x", "--out", out.string()}), 0);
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

TEST(LevelGenTest, StarsAndDifficultyRiseSmoothly) {
    Shipped s;
    auto ratio = [&](int n) { return cellsOf(s.level(n)) / double(s.level(n)["numBallsPerRound"].get<int>()); };
    double early = 0, late = 0;
    for (int n = 1; n <= 100; ++n) {
        const json& st = s.level(n)["star_values"];
        EXPECT_LE(st[0].get<int>(), 25000) << "level " << n << ": winning must earn the first star";
        if (n > 1) {
            int rows = static_cast<int>(s.level(n)["rackData"].size());
            int before = static_cast<int>(s.level(n - 1)["rackData"].size());
            EXPECT_LE(rows, before + 2) << "level " << n;
            EXPECT_LE(ratio(n), ratio(n - 1) + 0.6) << "level " << n;
        }
        if (n <= 20) early += ratio(n);
        if (n > 80) late += ratio(n);
    }
    EXPECT_GT(late / 20, early / 20 + 0.3) << "later levels give fewer shots per bubble";
}

// A special kind first shows up alone, in a level easier than the one before it.
TEST(LevelGenTest, SpecialsArriveOneAtATimeInEasyLevels) {
    Shipped s;
    std::set<std::string> seen;
    std::map<std::string, int> firstLevel;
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
            if (n > 1) {
                double here = cellsOf(s.level(n)) / double(s.level(n)["numBallsPerRound"].get<int>());
                double before = cellsOf(s.level(n - 1)) / double(s.level(n - 1)["numBallsPerRound"].get<int>());
                EXPECT_LE(here, before) << fresh[0] << " arrives in level " << n;
            }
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
