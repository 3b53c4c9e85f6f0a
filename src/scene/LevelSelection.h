#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "objects/RegionObject.h"

namespace pondaro {

// The regions of the map in order, and the choice of a level as the map makes it: the selected
// region and level of the common scene.
class LevelSelection {
public:
    static inline std::vector<std::shared_ptr<RegionObject>> regions;

    // Builds the regions from the region table ({"1": {"nameKey", "10": {"nameKey": "LEVEL_10"}...}}):
    // regions and their levels in numeric order, the first region open. An error text names
    // what is wrong ("" on success); nothing changes then.
    static std::string buildRegions(const nlohmann::json& table);
    // Selects level n and its region. False, with a reason, when no region holds it.
    static bool selectLevel(int levelNumber, std::string& error);
    static void resetForTests();
};

} // namespace pondaro
