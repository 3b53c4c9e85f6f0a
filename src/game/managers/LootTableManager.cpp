/*
 * Draws a ball type at random from a weighted table in the game settings. doSpin finds the table,
 * readTable turns its keys and weights into entries through factoryType, and spin picks one of
 * them. Bad keys and weights are logged and dropped, so the remaining entries share the full
 * chance between them.
 */
#include "game/managers/LootTableManager.h"

#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "game/components/GameUtil.h"
#include "game/factory/BallFactory.h"
#include "game/world/LevelServices.h"
#include "logging/Logger.h"
#include "platform/ScriptValue.h"

namespace pondaro {

namespace {
const auto& log() {
    static const auto l = qdk::Logger::getLogger<LootTableManager>();
    return l;
}
} // namespace

std::optional<std::string> LootTableManager::factoryType(const std::string& lootKey) {
    // The settings name the hazards by kind; the factory knows them by ball type.
    static const std::map<std::string, std::string> byKind = {
        {"spawner", "spawner_ball"},   {"mega_spawner", "mega_spawner_ball"},
        {"hive", "hive_ball"},         {"poacher", "poacher_ball"},
        {"steel", "steel_ball"},       {"tnt", "tnt_ball"},
        {"rackbomb", "rackbomb_ball"}, {"adder", "adder_ball"},
        {"vineroot", "vineroot_ball"},
    };
    std::string type = lootKey;
    if (auto it = byKind.find(lootKey); it != byKind.end()) type = it->second;
    // Kinds with a pool of their own, and the plain kinds the factory dresses.
    static const char* plain[] = {"ball", "coin_ball", "spoiled_ball", "rainbow_ball"};
    for (const char* p : plain)
        if (type == p) return type;
    // A translated hazard must still be found in the factory's pool: tnt becomes tnt_ball, and
    // without a pool of that type the key yields nothing.
    for (const auto& pooled : BallFactory::s_ballObjectPool()) {
        std::string t = pooled.type;
        // Not hazards a spawner may throw: the pool's own name, top-row holes, vine segments.
        if (t == "Ball" || t == "sparkly" || t == "vine_ball" || t == "fruit" || t == "coin") continue;
        if (t == type) return type;
    }
    return std::nullopt;
}

std::vector<LootTableManager::Entry> LootTableManager::readTable(const nlohmann::json& table,
                                                                 const std::string& tableName) {
    std::vector<Entry> entries;
    if (!table.is_object()) return entries;
    // The JSON object is walked in sorted key order, not file order, so moving lines in the
    // settings does not change which draw picks what.
    for (auto it = table.begin(); it != table.end(); ++it) {
        auto type = factoryType(it.key());
        if (!type) {
            log()->warn("loot table " + tableName + ": key \"" + it.key() + "\" names no ball type; left out");
            continue;
        }
        double weight = platform::script::toNumber(it.value());
        // The negated test also catches NaN, which fails every comparison. An infinite weight
        // would spoil the total in spin. Zero is accepted and keeps its entry.
        if (!(weight >= 0) || !std::isfinite(weight)) {
            log()->warn("loot table " + tableName + ": key \"" + it.key() + "\" has no usable weight; left out");
            continue;
        }
        entries.push_back({it.key(), *type, weight});
    }
    return entries;
}

std::optional<std::string> LootTableManager::spin(const std::vector<Entry>& entries, double draw) {
    if (entries.empty()) return std::nullopt;
    double total = 0;
    for (const Entry& e : entries) total += e.weight;
    // Weights 1 and 3 with a draw of 0.5 give r = 2; the running sum goes 1, then 4, so the second
    // entry wins. The strict comparison keeps a leading zero weight from winning on a draw of 0.
    double r = draw * total;
    double sum = 0;
    for (const Entry& e : entries) {
        sum += e.weight;
        if (sum > r) return e.ballType;
    }
    // A zero total: the last key walked.
    return entries.back().ballType;
}

std::optional<std::string> LootTableManager::doSpin(const std::string& tableKey) {
    nlohmann::json settings = LevelServices::get().getConfigFile("gameSetting");
    const nlohmann::json* table = nullptr;
    if (settings.is_object()) {
        auto it = settings.find(tableKey);
        // Points into the local settings object, which must outlive the use of the table below.
        if (it != settings.end()) table = &*it;
    }
    if (!table || !table->is_object()) {
        log()->warn("loot table " + tableKey + " is not in the game settings");
        return std::nullopt;
    }
    // The random number is drawn even when readTable returns no entries, but not when the table is
    // missing.
    return spin(readTable(*table, tableKey), GameUtil::getSeededRandom());
}

} // namespace pondaro
