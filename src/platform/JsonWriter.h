#pragma once
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace platform {

// Compact JSON text: key order kept, numbers in the shortest round-trip form (1e+21, 1e-7,
// whole values without a point, NaN and infinities as null), and \" \\ \b \f \n \r \t escaped,
// other control characters as \u00xx. Valid UTF-8 is written as is; a byte that is not part of
// a valid sequence becomes U+FFFD so that the text always reads back.
std::string writeJson(const nlohmann::ordered_json& value);
std::string writeJson(const nlohmann::json& value);

// Strict reader: exactly one value, anything after it (but blanks) is an error. Nesting deeper
// than 512 levels is refused. The error text names the offset.
std::optional<nlohmann::ordered_json> parseJsonStrict(const std::string& text, std::string* error = nullptr);

} // namespace platform
