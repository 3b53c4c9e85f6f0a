/*
 * Checks names byte by byte against a fixed ASCII alphabet, in one loop whose flag decides whether
 * a dot passes.
 */
#include "NameRules.h"

namespace gameserver {

namespace {
bool allOf(const std::string& s, bool allowDot) {
    if (s.empty() || s.size() > NameRules::MAX_ID) return false;
    // Bytes above 127, as in UTF-8 text, match no range.
    for (unsigned char c : s) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  (allowDot && c == '.');
        if (!ok) return false;
    }
    return true;
}
} // namespace

bool NameRules::isPlayerId(const std::string& s) { return allOf(s, false); }
bool NameRules::isTypeName(const std::string& s) { return allOf(s, true); }

} // namespace gameserver
