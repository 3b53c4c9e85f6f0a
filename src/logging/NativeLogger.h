#pragma once
#include <cstdint>
#include <string>

#include "logging/LoggingTarget.h"

namespace qdk {

// Hands every event to the device's native log through the SDK's misc module.
class NativeLogger : public LoggingTarget {
public:
    explicit NativeLogger(std::string tag);
    void logEvent(const LogEvent& event) override;

    const std::string& tag() const { return tag_; }
    // Android log priorities: ALL 2, DEBUG 3, INFO 4, WARN 5, ERROR and FATAL 6, anything else 3.
    static int32_t priorityFor(int32_t level);

private:
    std::string tag_;
};

} // namespace qdk
