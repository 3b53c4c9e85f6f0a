#pragma once
#include <string>

namespace gameserver {

// Which names from outside the server accepts. Player ids end up inside tokens (where "." "|"
// and ":" are separators) and as keys, so they are kept to a small safe alphabet.
class NameRules {
public:
    static constexpr size_t MAX_ID = 64;
    // [A-Za-z0-9_-], 1..MAX_ID characters: player ids and social-network ids.
    static bool isPlayerId(const std::string& s);
    // [A-Za-z0-9_.-], 1..MAX_ID characters: blob, delta and graph types.
    static bool isTypeName(const std::string& s);
};

} // namespace gameserver
