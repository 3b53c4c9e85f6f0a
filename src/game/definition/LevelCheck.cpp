/*
 * Checks level and hopper JSON and describes the first fault of each record as text, an empty
 * string meaning none. fileFaults walks the whole level file and calls checkLevel for each
 * numbered key; checkLevel runs checkRecord on the level and then checkHopper on the hopper it
 * names. LevelDef's constructor calls checkRecord by itself before it reads a record. Within a
 * check the order matters: later tests read values whose presence and type earlier tests have
 * established.
 */
#include "game/definition/LevelCheck.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>

#include "game/definition/HopperDef.h"
#include "game/definition/LevelDef.h"
#include "platform/ScriptValue.h"

namespace pondaro {

namespace {

// Built once on the first call and shared from then on. The match is exact, letter case included,
// so rowRammer_ball must be written just so.
const std::set<std::string, std::less<>>& cellWords() {
    static const std::set<std::string, std::less<>> words = {"pink",
                                                             "purple",
                                                             "orange",
                                                             "blue",
                                                             "navy",
                                                             "green",
                                                             "random",
                                                             "ball",
                                                             "none",
                                                             "coin",
                                                             "coin_ball",
                                                             "spoiled_ball",
                                                             "spoiled_fruit",
                                                             "sparkly",
                                                             "steel_ball",
                                                             "spawner_ball",
                                                             "mega_spawner_ball",
                                                             "hive_ball",
                                                             "poacher_ball",
                                                             "coconut",
                                                             "adder_ball",
                                                             "vineroot_ball",
                                                             "rotator_one_l_ball",
                                                             "rotator_one_r_ball",
                                                             "tnt_ball",
                                                             "rackbomb_ball",
                                                             "cloud_ball",
                                                             "rowRammer_ball"};
    return words;
}

// A list of its own, since the two vocabularies differ: fire_ball may be fed by a hopper but is no
// cell word, while colour words such as pink are cells and not hopper types.
const std::set<std::string, std::less<>>& hopperTypes() {
    static const std::set<std::string, std::less<>> types = {
        "ball",         "random",        "fruit",          "coin",          "coin_ball",
        "fire_ball",    "coconut",       "steel_ball",     "paint_ball",    "rainbow_ball",
        "spoiled_ball", "spoiled_fruit", "lightning_ball", "rackbomb_ball", "tnt_ball"};
    return types;
}

// Both bounds are allowed. A number written as 5.0 is a float in the JSON library and is refused.
// The comparison is done in long long, so a negative number is seen as such and not turned into a
// large unsigned one.
bool isCount(const nlohmann::json& v, unsigned max, unsigned min = 0) {
    return v.is_number_integer() && v.get<long long>() >= static_cast<long long>(min) &&
           v.get<long long>() <= static_cast<long long>(max);
}

// The whole key must be used up: for "12a" the parse stops at the a, short of the end, and the key
// is refused. "0" and "007" are refused for the leading zero, so one number cannot appear under
// two spellings. Six characters at most keep the value well within a long.
bool isLevelNumber(const std::string& key, long& out) {
    if (key.empty() || key.size() > 6 || key[0] == '0') return false;
    auto [p, ec] = std::from_chars(key.data(), key.data() + key.size(), out);
    return ec == std::errc() && p == key.data() + key.size();
}

} // namespace

bool LevelCheck::isKnownCell(const std::string& word) { return cellWords().count(word) != 0; }
bool LevelCheck::isKnownHopperType(const std::string& type) { return hopperTypes().count(type) != 0; }

// Returns at the first fault, so a record with several shows them one at a time as they are
// mended. Keys that are not looked at here are no fault.
std::string LevelCheck::checkRecord(const nlohmann::json& record, Words words) {
    if (!record.is_object()) return "the record is not an object";
    if (auto n = record.find("name"); n != record.end() && !n->is_string()) return "\"name\" is not a text";
    // A missing count reads as 0 shots, which set-up cannot build either.
    if (!record.contains("numBallsPerRound")) return "no \"numBallsPerRound\"";
    // The key is known to be there by now, so the iterator can be read without a test.
    if (auto n = record.find("numBallsPerRound"); !isCount(*n, MAX_SHOTS, MIN_SHOTS))
        return "\"numBallsPerRound\" is not a whole number from " + std::to_string(MIN_SHOTS) + " to " +
               std::to_string(MAX_SHOTS);
    // Optional: LevelDef reads a missing count as 0 birds.
    if (auto n = record.find("numBirds"); n != record.end() && !isCount(*n, MAX_BIRDS))
        return "\"numBirds\" is not a whole number from 0 to " + std::to_string(MAX_BIRDS);
    // Each may be left out, but a present one must be text. The chance test further down and
    // checkLevel's hopper lookup read these as strings without asking again, and the JSON library
    // throws when the type is wrong.
    for (const char* key : {"hopperName", "hazardSpawnerChance", "hazardSpawnerLoot", "bgPath", "startup_script"})
        if (auto n = record.find(key); n != record.end() && !n->is_string())
            return "\"" + std::string(key) + "\" is not a text";

    auto rack = record.find("rackData");
    if (rack == record.end()) return "no \"rackData\"";
    if (!rack->is_array()) return "\"rackData\" is not a list of rows";
    if (rack->size() < MIN_RACK_ROWS || rack->size() > MAX_RACK_ROWS)
        return "\"rackData\" has " + std::to_string(rack->size()) + " rows, not " + std::to_string(MIN_RACK_ROWS) +
               " to " + std::to_string(MAX_RACK_ROWS);
    // Rows and cells are counted from 0 in the texts, so "row 0, cell 10" is the last cell of the
    // first row.
    for (size_t r = 0; r < rack->size(); ++r) {
        const auto& row = (*rack)[r];
        std::string where = "row " + std::to_string(r);
        if (!row.is_array()) return where + " is not a list of cells";
        if (row.size() != BALLS_IN_ROW)
            return where + " has " + std::to_string(row.size()) + " cells, not " + std::to_string(BALLS_IN_ROW);
        for (size_t c = 0; c < row.size(); ++c) {
            if (!row[c].is_string()) return where + ", cell " + std::to_string(c) + " is not a word";
            // Under lenient words a cell still has to be text; just the vocabulary test is left
            // out.
            if (words == Words::strict && !isKnownCell(row[c].get<std::string>()))
                return where + ", cell " + std::to_string(c) + ": unknown word \"" + row[c].get<std::string>() + "\"";
        }
    }

    auto stars = record.find("star_values");
    if (stars == record.end()) return "no \"star_values\"";
    if (!stars->is_array() || stars->size() != 3) return "\"star_values\" is not a list of three scores";
    // Starting from 0 lets the first score through, as it is already known to be positive. The
    // upper limit is the largest value that fits the 32 bits of the unsigned LevelDef stores it
    // in.
    long long last = 0;
    for (const auto& s : *stars) {
        if (!s.is_number_integer() || s.get<long long>() <= 0 || s.get<long long>() > 0xFFFFFFFFLL)
            return "\"star_values\" holds " + s.dump() + ", not a positive whole score";
        // Equal scores are refused too: 1000, 1000, 3000 fails at the second.
        // LevelDef::getRankFromScore stops at the first star above the score, so it relies on this
        // order.
        if (s.get<long long>() <= last) return "\"star_values\" " + stars->dump() + " are not ascending";
        last = s.get<long long>();
    }

    // A per cent chance written as text; empty means none.
    if (auto c = record.find("hazardSpawnerChance"); c != record.end() && !c->get<std::string>().empty()) {
        // The range test below is written as a negation so that NaN, which fails every comparison,
        // is refused as well.
        const double chance = platform::script::toNumber(*c);
        if (!(chance >= 0 && chance <= 100))
            return "\"hazardSpawnerChance\" " + c->dump() + " is not a per cent chance from 0 to 100";
    }
    // [power-up id, offered, flag] entries.
    if (auto buys = record.find("availableImpulseBuys"); buys != record.end()) {
        if (!buys->is_array()) return "\"availableImpulseBuys\" is not a list";
        for (size_t i = 0; i < buys->size(); ++i) {
            const auto& e = (*buys)[i];
            const std::string where = "\"availableImpulseBuys\" entry " + std::to_string(i);
            // The size is tested before e[0] is read, as reading past the end of a constant JSON
            // array is not allowed. The third element may be left out; the loop below checks
            // whichever flags are there.
            if (!e.is_array() || e.size() < 2 || e.size() > 3 || !e[0].is_string())
                return where + " is not [power-up id, true or false, true or false]";
            for (size_t f = 1; f < e.size(); ++f)
                if (!e[f].is_boolean()) return where + " holds " + e[f].dump() + " in place of true or false";
        }
    }
    return {};
}

// Stricter than HopperDef's constructor, which replaces an unusable record with its fallback
// hopper: here the same record is reported.
std::string LevelCheck::checkHopper(const nlohmann::json& record) {
    if (!record.is_object()) return "the record is not an object";
    for (const char* key : {"name", "hopperMode"})
        if (auto n = record.find(key); n != record.end() && !n->is_string())
            return "\"" + std::string(key) + "\" is not a text";
    // Not used (the entries are counted), but a count all the same.
    if (auto n = record.find("ballCount"); n != record.end() && !isCount(*n, 0x7FFFFFFF))
        return "\"ballCount\" is not a whole number from 0 to 2147483647";
    auto list = record.find("ballList");
    if (list == record.end() || !list->is_array()) return "no \"ballList\" list";
    // An empty list passes this loop without a fault and is judged together with the loop flag at
    // the end.
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& e = (*list)[i];
        std::string where = "entry " + std::to_string(i);
        if (!e.is_object()) return where + " is not an object";
        auto type = e.find("type");
        if (type == e.end() || !type->is_string()) return where + " has no \"type\" text";
        if (!isKnownHopperType(type->get<std::string>()))
            return where + ": unknown type \"" + type->get<std::string>() + "\"";
        // The colour has to be text, but the word itself is not judged.
        auto color = e.find("color");
        if (color == e.end() || !color->is_string()) return where + " has no \"color\" text";
    }
    auto loop = record.find("loop");
    if (loop != record.end() && !loop->is_boolean()) return "\"loop\" is not true or false";
    // Without looping an empty list is allowed: HopperDef::initializeQueue then fills the whole
    // queue with random entries.
    if (loop != record.end() && loop->get<bool>() && list->empty()) return "a looping hopper with no bubbles";
    return {};
}

std::string LevelCheck::checkLevel(const std::string& key, const nlohmann::json& levelFile,
                                   const nlohmann::json& hopperFile, Words words, Source* source) {
    // Set before any test, so the caller's value is defined on every return, even when there is no
    // fault. It changes to the hopper file at one place below.
    if (source) *source = Source::levelFile;
    std::string prefix = "level " + key + ": ";
    if (!levelFile.is_object() || !levelFile.contains(LevelDef::MODULE) || !levelFile[LevelDef::MODULE].is_object())
        return prefix + "the level file has no \"" + LevelDef::MODULE + "\" object";
    const auto& levels = levelFile[LevelDef::MODULE];
    auto it = levels.find(key);
    if (it == levels.end()) return prefix + "no such level in the level file";
    // Must come before the name is read: it guarantees that a present name or hopperName is text.
    if (std::string fault = checkRecord(*it, words); !fault.empty()) return prefix + fault;
    // For key "12" a present name has to be "LEVEL_12"; a record without a name passes.
    if (auto n = it->find("name"); n != it->end() && n->get<std::string>() != "LEVEL_" + key)
        return prefix + "\"name\" is \"" + n->get<std::string>() + "\", not \"LEVEL_" + key + "\"";
    std::string hopperName =
        it->contains("hopperName") ? (*it)["hopperName"].get<std::string>() : LevelDef::DEFAULT_HOPPER_NAME;
    // A hopper file without its object, or without the named hopper, is no fault of the level:
    // LevelDef then hands HopperDef a null record, which gives the fallback hopper. A hopper that
    // is found must pass its check.
    if (hopperFile.is_object() && hopperFile.contains(HopperDef::MODULE) && hopperFile[HopperDef::MODULE].is_object()) {
        const auto& hoppers = hopperFile[HopperDef::MODULE];
        if (auto h = hoppers.find(hopperName); h != hoppers.end())
            if (std::string fault = checkHopper(*h); !fault.empty()) {
                if (source) *source = Source::hopperFile;
                return prefix + "hopper \"" + hopperName + "\": " + fault;
            }
    }
    return {};
}

// Drops the source of each fault and keeps the text, with unknown cell words counted as faults.
std::vector<std::string> LevelCheck::checkFiles(const nlohmann::json& levelFile, const nlohmann::json& hopperFile) {
    std::vector<std::string> faults;
    for (auto& f : fileFaults(levelFile, hopperFile, Words::strict)) faults.push_back(std::move(f.text));
    return faults;
}

// Gives at most one fault for each level, since checkLevel stops at its first. Hoppers are reached
// through the levels that name them: a bad hopper used by three otherwise good levels is reported
// three times, and one that no level names is not checked.
std::vector<LevelCheck::Fault> LevelCheck::fileFaults(const nlohmann::json& levelFile, const nlohmann::json& hopperFile,
                                                      Words words) {
    std::vector<Fault> faults;
    if (!levelFile.is_object() || !levelFile.contains(LevelDef::MODULE) || !levelFile[LevelDef::MODULE].is_object())
        return {{Source::levelFile, "the level file has no \"" + LevelDef::MODULE + "\" object"}};
    // Noted without stopping: the levels can still be checked, and checkLevel passes over the
    // hopper part.
    if (!hopperFile.is_object() || !hopperFile.contains(HopperDef::MODULE) ||
        !hopperFile[HopperDef::MODULE].is_object())
        faults.push_back({Source::hopperFile, "the hopper file has no \"" + HopperDef::MODULE + "\" object"});
    // The number is kept beside the key for sorting, the key itself for the lookup and the texts.
    std::vector<std::pair<long, std::string>> keys;
    for (const auto& [key, record] : levelFile[LevelDef::MODULE].items()) {
        long n = 0;
        if (!isLevelNumber(key, n)) {
            faults.push_back({Source::levelFile, "level key \"" + key + "\" is not a level number"});
            continue;
        }
        keys.emplace_back(n, key);
    }
    // JSON object keys come in text order, where "10" stands before "2"; sorting by number puts
    // level 2 first. Faults of bad keys were added above and so stay ahead of the levels' own.
    std::sort(keys.begin(), keys.end());
    for (const auto& [n, key] : keys) {
        Source source = Source::levelFile;
        if (std::string fault = checkLevel(key, levelFile, hopperFile, words, &source); !fault.empty())
            faults.push_back({source, std::move(fault)});
    }
    return faults;
}

} // namespace pondaro
