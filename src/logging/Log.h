#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "logging/LogEvent.h"
#include "logging/LogLogger.h"
#include "logging/LoggingTarget.h"

namespace qdk {

// The log framework underneath the game's Logger: loggers by category and the routing of their
// events to the targets, in the order the targets were added.
class Log {
public:
    // One category, one logger.
    static std::shared_ptr<LogLogger> getLogger(const std::string& category);
    static bool hasLogger(const std::string& category);
    static void addTarget(const std::shared_ptr<LoggingTarget>& target);
    static void removeTarget(const std::shared_ptr<LoggingTarget>& target);
    // Whether at least one target's level is at or below this level.
    static bool isLevelEnabled(int32_t level);
    static void dispatch(const LogEvent& event);
    static void resetForTests();
};

} // namespace qdk
