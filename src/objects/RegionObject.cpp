/*
 * Builds regions and their levels from JSON leniently: a missing key or a value of the wrong type
 * leaves the field at its default, with no error raised. A region makes its levels from
 * "levelVect", and its dispose() passes on to them.
 */
#include "objects/RegionObject.h"

#include <nlohmann/json.hpp>

#include "platform/ScriptValue.h"

namespace pondaro {

namespace {
// Numeric texts and booleans are converted too, so "12" reads as 12; null, an object or a list
// gives the fallback.
int intField(const nlohmann::json& o, const char* key, int fallback) {
    auto it = o.find(key);
    if (it == o.end() || !(it->is_number() || it->is_string() || it->is_boolean())) return fallback;
    return platform::script::toInt32(platform::script::toNumber(*it));
}
} // namespace

LevelObject::LevelObject(const nlohmann::json& f) {
    if (!f.is_object()) return;
    if (auto it = f.find("name"); it != f.end() && it->is_string()) name = it->get<std::string>();
    levelIndex = intField(f, "levelIndex", levelIndex);
    if (auto it = f.find("locked"); it != f.end() && it->is_boolean()) locked = it->get<bool>();
    if (auto it = f.find("score"); it != f.end() && it->is_number()) score = it->get<double>();
    starNum = intField(f, "starNum", starNum);
}

void LevelObject::dispose() {
    name.clear();
    locked = false;
}

RegionObject::RegionObject(const nlohmann::json& f) {
    if (!f.is_object()) return;
    regionIndex = intField(f, "regionIndex", regionIndex);
    if (auto it = f.find("regionName"); it != f.end() && it->is_string()) regionName = it->get<std::string>();
    regionTotalStarNum = intField(f, "regionTotalStarNum", regionTotalStarNum);
    regionStarNum = intField(f, "regionStarNum", regionStarNum);
    if (auto it = f.find("regionLocked"); it != f.end() && it->is_boolean()) regionLocked = it->get<bool>();
    // An element that is no object still becomes a default level, so positions in the list are
    // kept.
    if (auto it = f.find("levelVect"); it != f.end() && it->is_array())
        for (const auto& l : *it) levelVect.push_back(std::make_shared<LevelObject>(l));
}

// Levels are shared, so another holder keeps its level but finds the name emptied. Indexes and
// star counts stay as they were.
void RegionObject::dispose() {
    for (auto& l : levelVect)
        if (l) l->dispose();
    levelVect.clear();
    regionName.clear();
    regionLocked = false;
}

} // namespace pondaro
