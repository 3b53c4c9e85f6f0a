#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace pondaro {

// The hazard loot tables of the game settings: loot key -> weight (a number or a numeric text).
class LootTableManager {
public:
    // One usable entry of a table: the factory type its key stands for, and its weight.
    struct Entry {
        std::string key;
        std::string ballType;
        double weight;
    };

    // A ball type drawn from the settings' table of that name, or none when the table is
    // missing or holds no usable key.
    static std::optional<std::string> doSpin(const std::string& tableKey);
    // The draw itself, draw in [0, 1).
    static std::optional<std::string> spin(const std::vector<Entry>& entries, double draw);
    // The table's usable entries in its key order; keys with no factory type and weights that
    // are not numbers of 0 or more are left out with a warning naming the table and the key.
    static std::vector<Entry> readTable(const nlohmann::json& table, const std::string& tableName);
    // The factory type of a loot key ("spawner" -> "spawner_ball"), or none.
    static std::optional<std::string> factoryType(const std::string& lootKey);
};

} // namespace pondaro
