#pragma once
#include <string>
#include <string_view>
#include <vector>

// Small text rules shared by every layer; nothing re-implements them in a file of its own.
// Case rules are ASCII only: they serve keys, names, schemes and headers, never prose.
namespace platform::text {

std::string toLower(std::string_view s);
std::string toUpper(std::string_view s);
// Without the blanks (space, tab, CR, LF) at both ends.
std::string trim(std::string_view s);
// Every piece between separators, empty ones kept: "a,,b" gives {"a", "", "b"}, "" gives {""}.
std::vector<std::string> split(std::string_view s, char sep);
bool equalsNoCase(std::string_view a, std::string_view b);
bool startsWithNoCase(std::string_view s, std::string_view prefix);
// The text in double quotes, for messages that name a value: "page.png".
std::string quoted(std::string_view s);
// Characters, not bytes, of UTF-8 text (a player's name): the count of code points, and the
// first n of them whole. A broken sequence counts each stray byte as one character.
size_t characterCount(std::string_view s);
std::string firstCharacters(std::string_view s, size_t n);

} // namespace platform::text
