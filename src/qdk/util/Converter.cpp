/*
 * Reduces a JSON map to its keys and pairs two JSON arrays into a map.
 */
#include "qdk/util/Converter.h"

#include <nlohmann/json.hpp>

#include "platform/ScriptValue.h"

namespace qdk {

std::optional<nlohmann::ordered_json> Converter::convertDictionary(const std::optional<nlohmann::ordered_json>& map) {
    if (!map || map->is_null()) return std::nullopt;
    // A value that is neither null nor an object yields an empty array, not an absent result.
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    if (map->is_object())
        for (auto it = map->begin(); it != map->end(); ++it) out.push_back(it.key());
    return out;
}

nlohmann::ordered_json Converter::arraysToDict(const nlohmann::ordered_json& keys,
                                               const nlohmann::ordered_json& values) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    if (!keys.is_array()) return out;
    for (size_t i = 0; i < keys.size(); ++i) {
        const auto& k = keys[i];
        std::string key = k.is_string() ? k.get<std::string>() : platform::script::toString(nlohmann::json(k));
        // A repeated key keeps its first place but takes the last value: keys a, b, a with values
        // 1, 2 give {"a":null,"b":2}. Surplus values are ignored.
        out[key] = (values.is_array() && i < values.size()) ? values[i] : nlohmann::ordered_json(nullptr);
    }
    return out;
}

} // namespace qdk
