#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "qdk/util/TypedRecord.h"

namespace qdk {

// The JSON texts the SDK wrappers hand to the native side: compact, key order kept, numbers in
// their shortest round-trip form, non-finite numbers as null, and an absent argument as "null".
class ArgumentJson {
public:
    static std::string write(const nlohmann::ordered_json& value);
    static std::string write(const nlohmann::json& value);
    static std::string write(const std::optional<nlohmann::ordered_json>& value);
    // A list of texts (player ids) as a JSON array.
    static std::string write(const std::vector<std::string>& texts);
    static std::string write(const TypedRecord& record);
    static std::string write(const TypedRecord* record);
    static nlohmann::ordered_json toJson(const TypedRecord& record);
};

} // namespace qdk
