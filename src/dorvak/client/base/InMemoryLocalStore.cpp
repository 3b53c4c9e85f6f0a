/*
 * Keeps JSON values in a map; get returns a copy, so changing it leaves the stored value alone.
 */
#include "dorvak/client/base/InMemoryLocalStore.h"

#include <nlohmann/json.hpp>

namespace dorvak {

std::optional<nlohmann::ordered_json> InMemoryLocalStore::get(const std::string& key) {
    auto it = map_.find(key);
    if (it == map_.end()) return std::nullopt;
    return it->second;
}

void InMemoryLocalStore::set(const std::string& key, const nlohmann::ordered_json& value) { map_[key] = value; }

} // namespace dorvak
