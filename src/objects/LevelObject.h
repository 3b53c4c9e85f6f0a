#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace pondaro {

// One level of a region in the player record.
struct LevelObject {
    LevelObject() = default;
    // Every key of the object that names a field is copied.
    explicit LevelObject(const nlohmann::json& fields);
    void dispose();

    std::string name;   // "LEVEL_" + number
    int levelIndex = 0; // 1-based position in its region
    bool locked = true;
    double score = 0;
    int starNum = 0;
};

} // namespace pondaro
