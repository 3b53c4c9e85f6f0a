#pragma once
#include <cstdint>

namespace dorvak {

// Levels of the remote log service.
struct LogLevels {
    static constexpr int32_t TRACE = 0;
    static constexpr int32_t DEBUG = 10;
    static constexpr int32_t INFO = 20;
    static constexpr int32_t WARN = 30;
    static constexpr int32_t ERROR = 40;
    static constexpr int32_t FATAL = 50;
    static constexpr int32_t FLUSH = 60;  // sends the buffer at once
    static constexpr int32_t SILENT = 70; // never logged
};

} // namespace dorvak
