#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

// Compact JSON text: key order kept, numbers in the shortest round-trip form (1e+21, 1e-7,
// whole values without a point, NaN and infinities as null), and \" \\ \b \f \n \r \t escaped,
// other control characters as \u00xx.
std::string writeJson(const nlohmann::ordered_json& value);
std::string writeJson(const nlohmann::json& value);

// Strict reader: exactly one value, anything after it (but blanks) is an error.
std::optional<nlohmann::ordered_json> parseJsonStrict(const std::string& text, std::string* error = nullptr);

} // namespace platform
