/*
 * Takes addresses apart by text search and answers yes-or-no questions about the pieces. scheme()
 * and host() do the cutting and lower the case, and the other checks build on their results.
 * tokenTransportAllowed() uses both: the scheme decides first, and the host is consulted only for
 * plain http.
 */
#include "platform/Address.h"

#include "platform/Text.h"

namespace platform::address {

namespace {
bool digit(char c) { return c >= '0' && c <= '9'; }
bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
} // namespace

std::string scheme(std::string_view url) {
    const size_t sep = url.find("://");
    if (sep == std::string_view::npos || sep == 0 || !letter(url[0])) return {};
    for (char c : url.substr(0, sep))
        if (!letter(c) && !digit(c) && c != '+' && c != '-' && c != '.') return {};
    return text::toLower(url.substr(0, sep));
}

bool isWebAddress(std::string_view url) {
    const std::string s = scheme(url);
    return s == "http" || s == "https";
}

bool isOpenable(std::string_view url) {
    if (!isWebAddress(url)) return false;
    const size_t rest = url.find("://") + 3;
    if (url.size() <= rest || url[rest] == '/') return false; // no host
    // Unsigned, because bytes from 0x80 up may be negative as plain char and would then count as c
    // <= 0x20.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

std::string host(std::string_view url) {
    const size_t sep = url.find("://");
    std::string_view authority = sep == std::string_view::npos ? url : url.substr(sep + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    if (!authority.empty() && authority[0] == '[') {
        // Colons inside the brackets belong to the address, so the port cut below would break it.
        // "[::1]:80" gives "[::1]".
        const size_t close = authority.find(']');
        return text::toLower(authority.substr(0, close == std::string_view::npos ? std::string_view::npos : close + 1));
    }
    return text::toLower(authority.substr(0, authority.find(':')));
}

bool isLoopbackHost(std::string_view hostName) {
    const std::string h = text::toLower(hostName);
    if (h == "localhost" || h == "[::1]") return true;
    const auto parts = text::split(h, '.');
    if (parts.size() != 4 || parts[0] != "127") return false;
    for (const auto& p : parts) {
        // Three digits at most keep value at 999 or less, so it cannot overflow before the range
        // check.
        if (p.empty() || p.size() > 3) return false;
        int value = 0;
        for (char c : p) {
            if (!digit(c)) return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255) return false;
    }
    return true;
}

bool tokenTransportAllowed(std::string_view url, std::string* why) {
    auto refuse = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    const std::string s = scheme(url);
    if (s == "https") return true;
    if (s != "http") return refuse("not an http or https address: " + std::string(url));
    const std::string h = host(url);
    if (isLoopbackHost(h)) return true;
    return refuse("refusing to send the session token over plain http to " + h);
}

} // namespace platform::address
