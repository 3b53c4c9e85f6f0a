#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// W3C date-time texts (the ISO 8601 profile): YYYY, YYYY-MM, YYYY-MM-DD, and with a time
// "Thh:mm", "Thh:mm:ss" or "Thh:mm:ss.s…" followed by "Z" or "+hh:mm" / "-hh:mm".
class W3cDateTime {
public:
    // Epoch milliseconds of the instant named (a date alone is its midnight UTC); nullopt with
    // the error naming the text and what is wrong.
    static std::optional<int64_t> parse(const std::string& text, std::string* error = nullptr);
    // "2026-12-31T10:46:11.250Z" (always UTC, milliseconds kept).
    static std::string format(int64_t epochMs);
};

} // namespace platform
