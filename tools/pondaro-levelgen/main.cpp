// pondaro-levelgen: writes the 100 levels and their hoppers. The output is committed under
// data/; running the tool again reproduces it byte for byte.
//
//     pondaro-levelgen --out DIR [--seed N]
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

    // Levels are made in order, 1 first: an easy level looks at the one before it.
    Level make(int n) {
        platform::RandomStream rng(seed_, "level" + std::to_string(n));
        Level lv;
        lv.number = n;
        double d = (n - 1) / double(LEVELS - 1); // 0 .. 1
        bool intro = introducedAt(n) > 0;

        int colors = n <= 3 ? 3 : 4;
        int rows = 4 + static_cast<int>(std::lround(d * 9));
        if (intro) rows = std::max(4, rows - 1);
        // Cluster chance: big same-colour groups early, a finer mix later.
        double cluster = 0.72 - 0.3 * d;
        int holes = n <= 5 ? 4 : (n <= 20 ? 3 : (n <= 50 ? 2 : 1));
        if (intro) holes = std::min(7, holes + 1);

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

        // Shots: enough for the rack, fewer per bubble as levels rise.
        int cells = 0;
        for (auto& row : lv.rack)
            for (auto& c : row) cells += c != "none" && c != "ball";
        double perShot = 2.1 + 1.3 * d;
        lv.shots = static_cast<int>(std::lround(cells / perShot)) + 3 * specialsPlaced + (intro ? 4 : 0);
        lv.shots = std::clamp(lv.shots, 15, 60);
        // A level that brings something new asks for no more per shot than the one before.
        if (intro && prevRatio_ > 0) lv.shots = std::max(lv.shots, static_cast<int>(std::ceil(cells / prevRatio_)));
        prevRatio_ = cells / double(lv.shots);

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

        if (n <= 2) {
            // First levels: a fixed order that matches the rack's groups, then random shots.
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
    double prevRatio_ = 0; // bubbles per shot of the level made last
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

int usage() {
    std::cerr << "usage: pondaro-levelgen --out DIR [--seed N]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string outDir;
    uint64_t seed = DEFAULT_SEED;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) {
            outDir = argv[++i];
        } else if (a == "--seed" && i + 1 < argc) {
            try {
                seed = std::stoull(argv[++i]);
            } catch (const std::exception&) {
                std::cerr << "pondaro-levelgen: --seed wants a whole number, not \"" << argv[i] << "\"\n";
                return 2;
            }
        } else {
            return usage();
        }
    }
    if (outDir.empty()) return usage();

    Generator gen(seed);
    std::vector<Level> levels;
    for (int n = 1; n <= LEVELS; ++n) levels.push_back(gen.make(n));
    std::string levelText = writeLevels(levels), hopperText = writeHoppers(levels);

    // Never write a file the game would refuse, nor a level that cannot be won.
    auto faults = pondaro::LevelCheck::checkFiles(nlohmann::json::parse(levelText), nlohmann::json::parse(hopperText));
    for (const Level& lv : levels)
        if (std::string fault = winnable(lv); !fault.empty()) faults.push_back(fault);
    if (!faults.empty()) {
        for (auto& f : faults) std::cerr << "pondaro-levelgen: " << f << "\n";
        return 1;
    }
    for (auto& [name, text] :
         {std::pair<std::string, std::string>{"levels_1_to_100.json", levelText}, {"game_hopper.json", hopperText}}) {
        // Whole or not at all: the game must never meet half a level file.
        std::string why;
        if (!platform::AtomicFile::write((std::filesystem::path(outDir) / name).string(), text, &why)) {
            std::cerr << "pondaro-levelgen: " << why << "\n";
            return 1;
        }
    }
    std::cout << "wrote " << LEVELS << " levels to " << outDir << "\n";
    return 0;
}
