#pragma once
#include <cstdint>

namespace qdk {

// Log levels; a higher number is more severe.
struct LogEventLevel {
    static constexpr int32_t ALL = 0;
    static constexpr int32_t DEBUG = 2;
    static constexpr int32_t INFO = 4;
    static constexpr int32_t WARN = 6;
    static constexpr int32_t ERROR = 8;
    static constexpr int32_t FATAL = 1000;
};

} // namespace qdk
