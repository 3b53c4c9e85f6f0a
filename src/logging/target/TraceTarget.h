#pragma once
#include "logging/LoggingTarget.h"

namespace qdk {

// The console target: one line per event, "LEVEL [category]: message".
class TraceTarget : public LoggingTarget {
public:
    void logEvent(const LogEvent& event) override;
};

} // namespace qdk
