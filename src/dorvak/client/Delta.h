#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace dorvak {

// A small byte buffer one player leaves for another on the server.
struct Delta {
    std::string id;
    std::string value;
    std::optional<int64_t> expires;    // epoch milliseconds (own deltas only)
    std::optional<std::string> type;   // own deltas only
    std::optional<std::string> sender; // own deltas only: the poster the server recorded
};

} // namespace dorvak
