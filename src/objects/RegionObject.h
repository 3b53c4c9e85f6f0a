#pragma once
#include <memory>
#include <string>
#include <vector>

namespace pondaro {

// One level of a region in the player record.
struct LevelObject {
    std::string name;  // "LEVEL_" + number
    int levelIndex = 0; // 1-based
    bool locked = true;
    double score = 0;
    int starNum = 0;
};

// One region of the player record, in map order.
struct RegionObject {
    int regionIndex = 0; // 1-based; names the level background "Region_" + index
    bool regionLocked = true;
    std::vector<std::shared_ptr<LevelObject>> levelVect;
};

} // namespace pondaro
