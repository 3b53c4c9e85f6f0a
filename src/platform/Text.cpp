/*
 * Gives small string helpers that return new strings and leave their input alone. The case rules
 * and the prefix test share one byte-wise ASCII mapping, and the two character functions share one
 * routine that tells how long the UTF-8 sequence at a position is.
 */
#include "platform/Text.h"

namespace platform::text {

namespace {
// Bytes from 0x80 up pass unchanged, so UTF-8 text is not damaged; the locale plays no part.
char lowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
} // namespace

std::string toLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lowerChar(c);
    return out;
}

std::string toUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = upperChar(c);
    return out;
}

std::string trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

std::vector<std::string> split(std::string_view s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        // For "a," the second search starts at size(), finds nothing and adds the empty last
        // piece.
        size_t at = s.find(sep, start);
        out.emplace_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerChar(a[i]) != lowerChar(b[i])) return false;
    return true;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && equalsNoCase(s.substr(0, prefix.size()), prefix);
}

std::string quoted(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out += s;
    out += '"';
    return out;
}

} // namespace platform::text

namespace platform::text {

namespace {
// Bytes of the UTF-8 sequence starting at s[i] (1 for a stray or cut byte).
size_t sequenceLength(std::string_view s, size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xC3 ("é" is C3 A9) shifted by 5 is 6, so 2
    // bytes. A lone A9 matches no pattern and counts 1. The result is at least 1, so the callers'
    // loops keep advancing.
    size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    if (i + len > s.size()) return 1;
    for (size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return len;
}
} // namespace

size_t characterCount(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i += sequenceLength(s, i)) ++n;
    return n;
}

std::string firstCharacters(std::string_view s, size_t n) {
    size_t i = 0;
    // For "né!" and n = 2, i goes 0, 1, 3, and the cut falls behind the whole "é".
    for (size_t taken = 0; i < s.size() && taken < n; ++taken) i += sequenceLength(s, i);
    return std::string(s.substr(0, i));
}

} // namespace platform::text
