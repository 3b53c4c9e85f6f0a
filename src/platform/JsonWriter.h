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

// The deepest nesting any reader of outside JSON accepts: nothing that walks a value read from a
// file or the network (copies, comparisons, dumps) then recurses further than this.
inline constexpr int kMaxJsonDepth = 512;

// Strict reader: exactly one value, anything after it (but blanks) is an error. Nesting deeper
// than 512 levels is refused. The error text names the offset.
std::optional<nlohmann::ordered_json> parseJsonStrict(const std::string& text, std::string* error = nullptr);

// The lenient readers' form, for callers that test is_discarded(): nlohmann's parse without
// exceptions, with the depth bound above (deeper text is discarded too). `comments` allows
// comments in the text.
// What is wrong with a data file's JSON, naming the place, or "" when nothing is: nesting past the
// bound (offset), a syntax error such as NaN (line and column), a number too large to hold such
// as 1e999 (its JSON pointer), or a document that is a bare value instead of an object or a list.
std::string jsonDocumentFault(const std::string& text, bool comments = false);

nlohmann::json parseJsonOrDiscarded(const std::string& text, bool comments = false);
nlohmann::ordered_json parseOrderedJsonOrDiscarded(const std::string& text, bool comments = false);

} // namespace platform
