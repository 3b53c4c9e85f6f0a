#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "objects/LevelObject.h"

namespace pondaro {

// One region of the player record, in map order.
struct RegionObject {
    RegionObject() = default;
    // Every key of the object that names a field is copied; "levelVect" entries become levels.
    explicit RegionObject(const nlohmann::json& fields);
    void dispose();

    int regionIndex = 0; // 1-based; names the level background "Region_" + index
    std::string regionName;
    int regionTotalStarNum = 0;
    int regionStarNum = 0;
    bool regionLocked = true;
    std::vector<std::shared_ptr<LevelObject>> levelVect;
};

} // namespace pondaro
