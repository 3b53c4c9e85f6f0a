// pondaro-levelgen: writes the 100 levels and their hoppers, each level fitted to a difficulty
// curve that rises gently from level 1 to 100, measured with the simulator. The output is
// committed under content/data and the measured table under docs; running the tool again
// reproduces both byte for byte.
//
//     pondaro-levelgen --out DIR [--table FILE] [--seed N] [--levels LIST] [--jobs N] [--level-jobs N] [--keep DIR]
//     pondaro-levelgen --measure LIST [--data DIR] [--jobs N]
//
// --levels makes only those levels (the level file then holds them alone); --measure prints the
// table rows of the levels of a data folder as they play now. --jobs is the number of game
// processes at once for each level (4), --level-jobs the number of levels fitted at once (1); the
// output does not depend on either. --keep DIR keeps each fitted level there and takes the ones
// found there, so that a cut run goes on (the same tool and seed only). LEVELGEN_DEBUG=1 in the environment prints
// every rack tried.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include <nlohmann/json.hpp>

#include "Difficulty.h"
#include "LevelSim.h"
#include "game/definition/LevelCheck.h"
#include "platform/AtomicFile.h"
#include "platform/RandomStream.h"

namespace {

using nlohmann::ordered_json;

constexpr int LEVELS = 100;
constexpr int COLS = 11;
constexpr int WIN_BONUS = 25000;
constexpr uint64_t DEFAULT_SEED = 20261231;
const std::array<std::string, 4> COLORS = {"pink", "purple", "orange", "blue"};

// Rack specials and the level that first shows each; that level is kept easy.
struct Special {
    const char* word;
    int firstLevel;
};
const std::vector<Special> RACK_SPECIALS = {
    {"coin_ball", 6},           {"steel_ball", 9},
    {"spawner_ball", 12},       {"rackbomb_ball", 15},
    {"hive_ball", 19},          {"vineroot_ball", 23},
    {"poacher_ball", 27},       {"cloud_ball", 31},
    {"adder_ball", 35},         {"rotator_one_r_ball", 39},
    {"rotator_one_l_ball", 43}, {"tnt_ball", 47},
    {"spoiled_ball", 51},       {"coconut", 55},
    {"mega_spawner_ball", 59},  {"rowRammer_ball", 63},
};
// Hopper specials (shots the player gets) and their first level.
const std::vector<Special> HOPPER_SPECIALS = {
    {"fire_ball", 8}, {"coconut", 17}, {"steel_ball", 25}, {"paint_ball", 33}, {"lightning_ball", 41},
};

int introducedAt(int level) {
    int n = 0;
    for (auto& s : RACK_SPECIALS) n += s.firstLevel == level;
    for (auto& s : HOPPER_SPECIALS) n += s.firstLevel == level;
    return n;
}

struct Level {
    int number = 0;
    std::vector<std::vector<std::string>> rack;
    int shots = 0;
    int birds = 0;
    std::array<int, 3> stars{};
    std::string hopperName;
    ordered_json hopper; // null: the level uses the shared "random" hopper
    std::vector<std::string> powerUps;
    std::string hazardChance;
};

class Generator {
public:
    explicit Generator(uint64_t seed) : seed_(seed) {}

    // Level n with its rack shaped by `rack` (0 easy .. 1 hard: depth and how much a colour
    // clusters) and `openHoles` more top-row cells open at the start. Its specials, birds and
    // hopper follow the level number; `variation` draws another rack of the same kind. The same
    // arguments make the same level.
    Level make(int n, double rack, int openHoles = 0, int variation = 0) {
        platform::RandomStream rng(seed_,
                                   "level" + std::to_string(n) + (variation ? "/" + std::to_string(variation) : ""));
        Level lv;
        lv.number = n;
        double d = (n - 1) / double(LEVELS - 1); // 0 .. 1
        bool intro = introducedAt(n) > 0;

        int colors = n <= 3 ? 3 : 4;
        int rows = 4 + static_cast<int>(std::lround(rack * 9));
        if (intro) rows = std::max(4, rows - 1);
        // Cluster chance: big same-colour groups early, a finer mix later.
        double cluster = 0.72 - 0.3 * rack;
        int holes = n <= 5 ? 4 : (n <= 20 ? 3 : (n <= 50 ? 2 : 1));
        if (intro) holes = holes + 1;
        holes = std::clamp(holes + openHoles, 1, 7);

        // Row widths shrink from the bottom on deeper racks; each row lies within the one above,
        // so every bubble hangs from the top row.
        std::vector<std::pair<int, int>> span(rows, {0, COLS - 1});
        for (int r = 1; r < rows; ++r) {
            span[r] = span[r - 1];
            if (r >= rows - 2 && rows > 5 && rng.nextDouble() < 0.5) {
                if (rng.nextBool())
                    span[r].first = std::min(span[r].first + 1, 4);
                else
                    span[r].second = std::max(span[r].second - 1, 6);
            }
        }
        lv.rack.assign(rows, std::vector<std::string>(COLS, "none"));
        for (int r = 0; r < rows; ++r)
            for (int c = span[r].first; c <= span[r].second; ++c) {
                std::string color;
                if (c > span[r].first && rng.nextDouble() < cluster)
                    color = lv.rack[r][c - 1];
                else if (r > 0 && lv.rack[r - 1][c] != "none" && rng.nextDouble() < cluster * 0.8)
                    color = lv.rack[r - 1][c];
                if (color.empty() || color == "none" || color == "ball")
                    color = COLORS[static_cast<size_t>(rng.nextInt(0, colors))];
                lv.rack[r][c] = color;
            }
        // Opened top-row cells, spread out.
        std::vector<int> cols(COLS);
        for (int c = 0; c < COLS; ++c) cols[c] = c;
        for (int i = COLS - 1; i > 0; --i) std::swap(cols[i], cols[static_cast<size_t>(rng.nextInt(0, i + 1))]);
        for (int i = 0; i < holes; ++i) lv.rack[0][cols[i]] = "ball";
        // A few random-colour cells deeper in.
        if (n > 10)
            for (int r = 1; r < rows; ++r)
                for (int c = 0; c < COLS; ++c)
                    if (lv.rack[r][c] != "none" && rng.nextDouble() < 0.04) lv.rack[r][c] = "random";

        // Specials: the new kind alone (once) on its first level, then a growing mix.
        std::vector<std::string> kinds;
        int specialsPlaced = 0;
        for (auto& s : RACK_SPECIALS) {
            if (s.firstLevel == n) kinds = {s.word};
        }
        bool introLevel = !kinds.empty();
        if (!introLevel) {
            std::vector<std::string> known;
            for (auto& s : RACK_SPECIALS)
                if (s.firstLevel < n) known.push_back(s.word);
            int want = known.empty() ? 0 : std::min<int>(static_cast<int>(known.size()), 1 + static_cast<int>(d * 3));
            for (int i = 0; i < want; ++i) {
                // Recent kinds come up more often; the older ones keep returning.
                size_t recent = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(known.size()), 4));
                size_t pick = rng.nextBool()
                                  ? known.size() - 1 - static_cast<size_t>(rng.nextInt(0, static_cast<int64_t>(recent)))
                                  : static_cast<size_t>(rng.nextInt(0, static_cast<int64_t>(known.size())));
                if (std::find(kinds.begin(), kinds.end(), known[pick]) == kinds.end()) kinds.push_back(known[pick]);
            }
        }
        for (const auto& kind : kinds) {
            int count = introLevel ? 1 : 1 + static_cast<int>(rng.nextInt(0, 1 + static_cast<int>(d * 2)));
            specialsPlaced += place(lv, kind, count, rng);
        }

        // Shots and stars of the first level, which the curve starts from; every later level has
        // them fitted to the curve once it has been measured.
        int cells = 0;
        for (auto& row : lv.rack)
            for (auto& c : row) cells += c != "none" && c != "ball";
        double perShot = 2.1 + 1.3 * d;
        lv.shots = static_cast<int>(std::lround(cells / perShot)) + 3 * specialsPlaced + (intro ? 4 : 0);
        lv.shots = std::clamp(lv.shots, 15, 60);

        lv.birds = n < 4 ? 0 : (n < 14 ? 1 : (n < 30 ? 2 : 3));
        // The win bonus alone earns the first star; the others ask for drops into the baskets.
        int s2 = WIN_BONUS + roundTo(cells * (40 + 60 * d), 500);
        int s3 = s2 + roundTo(cells * (60 + 90 * d), 500);
        lv.stars = {WIN_BONUS, std::max(s2, WIN_BONUS + 1000), std::max(s3, std::max(s2, WIN_BONUS + 1000) + 1500)};

        makeHopper(lv, rng, d);
        lv.powerUps = {"powerup_undo_shot", "powerup_extra_balls", "powerup_precision_guide"};
        if (n >= 12) lv.powerUps.push_back("powerup_scroll_peak");
        lv.hazardChance = n >= 59 ? "10.0" : "0.0";
        return lv;
    }

private:
    static int roundTo(double v, int step) { return static_cast<int>(std::lround(v / step)) * step; }

    // Puts up to `count` specials on coloured cells below the top row, away from the walls and
    // from each other.
    static int place(Level& lv, const std::string& kind, int count, platform::RandomStream& rng) {
        int rows = static_cast<int>(lv.rack.size());
        int placed = 0;
        for (int attempt = 0; attempt < 200 && placed < count; ++attempt) {
            int r = static_cast<int>(rng.nextInt(1, std::max(2, rows - 1)));
            int c = static_cast<int>(rng.nextInt(1, COLS - 1));
            std::string& cell = lv.rack[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (std::find(COLORS.begin(), COLORS.end(), cell) == COLORS.end()) continue;
            bool crowded = false;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    int rr = r + dr, cc = c + dc;
                    if (rr < 0 || rr >= rows || cc < 0 || cc >= COLS || (dr == 0 && dc == 0)) continue;
                    const std::string& w = lv.rack[static_cast<size_t>(rr)][static_cast<size_t>(cc)];
                    if (w != "none" && w != "ball" && w != "random" &&
                        std::find(COLORS.begin(), COLORS.end(), w) == COLORS.end())
                        crowded = true;
                }
            if (crowded) continue;
            cell = kind;
            ++placed;
        }
        return placed;
    }

    void makeHopper(Level& lv, platform::RandomStream& rng, double d) {
        int n = lv.number;
        std::vector<std::string> specials;
        bool introHopper = false;
        for (auto& s : HOPPER_SPECIALS) {
            if (s.firstLevel == n) {
                specials = {s.word};
                introHopper = true;
            }
        }
        if (!introHopper)
            for (auto& s : HOPPER_SPECIALS)
                if (s.firstLevel < n && rng.nextDouble() < 0.25 + 0.25 * d) specials.push_back(s.word);

        if (n == 1) {
            // The first level: a fixed order that matches the rack's groups, then random shots.
            std::vector<std::string> seen;
            for (auto& row : lv.rack)
                for (auto& c : row)
                    if (std::find(COLORS.begin(), COLORS.end(), c) != COLORS.end() &&
                        std::find(seen.begin(), seen.end(), c) == seen.end())
                        seen.push_back(c);
            ordered_json list = ordered_json::array();
            for (int i = 0; i < 10; ++i)
                list.push_back({{"color", seen[static_cast<size_t>(i) % seen.size()]}, {"type", "ball"}});
            lv.hopperName = std::to_string(n) + "_Hopper";
            lv.hopper = hopperRecord(lv.hopperName, list, false);
            return;
        }
        if (specials.empty() && n % 5 != 0) {
            lv.hopperName = "random";
            return;
        }
        ordered_json list = ordered_json::array();
        int length = 8 + static_cast<int>(rng.nextInt(0, 5));
        bool explicitColors = n % 5 == 0;
        int colorIndex = static_cast<int>(rng.nextInt(0, 4));
        for (int i = 0; i < length; ++i) {
            std::string color = "none";
            if (explicitColors) color = COLORS[static_cast<size_t>(colorIndex++ % 4)];
            list.push_back({{"color", color}, {"type", "ball"}});
        }
        // Specials sit late in the loop, so the player first sees plain shots.
        if (specials.size() > 3) specials.resize(3);
        for (size_t i = 0; i < specials.size(); ++i) {
            size_t at = static_cast<size_t>(length - 1 - static_cast<int>(i) * 2);
            list[at] = {{"color", "none"}, {"type", specials[i]}};
        }
        // A loop of set colours keeps every colour the rack may hold, or the level could not be won.
        if (explicitColors)
            for (const auto& colour : COLORS) {
                bool fed = false;
                for (const auto& e : list) fed = fed || (e["type"] == "ball" && e["color"] == colour);
                if (!fed) list.push_back({{"color", colour}, {"type", "ball"}});
            }
        lv.hopperName = std::to_string(n) + "_Hopper";
        lv.hopper = hopperRecord(lv.hopperName, list, true);
    }

    static ordered_json hopperRecord(const std::string& name, const ordered_json& list, bool loop) {
        ordered_json h;
        h["name"] = name;
        h["ballCount"] = list.size();
        h["hopperMode"] = "Ordered";
        h["loop"] = loop;
        h["ballList"] = list;
        return h;
    }

    uint64_t seed_;
};

// One level record per block with a rack row on each line, so a change reads well in review.
std::string writeLevels(const std::vector<Level>& levels) {
    std::string out = "{\n  \"game_level\": {\n";
    for (size_t i = 0; i < levels.size(); ++i) {
        const Level& lv = levels[i];
        ordered_json buys = ordered_json::array();
        for (auto& p : lv.powerUps) buys.push_back(ordered_json::array({p, true, true}));
        out += "    \"" + std::to_string(lv.number) + "\": {\n";
        out += "      \"name\": \"LEVEL_" + std::to_string(lv.number) + "\",\n";
        out += "      \"numBallsPerRound\": " + std::to_string(lv.shots) + ",\n";
        out += "      \"numBirds\": " + std::to_string(lv.birds) + ",\n";
        out += "      \"star_values\": " + ordered_json(lv.stars).dump() + ",\n";
        out += "      \"hopperName\": \"" + lv.hopperName + "\",\n";
        out += "      \"availableImpulseBuys\": " + buys.dump() + ",\n";
        out += "      \"hazardSpawnerChance\": \"" + lv.hazardChance + "\",\n";
        out += "      \"hazardSpawnerLoot\": \"defaultHazardSpawnerLoot\",\n";
        out += "      \"bgPath\": \"level_bg_" + std::to_string((lv.number - 1) / 12 + 1) + "\",\n";
        out += "      \"startup_script\": \"\",\n";
        out += "      \"rackData\": [\n";
        for (size_t r = 0; r < lv.rack.size(); ++r)
            out += "        " + ordered_json(lv.rack[r]).dump() + (r + 1 < lv.rack.size() ? ",\n" : "\n");
        out += "      ]\n    }" + std::string(i + 1 < levels.size() ? ",\n" : "\n");
    }
    out += "  }\n}\n";
    return out;
}

std::string writeHoppers(const std::vector<Level>& levels) {
    ordered_json all = ordered_json::object();
    all["random"] = {{"name", "random"},
                     {"ballCount", 1},
                     {"hopperMode", "Ordered"},
                     {"loop", true},
                     {"ballList", ordered_json::array({{{"color", "none"}, {"type", "ball"}}})}};
    for (const Level& lv : levels)
        if (!lv.hopper.is_null()) all[lv.hopperName] = lv.hopper;
    std::string out = "{\n  \"game_hopper\": {\n";
    size_t i = 0;
    for (auto& [name, h] : all.items()) {
        out += "    \"" + name + "\": {\n";
        out += "      \"name\": " + h["name"].dump() + ",\n";
        out += "      \"ballCount\": " + h["ballCount"].dump() + ",\n";
        out += "      \"hopperMode\": " + h["hopperMode"].dump() + ",\n";
        out += "      \"loop\": " + h["loop"].dump() + ",\n";
        out += "      \"ballList\": [\n";
        for (size_t k = 0; k < h["ballList"].size(); ++k)
            out += "        " + h["ballList"][k].dump() + (k + 1 < h["ballList"].size() ? ",\n" : "\n");
        out += "      ]\n    }" + std::string(++i < all.size() ? ",\n" : "\n");
    }
    out += "  }\n}\n";
    return out;
}

// A level can be won only when every colour on its rack also comes out of its hopper: a shot of
// a drawn colour covers them all, a looping list must hold each one.
std::string winnable(const Level& lv) {
    const ordered_json* list = lv.hopper.is_null() ? nullptr : &lv.hopper["ballList"];
    bool drawn = !list || (!lv.hopper["loop"].get<bool>() && static_cast<int>(list->size()) < lv.shots);
    std::set<std::string> fed;
    if (list)
        for (const auto& e : *list) {
            if ((e["type"] == "ball" || e["type"] == "random") && e["color"] == "none") drawn = true;
            if (e["type"] == "ball") fed.insert(e["color"].get<std::string>());
        }
    if (drawn) return {};
    for (const auto& row : lv.rack)
        for (const auto& c : row)
            if (std::find(COLORS.begin(), COLORS.end(), c) != COLORS.end() && !fed.count(c))
                return "level " + std::to_string(lv.number) + ": the hopper never gives " + c;
    return {};
}

// ---------------------------------------------------------------------------------------------
// The curve

// What level n should measure: the shots a greedy player needs (4 on level 1, rising evenly to 17
// on level 100) and how often a player who aims at random wins (about level 1's 15 of 24 at the
// start, falling to one in seventeen). A level that brings a new kind of bubble aims at an easier point, that
// of six levels before it, so the player meets the new thing in a gentle level.
struct Target {
    double greedyShots;
    double randomWins;
};

Target target(int n) {
    const int at = introducedAt(n) > 0 ? std::max(1, n - 6) : n;
    const double t = (at - 1) / double(LEVELS - 1);
    return {4 + 13 * t, 0.03 + 0.55 * std::exp(-(at - 1) / 30.0)};
}

// How far a level may measure from its point on the curve: greedy shots within a fifth of the
// target (at least one and a half shots, one shot in the first ten levels, which a new player
// meets first), random-aim wins within five points and a fifth of the share. docs and the
// generator's test state the same band.
Target tolerance(int n, const Target& t) {
    return {n <= 10 ? 1.0 : std::max(1.5, 0.2 * t.greedyShots), 0.05 + 0.2 * t.randomWins};
}

// How far outside the band a measure lies, in bands (0 inside it); a greedy loss counts most.
double offBand(int n, const Target& t, double greedyShots, double randomWins, int greedyLosses) {
    const Target tol = tolerance(n, t);
    const double g = std::max(0.0, std::abs(greedyShots - t.greedyShots) / tol.greedyShots - 1);
    const double r = std::max(0.0, std::abs(randomWins - t.randomWins) / tol.randomWins - 1);
    return g + r + 10.0 * greedyLosses;
}

// Stars from the winners' scores: the share of winning games below two stars grows from 15 to 50
// per cent over the levels, below three stars from 40 to 85; a win alone always earns the first.
std::array<int, 3> starsFor(int n, std::vector<int> scores) {
    const double t = (n - 1) / double(LEVELS - 1);
    std::sort(scores.begin(), scores.end());
    auto at = [&](double share) {
        if (scores.empty()) return WIN_BONUS + 1000;
        size_t i = std::min(scores.size() - 1, static_cast<size_t>(share * static_cast<double>(scores.size())));
        return static_cast<int>(std::ceil(scores[i] / 500.0)) * 500;
    };
    int s2 = std::max(WIN_BONUS + 500, at(0.15 + 0.35 * t));
    int s3 = std::max(s2 + 500, at(0.40 + 0.45 * t));
    return {WIN_BONUS, s2, s3};
}

// The shots the game gives for a record's "numBallsPerRound": ten per cent more, halves up.
int inGameShots(int recordShots) { return recordShots + (recordShots + 5) / 10; }

// ---------------------------------------------------------------------------------------------
// Records

ordered_json levelRecord(const Level& lv) {
    ordered_json buys = ordered_json::array();
    for (auto& p : lv.powerUps) buys.push_back(ordered_json::array({p, true, true}));
    ordered_json r;
    r["name"] = "LEVEL_" + std::to_string(lv.number);
    r["numBallsPerRound"] = lv.shots;
    r["numBirds"] = lv.birds;
    r["star_values"] = lv.stars;
    r["hopperName"] = lv.hopperName;
    r["availableImpulseBuys"] = buys;
    r["hazardSpawnerChance"] = lv.hazardChance;
    r["hazardSpawnerLoot"] = "defaultHazardSpawnerLoot";
    r["bgPath"] = "level_bg_" + std::to_string((lv.number - 1) / 12 + 1);
    r["startup_script"] = "";
    r["rackData"] = lv.rack;
    return r;
}

levelgen::Variant variantOf(const Level& lv) {
    levelgen::Variant v;
    v.record = nlohmann::json::parse(levelRecord(lv).dump());
    v.hopperName = lv.hopperName;
    if (!lv.hopper.is_null()) v.hopper = nlohmann::json::parse(lv.hopper.dump());
    return v;
}

// ---------------------------------------------------------------------------------------------
// Fitting

struct Fitted {
    Level level;
    Target target{};
    levelgen::Difficulty measured;
};

// The record's shot count whose game a random-aim player wins about as often as asked: the
// fewest shots that reach the share (the games, won at the shot given, would go alike with fewer
// shots), never fewer than the greedy player needed and four to spare, at most the search's.
int shotsFor(const levelgen::Difficulty& d, double share, int searchShots, double* reached) {
    int greedyMost = 0;
    for (const auto& r : d.greedy) greedyMost = std::max(greedyMost, r.shots);
    // Beyond three times what the greedy player needs, and fourteen more, extra shots no longer
    // make a level easier, only longer.
    searchShots = std::min(searchShots, std::max(8, static_cast<int>((3 * d.greedyShots() + 14) / 1.1)));
    for (int v = 8; v <= searchShots; ++v) {
        const int s = inGameShots(v);
        if (s < greedyMost + 4 && v < searchShots) continue;
        int wins = 0;
        for (const auto& r : d.random) wins += r.won && r.shots <= s;
        const double rate = d.random.empty() ? 0 : wins / double(d.random.size());
        if (rate + 1e-9 >= share || v == searchShots) {
            *reached = rate;
            return v;
        }
    }
    *reached = 0;
    return searchShots;
}

constexpr int SEARCH_SHOTS = 60;

class Fitter {
public:
    Fitter(Generator& gen, std::shared_ptr<levelsim::SimServices> services, int jobs)
        : gen_(gen), services_(std::move(services)), jobs_(jobs) {}

    Fitted fit(int n) {
        Fitted f;
        f.target = target(n);
        if (n == 1) {
            // The first level stays as it is: the curve starts from it.
            f.level = gen_.make(1, 0);
            f.measured = levelgen::measure(services_, 1, {variantOf(f.level)}, finalPlayers()).front();
            return f;
        }
        const Target tol = tolerance(n, f.target);
        // A rack is its depth and clustering, the top-row cells open at the start and which draw.
        struct Shape {
            double rack;
            int openHoles;
            int variation;
            bool operator==(const Shape&) const = default;
        };
        struct Candidate {
            Shape shape;
            Level level;
            levelgen::Difficulty measured;
            int shots = SEARCH_SHOTS;
            double cost = 0;
        };
        std::vector<Candidate> tried;
        auto best = [&]() -> const Candidate& {
            return *std::min_element(tried.begin(), tried.end(), [](auto& x, auto& y) { return x.cost < y.cost; });
        };
        auto tryShapes = [&](const std::vector<Shape>& shapes, int greedyRuns) {
            std::vector<levelgen::Variant> variants;
            const size_t first = tried.size();
            for (Shape shape : shapes) {
                shape.rack = std::clamp(shape.rack, 0.0, 1.0);
                if (std::any_of(tried.begin(), tried.end(), [&](auto& c) { return c.shape == shape; })) continue;
                Candidate c;
                c.shape = shape;
                c.level = gen_.make(n, shape.rack, shape.openHoles, shape.variation);
                c.level.shots = SEARCH_SHOTS;
                variants.push_back(variantOf(c.level));
                tried.push_back(std::move(c));
            }
            if (variants.empty()) return;
            // The table's random-aim games (a game won by some shot goes alike with fewer shots
            // given, so the share at the fitted shot count is the one the table will show) and the
            // first two of its greedy games, which cost most.
            levelgen::Players search = finalPlayers();
            search.greedyRuns = greedyRuns;
            auto measured = levelgen::measure(services_, n, variants, search);
            // Nearest the middle of the band, in bands: the greedy shots as the rack makes them and
            // the random-aim share the shot count reaches; a greedy loss counts against it most.
            for (size_t i = first; i < tried.size(); ++i) {
                Candidate& c = tried[i];
                c.measured = std::move(measured[i - first]);
                double reached = 0;
                c.shots = shotsFor(c.measured, f.target.randomWins, SEARCH_SHOTS, &reached);
                const int losses = static_cast<int>(c.measured.greedy.size()) - c.measured.greedyWins();
                const double greedy = losses ? SEARCH_SHOTS : c.measured.greedyShots();
                c.cost = std::abs(greedy - f.target.greedyShots) / tol.greedyShots +
                         std::abs(reached - f.target.randomWins) / tol.randomWins + 10.0 * losses;
                if (std::getenv("LEVELGEN_DEBUG"))
                    std::cerr << "  rack " << c.shape.rack << " holes " << c.shape.openHoles << "/" << c.shape.variation
                              << ": greedy " << c.measured.greedyShots() << " (" << c.measured.greedyWins()
                              << " won), random " << reached << " at " << inGameShots(c.shots) << ", cost " << c.cost
                              << "\n";
            }
        };
        const double d0 = (n - 1) / double(LEVELS - 1);
        tryShapes({{d0 - 0.1, 0, 0},
                   {d0 - 0.1, 0, 1},
                   {d0, 0, 0},
                   {d0, 0, 1},
                   {d0 + 0.15, 0, 0},
                   {d0 + 0.15, 0, 1},
                   {d0 + 0.3, 0, 0},
                   {d0 + 0.3, 0, 1}},
                  2);
        // Racks beside one: too many shots for the greedy player, more holes open and shallower
        // racks; too few, fewer open and deeper; on the curve's greedy shots but off its
        // random-aim share, other draws around it.
        auto beside = [&](const Shape& at, double greedy, int v) -> std::vector<Shape> {
            if (greedy > f.target.greedyShots + tol.greedyShots / 2)
                return {{at.rack, at.openHoles + 1, v},       {at.rack - 0.1, at.openHoles + 1, v},
                        {at.rack - 0.2, at.openHoles, v},     {at.rack, at.openHoles + 2, v},
                        {at.rack - 0.1, at.openHoles + 2, v}, {at.rack - 0.2, at.openHoles + 1, v}};
            if (greedy < f.target.greedyShots - tol.greedyShots / 2)
                return {{at.rack + 0.1, at.openHoles, v},     {at.rack + 0.2, at.openHoles, v},
                        {at.rack, at.openHoles - 1, v},       {at.rack + 0.1, at.openHoles - 1, v},
                        {at.rack + 0.2, at.openHoles - 1, v}, {at.rack + 0.3, at.openHoles - 1, v}};
            return {{at.rack, at.openHoles, v},        {at.rack, at.openHoles, v + 1},
                    {at.rack - 0.05, at.openHoles, v}, {at.rack - 0.05, at.openHoles, v + 1},
                    {at.rack + 0.05, at.openHoles, v}, {at.rack + 0.05, at.openHoles, v + 1}};
        };
        // Until a rack comes near the middle of the band.
        for (int round = 0; round < 4 && best().cost > 1.0; ++round)
            tryShapes(beside(best().shape, best().measured.greedyWins() ? best().measured.greedyShots() : SEARCH_SHOTS,
                             2 + 2 * round),
                      2);
        // The nearest is played at its shot count; when it falls outside the band after all, the
        // next two are too, and the one nearest the band is kept.
        std::vector<Level> finals;
        std::vector<levelgen::Difficulty> played;
        std::vector<size_t> finalOf; // the candidate each final was
        size_t pick = 0;
        double pickOff = 1e300;
        auto playNearest = [&](size_t most) {
            std::vector<size_t> order;
            for (size_t i = 0; i < tried.size(); ++i)
                if (std::find(finalOf.begin(), finalOf.end(), i) == finalOf.end()) order.push_back(i);
            std::stable_sort(order.begin(), order.end(),
                             [&](size_t x, size_t y) { return tried[x].cost < tried[y].cost; });
            for (size_t k = 0; k < std::min(order.size(), most) && pickOff > 0; ++k) {
                const Candidate& c = tried[order[k]];
                Level lv = c.level;
                lv.shots = c.shots;
                lv.stars = {WIN_BONUS, WIN_BONUS + 1000, WIN_BONUS + 2000};
                levelgen::Difficulty d;
                // The greedy player wins on every seed, or the level gets more shots.
                for (int tries = 0;; ++tries) {
                    d = levelgen::measure(services_, n, {variantOf(lv)}, finalPlayers()).front();
                    if (d.greedyWins() == static_cast<int>(d.greedy.size()) || tries == 4) break;
                    lv.shots += 3;
                }
                const double off = offBand(n, f.target, d.greedyShots(), d.randomWinRate(),
                                           static_cast<int>(d.greedy.size()) - d.greedyWins());
                if (std::getenv("LEVELGEN_DEBUG"))
                    std::cerr << "  final " << finals.size() << ": greedy " << d.greedyShots() << ", random "
                              << d.randomWinRate() << ", off " << off << "\n";
                finals.push_back(std::move(lv));
                played.push_back(std::move(d));
                finalOf.push_back(order[k]);
                if (off < pickOff - 1e-9) {
                    pickOff = off;
                    pick = finals.size() - 1;
                }
            }
        };
        playNearest(3);
        // Still outside: racks beside the nearest final, weighed with all four greedy games, whose
        // seeds the first search saw only half of.
        for (int round = 0; round < 6 && pickOff > 0; ++round) {
            tryShapes(beside(tried[finalOf[pick]].shape, played[pick].greedyShots(), 20 + 2 * round), 4);
            playNearest(2);
        }
        f.level = finals[pick];
        f.measured = played[pick];
        std::vector<int> scores;
        for (const auto* runs : {&f.measured.greedy, &f.measured.random})
            for (const auto& r : *runs)
                if (r.won) scores.push_back(r.score);
        f.level.stars = starsFor(n, scores);
        // The stars of the measured games under the level's own star values (the scores do not
        // depend on them).
        for (auto* runs : {&f.measured.greedy, &f.measured.random})
            for (auto& r : *runs) r.stars = r.won ? starCount(f.level.stars, r.score) : 0;
        return f;
    }

    levelgen::Players finalPlayers() const {
        levelgen::Players p;
        p.jobs = jobs_;
        return p;
    }

    static unsigned starCount(const std::array<int, 3>& stars, int score) {
        unsigned n = 0;
        for (int s : stars) n += score >= s;
        return n;
    }

private:
    Generator& gen_;
    std::shared_ptr<levelsim::SimServices> services_;
    int jobs_;
};

// A fitted level as text, so that a level fitted in a process of its own comes back whole.
ordered_json runsJson(const std::vector<levelgen::Run>& runs) {
    ordered_json out = ordered_json::array();
    for (const auto& r : runs) out.push_back({r.won, r.shots, r.score, r.stars});
    return out;
}
std::vector<levelgen::Run> runsFrom(const ordered_json& j) {
    std::vector<levelgen::Run> out;
    for (const auto& e : j) out.push_back({e[0].get<bool>(), e[1].get<int>(), e[2].get<int>(), e[3].get<unsigned>()});
    return out;
}
ordered_json fittedJson(const Fitted& f) {
    const Level& lv = f.level;
    return {{"number", lv.number},
            {"rack", lv.rack},
            {"shots", lv.shots},
            {"birds", lv.birds},
            {"stars", lv.stars},
            {"hopperName", lv.hopperName},
            {"hopper", lv.hopper},
            {"powerUps", lv.powerUps},
            {"hazardChance", lv.hazardChance},
            {"target", {f.target.greedyShots, f.target.randomWins}},
            {"greedy", runsJson(f.measured.greedy)},
            {"random", runsJson(f.measured.random)}};
}
Fitted fittedFrom(const ordered_json& j) {
    Fitted f;
    Level& lv = f.level;
    lv.number = j["number"];
    lv.rack = j["rack"].get<std::vector<std::vector<std::string>>>();
    lv.shots = j["shots"];
    lv.birds = j["birds"];
    lv.stars = j["stars"].get<std::array<int, 3>>();
    lv.hopperName = j["hopperName"];
    lv.hopper = j["hopper"];
    lv.powerUps = j["powerUps"].get<std::vector<std::string>>();
    lv.hazardChance = j["hazardChance"];
    f.target = {j["target"][0].get<double>(), j["target"][1].get<double>()};
    f.measured.greedy = runsFrom(j["greedy"]);
    f.measured.random = runsFrom(j["random"]);
    return f;
}

// Fits the levels, `at once` of them in processes of their own (each level's fit depends on
// nothing but its number, so the order they finish in changes nothing). `done` sees each level
// as it comes back.
//
// With a `keep` folder each fitted level is also written there (level-N.json), and a level found
// there is taken as it is: a long run that was cut goes on where it stopped. The folder is only
// good for runs of the same tool with the same seed.
std::vector<Fitted> fitAll(Fitter& fitter, const std::vector<int>& numbers, int atOnce, const std::string& keep,
                           const std::function<void(const Fitted&)>& done) {
    std::vector<Fitted> out(numbers.size());
    auto keptAt = [&](int n) { return std::filesystem::path(keep) / ("level-" + std::to_string(n) + ".json"); };
    auto finish = [&](size_t i, Fitted f, bool fresh) {
        if (fresh && !keep.empty()) {
            std::string why;
            if (!platform::AtomicFile::write(keptAt(numbers[i]).string(), fittedJson(f).dump() + "\n", &why))
                throw std::runtime_error(why);
        }
        out[i] = std::move(f);
        done(out[i]);
    };
    std::vector<size_t> todo;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (!keep.empty() && std::filesystem::exists(keptAt(numbers[i]))) {
            std::ifstream in(keptAt(numbers[i]), std::ios::binary);
            const std::string bad =
                keptAt(numbers[i]).string() + " is not a fitted level " + std::to_string(numbers[i]);
            ordered_json j = ordered_json::parse(in, nullptr, false);
            if (j.is_discarded() || !j.is_object()) throw std::runtime_error(bad);
            Fitted f;
            try {
                if (j.value("number", 0) != numbers[i]) throw std::runtime_error(bad);
                f = fittedFrom(j);
            } catch (const nlohmann::json::exception& e) {
                throw std::runtime_error(bad + " (" + e.what() + ")");
            }
            finish(i, std::move(f), false);
        } else {
            todo.push_back(i);
        }
    }
    if (atOnce <= 1) {
        for (size_t i : todo) finish(i, fitter.fit(numbers[i]), true);
        return out;
    }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pondaro-levelgen-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto fileOf = [&](size_t i) { return dir / std::to_string(i); };
    std::map<pid_t, size_t> running;
    size_t next = 0; // into todo
    std::string fault;
    while ((next < todo.size() && fault.empty()) || !running.empty()) {
        while (next < todo.size() && fault.empty() && static_cast<int>(running.size()) < atOnce) {
            const size_t i = todo[next];
            std::fflush(nullptr);
            const pid_t pid = ::fork();
            if (pid < 0) {
                fault = "no process for fitting level " + std::to_string(numbers[i]);
                break;
            }
            if (pid == 0) {
                int code = 0;
                std::string text;
                try {
                    text = fittedJson(fitter.fit(numbers[i])).dump();
                } catch (const std::exception& e) {
                    text = e.what();
                    code = 1;
                }
                std::ofstream(fileOf(i), std::ios::binary) << text;
                ::_exit(code);
            }
            running[pid] = i;
            ++next;
        }
        if (running.empty()) break;
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, 0);
        if (pid < 0) {
            if (errno == EINTR) continue;
            fault = "waiting for a fitting process failed";
            break;
        }
        auto it = running.find(pid);
        if (it == running.end()) continue;
        const size_t i = it->second;
        running.erase(it);
        std::ifstream in(fileOf(i), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            if (fault.empty())
                fault = "level " + std::to_string(numbers[i]) + ": " +
                        (text.str().empty() ? "the fitting process died" : text.str());
            continue;
        }
        try {
            finish(i, fittedFrom(ordered_json::parse(text.str())), true);
        } catch (const std::exception& e) {
            if (fault.empty()) fault = e.what();
        }
    }
    std::filesystem::remove_all(dir);
    if (!fault.empty()) throw std::runtime_error(fault);
    return out;
}

// ---------------------------------------------------------------------------------------------
// The table

std::string fixedText(double v, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

// One row: level, shots, greedy shots (target, measured, wins), random-aim wins (target,
// measured), stars of the greedy and of the random-aim winners.
std::string tableRow(int n, int shots, const Target& t, const levelgen::Difficulty& d) {
    const std::string randomStars = d.randomWins() ? fixedText(d.randomStars(), 2) : "-";
    return "| " + std::to_string(n) + " | " + std::to_string(shots) + " | " + fixedText(t.greedyShots, 1) + " | " +
           fixedText(d.greedyShots(), 1) + " (" + std::to_string(d.greedyWins()) + "/" +
           std::to_string(d.greedy.size()) + " won) | " +
           std::to_string(static_cast<int>(std::lround(t.randomWins * 100))) + "% | " + std::to_string(d.randomWins()) +
           "/" + std::to_string(d.random.size()) + " (" +
           std::to_string(static_cast<int>(std::lround(d.randomWinRate() * 100))) + "%) | " +
           fixedText(d.greedyStars(), 2) + " | " + randomStars + " |";
}

const char* const TABLE_HEAD = R"(# Level difficulty

Written by `pondaro-levelgen` with the levels (`content/data/levels_1_to_100.json`); do not edit.
Each level is fitted to a curve that rises gently from level 1 to level 100, measured in
`pondaro-sim`'s game (the game's own level scene, bonus round included):

- **greedy shots**: a greedy player fires, each turn, the aim (of 19 from 27 to 153 degrees)
  that does most right now, tried out first in the simulator: a win, else the most holes open,
  the fewest bubbles left, the highest score. Its shots to a win, over seeds 1 to 4. The curve
  asks 4 on level 1 rising evenly to 17 on level 100 (4 + 13 (n-1)/99).
  A game still going after 300 turns counts as lost (the tool names it on its error output).
- **random-aim wins**: a player who aims anywhere from 25.5 to 154.5 degrees, 24 games (seeds 101
  to 124). The curve asks 58% on level 1 falling to 5% on level 100 (0.03 + 0.55 e^-(n-1)/30).
- A level that brings a new kind of bubble aims at the point of six levels before it.
- **the band**: every level measures within it, and the generator's test holds it. Greedy shots
  within a fifth of the target, at least 1.5 shots (1 shot in levels 1 to 10); random-aim wins
  within 5 points and a fifth of the share (58% ± 17, 5% ± 6). The greedy player wins every
  game. In levels 1 to 10 a greedy game takes 2.5 shots or more on average, and no level is much
  harder than the next (at most 2 greedy shots more, 20 points of random-aim wins fewer).
- The rack is its depth and how much a colour clusters, the top-row cells open at the start and
  which draw it is. Eight racks around the level's place are played by both players (all 28
  games, at 60 shots); while none comes near the middle of the band, up to four rounds of six
  more follow: more cells open and shallower racks when the greedy player needs too many shots,
  fewer and deeper when too few, other draws when only the random-aim share is off. Each rack's
  shot count is the fewest that reach the random-aim share (at least 9), never fewer than the
  greedy player needed and four more, nor more than three times its need and fourteen. The
  nearest is played again at its shot count (a level the greedy player loses on a seed gets
  three shots more until it wins on all four); when it falls outside the band, the next two are
  too, then up to six rounds of six racks beside the nearest (weighed with all four greedy
  games) and the two nearest of each, until one lies in the band; the one nearest it is kept.
- **stars**: the average over each player's wins. The star values are set from the winners'
  scores: 15% of winning games below two stars on level 2 rising to 50% on level 100, 40% below
  three stars rising to 85%; a win alone earns the first star. Level 1 keeps its own values.

`pondaro-levelgen --measure 2,37 --data content/data` prints these rows again from the files.

| level | shots | greedy shots: target | measured | random-aim wins: target | measured | greedy stars | random-win stars |
|---|---|---|---|---|---|---|---|
)";

int usage() {
    std::cerr << "usage: pondaro-levelgen --out DIR [--table FILE] [--seed N] [--levels LIST] [--jobs N] [--level-jobs "
                 "N] [--keep DIR]\n"
                 "       pondaro-levelgen --measure LIST [--data DIR] [--jobs N]\n";
    return 2;
}

bool parseLevels(const std::string& text, std::vector<int>& out) {
    std::stringstream s(text);
    std::string item;
    while (std::getline(s, item, ',')) {
        if (item.empty() || item.size() > 3 || item.find_first_not_of("0123456789") != std::string::npos) return false;
        int n = std::stoi(item);
        if (n < 1 || n > LEVELS) return false;
        out.push_back(n);
    }
    return !out.empty();
}

} // namespace

int main(int argc, char** argv) {
    std::string outDir, tablePath, keepDir, dataDir = std::string(PONDARO_SOURCE_DIR) + "/content/data";
    uint64_t seed = DEFAULT_SEED;
    int jobs = 4, levelJobs = 1;
    std::vector<int> only, measureLevels;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--out" && hasValue) {
            outDir = argv[++i];
        } else if (a == "--table" && hasValue) {
            tablePath = argv[++i];
        } else if (a == "--keep" && hasValue) {
            keepDir = argv[++i];
        } else if (a == "--data" && hasValue) {
            dataDir = argv[++i];
        } else if (a == "--seed" && hasValue) {
            try {
                seed = std::stoull(argv[++i]);
            } catch (const std::exception&) {
                std::cerr << "pondaro-levelgen: --seed wants a whole number, not \"" << argv[i] << "\"\n";
                return 2;
            }
        } else if ((a == "--levels" || a == "--measure") && hasValue) {
            if (!parseLevels(argv[++i], a == "--levels" ? only : measureLevels)) {
                std::cerr << "pondaro-levelgen: " << a << " wants level numbers from 1 to " << LEVELS
                          << " joined by commas, not \"" << argv[i] << "\"\n";
                return 2;
            }
        } else if ((a == "--jobs" || a == "--level-jobs") && hasValue) {
            std::string v = argv[++i];
            if (v.empty() || v.size() > 2 || v.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(v) < 1) {
                std::cerr << "pondaro-levelgen: " << a << " wants a number of processes from 1, not \"" << v << "\"\n";
                return 2;
            }
            (a == "--jobs" ? jobs : levelJobs) = std::stoi(v);
        } else {
            return usage();
        }
    }
    if (outDir.empty() == measureLevels.empty()) return usage();
    if (!keepDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(keepDir, ec);
        if (ec) {
            std::cerr << "pondaro-levelgen: cannot make " << keepDir << ": " << ec.message() << "\n";
            return 1;
        }
    }

    std::string fault;
    // The games are played on the shipped settings and the built pictures; the levels measured
    // are put in place of the data folder's.
    auto services = levelsim::loadServices(
        measureLevels.empty() ? std::string(PONDARO_SOURCE_DIR) + "/content/data" : dataDir, PONDARO_BUILT_ART, fault);
    if (!services) {
        std::cerr << "pondaro-levelgen: " << fault << " (the level games need the built content)\n";
        return 1;
    }
    try {
        if (!measureLevels.empty()) {
            levelgen::Players players;
            players.jobs = jobs;
            for (int n : measureLevels) {
                const auto& rec = services->files["level_json"]["game_level"][std::to_string(n)];
                if (!rec.is_object()) {
                    std::cerr << "pondaro-levelgen: level " << n << ": no such level in " << dataDir << "\n";
                    return 1;
                }
                auto d = levelgen::measure(services, n, players);
                std::cout << tableRow(n, inGameShots(rec.value("numBallsPerRound", 0)), target(n), d) << "\n";
            }
            return 0;
        }

        Generator gen(seed);
        Fitter fitter(gen, services, jobs);
        std::vector<int> numbers = only;
        if (numbers.empty())
            for (int n = 1; n <= LEVELS; ++n) numbers.push_back(n);
        std::vector<Level> levels;
        std::string table = TABLE_HEAD;
        // Each row as its level is done, on the output: errors alone go to the error stream.
        auto fitted = fitAll(fitter, numbers, levelJobs, keepDir, [](const Fitted& f) {
            std::cout << tableRow(f.level.number, inGameShots(f.level.shots), f.target, f.measured) << "\n";
        });
        for (Fitted& f : fitted) {
            // A level the game would refuse or that cannot be won stops the run.
            if (std::string why = winnable(f.level); !why.empty()) throw std::runtime_error(why);
            if (auto faults = pondaro::LevelCheck::checkFiles(nlohmann::json::parse(writeLevels({f.level})),
                                                              nlohmann::json::parse(writeHoppers({f.level})));
                !faults.empty())
                throw std::runtime_error(faults.front());
            table += tableRow(f.level.number, inGameShots(f.level.shots), f.target, f.measured) + "\n";
            levels.push_back(std::move(f.level));
        }
        std::string levelText = writeLevels(levels), hopperText = writeHoppers(levels);

        // Never write a file the game would refuse, nor a level that cannot be won.
        auto faults =
            pondaro::LevelCheck::checkFiles(nlohmann::json::parse(levelText), nlohmann::json::parse(hopperText));
        for (const Level& lv : levels)
            if (std::string why = winnable(lv); !why.empty()) faults.push_back(why);
        if (!faults.empty()) {
            for (auto& f : faults) std::cerr << "pondaro-levelgen: " << f << "\n";
            return 1;
        }
        std::vector<std::pair<std::string, std::string>> outputs = {
            {(std::filesystem::path(outDir) / "levels_1_to_100.json").string(), levelText},
            {(std::filesystem::path(outDir) / "game_hopper.json").string(), hopperText}};
        if (!tablePath.empty()) outputs.emplace_back(tablePath, table);
        for (auto& [path, text] : outputs) {
            // Whole or not at all: the game must never meet half a level file.
            std::string why;
            if (!platform::AtomicFile::write(path, text, &why)) {
                std::cerr << "pondaro-levelgen: " << why << "\n";
                return 1;
            }
        }
        std::cout << "wrote " << levels.size() << " levels to " << outDir << "\n";
    } catch (const std::exception& e) {
        std::cerr << "pondaro-levelgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
