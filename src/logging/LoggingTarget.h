#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "logging/LogEvent.h"

namespace qdk {

// A destination of log events: it gets every event at or above its level whose category passes
// one of its filters ("*" passes all, "a.b.*" passes "a.b." and below, anything else is exact).
class LoggingTarget {
public:
    virtual ~LoggingTarget() = default;

    int32_t level() const { return level_; }
    void setLevel(int32_t level) { level_ = level; }
    const std::vector<std::string>& filters() const { return filters_; }
    void setFilters(std::vector<std::string> filters) { filters_ = std::move(filters); }
    bool accepts(const std::string& category) const;

    virtual void logEvent(const LogEvent& event) = 0;

private:
    int32_t level_ = 0;
    std::vector<std::string> filters_{"*"};
};

} // namespace qdk
