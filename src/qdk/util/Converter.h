#pragma once
#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace qdk {

// Two small map/array conversions offered to the SDK's callers.
class Converter {
public:
    // The keys of the map as texts, in the map's order; absent for an absent map.
    static std::optional<nlohmann::ordered_json> convertDictionary(const std::optional<nlohmann::ordered_json>& map);
    // keys[i] -> values[i] for every key; a key past the end of values maps to null.
    static nlohmann::ordered_json arraysToDict(const nlohmann::ordered_json& keys,
                                               const nlohmann::ordered_json& values);
};

} // namespace qdk
