#pragma once
#include <cstdint>
#include <string>

namespace qdk {

class LogLogger;

// One log call as the targets see it. The source lives at least as long as the dispatch.
struct LogEvent {
    int32_t level = 0;
    std::string message;
    const LogLogger* source = nullptr;

    // The source's category; empty when there is no source or it has none.
    const std::string& category() const;
};

} // namespace qdk
