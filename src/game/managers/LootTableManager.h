#pragma once
#include <optional>
#include <string>

namespace pondaro {

// The hazard loot tables of the game settings.
class LootTableManager {
public:
    // A loot key of the table, or none.
    static std::optional<std::string> doSpin(const std::string& tableKey);
};

} // namespace pondaro
