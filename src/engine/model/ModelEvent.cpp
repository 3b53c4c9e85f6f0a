/*
 * Searches one user's recorded change locations for a regular expression; a match on part of a
 * location is enough.
 */
#include "engine/model/ModelEvent.h"

#include <regex>

namespace pondaro {

bool ModelEvent::contains(const std::string& userId, const std::string& regex) const {
    auto it = m_changes.find(userId);
    if (it == m_changes.end()) return false;
    const std::regex re(regex);
    for (const auto& location : it->second)
        if (std::regex_search(location, re)) return true;
    return false;
}

} // namespace pondaro
