/*
 * Turns the region table into the map's list of regions and levels, and finds a level in that list
 * for the menu session. buildRegions has to run before selectLevel, as both use the one static
 * list. The indexes it gives out count from 1 within a region, which LevelOutro::setNextLevel
 * relies on to step forward. The list is also cleared through the platform's reset list.
 */
#include "scene/LevelSelection.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "manager/MenuSession.h"
#include "platform/ResetList.h"

namespace pondaro {

namespace {
// A positive whole number written in digits only; 0 otherwise.
int keyNumber(const std::string& key) {
    // At most six digits, so stoi cannot overflow: "999999" passes, while "nameKey" and "1234567"
    // give 0. Callers skip 0, and "0" itself along with it.
    if (key.empty() || key.size() > 6 ||
        !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return std::stoi(key);
}
} // namespace

std::string LevelSelection::buildRegions(const nlohmann::json& table) {
    if (!table.is_object()) return "region table: not an object";
    std::vector<std::pair<int, const nlohmann::json*>> regionKeys;
    for (auto it = table.begin(); it != table.end(); ++it)
        if (int n = keyNumber(it.key()); n > 0 && it.value().is_object()) regionKeys.emplace_back(n, &it.value());
    if (regionKeys.empty()) return "region table: no region";
    // A JSON object is walked in text order, where "10" comes before "2"; sorting on the number
    // puts 2 first.
    std::sort(regionKeys.begin(), regionKeys.end());
    std::vector<std::shared_ptr<RegionObject>> built;
    for (const auto& [index, region] : regionKeys) {
        auto r = std::make_shared<RegionObject>();
        r->regionIndex = index;
        // built is still empty for the first region alone, so that one is open and the rest start
        // locked.
        r->regionLocked = built.empty() ? false : true;
        std::vector<std::pair<int, std::string>> levels;
        for (auto it = region->begin(); it != region->end(); ++it) {
            int n = keyNumber(it.key());
            if (n <= 0 || !it.value().is_object()) continue;
            const auto name = it.value().find("nameKey");
            // A level without a text nameKey is named after its key: key 12 becomes "LEVEL_12",
            // the form selectLevel searches for.
            levels.emplace_back(n, name != it.value().end() && name->is_string() ? name->get<std::string>()
                                                                                 : "LEVEL_" + std::to_string(n));
        }
        std::sort(levels.begin(), levels.end());
        for (size_t i = 0; i < levels.size(); ++i) {
            auto l = std::make_shared<LevelObject>();
            l->name = levels[i].second;
            // The position in the region, not the table's key: levels keyed 11 and 12 get indexes
            // 1 and 2.
            l->levelIndex = static_cast<int>(i) + 1;
            // Just the first level of the first region starts unlocked.
            l->locked = !(built.empty() && i == 0);
            r->levelVect.push_back(l);
        }
        built.push_back(r);
    }
    regions = std::move(built);
    return {};
}

// Matches on the name, not on levelIndex, since indexes start again at 1 in each region. If
// nothing matches, the session keeps its selection.
bool LevelSelection::selectLevel(int levelNumber, std::string& error) {
    const std::string name = "LEVEL_" + std::to_string(levelNumber);
    for (const auto& r : regions)
        for (const auto& l : r->levelVect)
            if (l && l->name == name) {
                MenuSession::get().selectRegionObj = r;
                MenuSession::get().selectLevelObj = l;
                return true;
            }
    error = "no region of the map holds level " + std::to_string(levelNumber);
    return false;
}

void LevelSelection::resetForTests() { regions.clear(); }

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "LevelSelection", [] { LevelSelection::resetForTests(); });
} // namespace

} // namespace pondaro
