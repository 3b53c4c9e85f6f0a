/*
 * Builds a level from its JSON record and answers questions about its star scores. The constructor
 * checks the record, copies its fields, finds the hopper, then creates the ball factory, publishes
 * it in GameGlobal and recolours the rack to suit the colours it selected. The published factory
 * belongs to this object, and dispose, which the destructor also runs, takes it back.
 */
#include "game/definition/LevelDef.h"

#include <algorithm>
#include <stdexcept>

#include "game/definition/HopperDef.h"
#include "game/definition/LevelCheck.h"
#include "game/factory/BallFactory.h"
#include "game/world/GameGlobal.h"
#include "game/world/LevelServices.h"

namespace pondaro {

namespace {
// A missing, non-numeric or negative value gives 0, and a fraction is cut off. Testing the sign
// first matters, as converting a negative double to unsigned is undefined.
unsigned uintOf(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    if (it == record.end() || !it->is_number()) return 0;
    double v = it->get<double>();
    return v > 0 ? static_cast<unsigned>(v) : 0;
}
std::string textOf(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}
} // namespace

LevelDef::LevelDef(nlohmann::json record, const nlohmann::json& hopperFile) {
    // Everything below relies on this check, such as the three star values read by index. Unknown
    // cell words are let through.
    if (std::string fault = LevelCheck::checkRecord(record, LevelCheck::Words::lenient); !fault.empty())
        throw std::invalid_argument(fault);
    _numBallsPerRound = uintOf(record, "numBallsPerRound");
    _numBirds = uintOf(record, "numBirds");
    _name = textOf(record, "name");
    for (const auto& row : record["rackData"]) {
        std::vector<std::string> cells;
        for (const auto& c : row) cells.push_back(c.get<std::string>());
        _rackData.push_back(std::move(cells));
    }
    _startupScriptPath = textOf(record, "startup_script");
    for (size_t i = 0; i < 3; ++i) _starLevels[i] = record["star_values"][i].get<unsigned>();
    _bgPath = textOf(record, "bgPath");
    _hazardSpawnerLoot = textOf(record, "hazardSpawnerLoot");
    _hazardSpawnerChance = textOf(record, "hazardSpawnerChance");

    // Last entry first, so both lists hold the kept entries in reverse file order.
    if (auto it = record.find("availableImpulseBuys"); it != record.end() && it->is_array()) {
        for (auto e = it->rbegin(); e != it->rend(); ++e) {
            // Entries whose offered flag is false are dropped. The id is compared exactly, letter
            // case included, to choose between the two lists.
            if (!e->is_array() || e->size() < 2 || !(*e)[1].is_boolean() || !(*e)[1].get<bool>()) continue;
            std::string id = (*e)[0].is_string() ? (*e)[0].get<std::string>() : std::string();
            bool intro = std::find(INTRO_POWERUPS.begin(), INTRO_POWERUPS.end(), id) != INTRO_POWERUPS.end();
            (intro ? _introPowerUps : _ingamePowerUps).push_back(*e);
        }
    }

    _hopperName = record.contains("hopperName") ? textOf(record, "hopperName") : DEFAULT_HOPPER_NAME;
    nlohmann::json hoppers = hopperFile.is_null() ? LevelServices::get().jsonResource("game_hopper") : hopperFile;
    nlohmann::json hopperRecord = nullptr;
    if (hoppers.is_object()) {
        auto module = hoppers.find(HopperDef::MODULE);
        if (module != hoppers.end() && module->is_object()) {
            auto h = module->find(_hopperName);
            if (h != module->end()) hopperRecord = *h;
        }
    }
    // A hopper that was not found leaves the record null, and HopperDef then sets up its fallback.
    _hopperDef = std::make_shared<HopperDef>(hopperRecord);

    _ballFactory = std::make_unique<BallFactory>();
    // HopperDef::initializeQueue reads the factory from this global and throws when it is null.
    GameGlobal::ballFactory = _ballFactory.get();

    nlohmann::json swap = _ballFactory->selectBallColors();
    // Just the presence of the keys counts here, not their values. Cells are rewritten in place,
    // so rackData() gives the colours after the swap.
    bool purple = swap.contains("purple"), blue = swap.contains("blue");
    for (auto& row : _rackData)
        for (auto& cell : row) {
            if (purple && cell == "purple")
                cell = "navy";
            else if (blue && cell == "blue")
                cell = "green";
        }

    // Ten per cent more, halves rounded up.
    _numBallsPerRound += (_numBallsPerRound + 5) / 10;
}

LevelDef::~LevelDef() { dispose(); }

unsigned LevelDef::getStarLevel(unsigned score) const { return getRankFromScore(score); }

// Counts the stars reached: with 1000, 2000, 3000 a score of 2000 gives 2 and 999 gives 0.
unsigned LevelDef::getRankFromScore(unsigned score) const {
    unsigned rank = 0;
    for (unsigned s : _starLevels) {
        if (s > score) break;
        ++rank;
    }
    return rank;
}

// Out-of-range input differs from getScoreFromRank: 0 stars gives the first star's score and 4
// gives 0, while there rank 0 gives 0 and rank 4 the third star's score.
unsigned LevelDef::getScoreFromStars(int stars) const {
    if (stars < 1) stars = 1;
    if (stars > 3) return 0;
    return _starLevels[static_cast<size_t>(stars - 1)];
}

unsigned LevelDef::getScoreFromRank(unsigned rank) const {
    rank = std::min<unsigned>(rank, static_cast<unsigned>(_starLevels.size()));
    return rank == 0 ? 0 : _starLevels[rank - 1];
}

// May run more than once: after the first time the factory pointer is empty and its part is
// skipped.
void LevelDef::dispose() {
    _introPowerUps.clear();
    _ingamePowerUps.clear();
    if (_ballFactory) {
        _ballFactory->dispose();
        // Cleared only while it still points to this level's factory, so disposing of an old level
        // leaves a newer level's factory in place.
        if (GameGlobal::ballFactory == _ballFactory.get()) GameGlobal::ballFactory = nullptr;
        _ballFactory.reset();
    }
    _hopperDef.reset();
}

} // namespace pondaro
