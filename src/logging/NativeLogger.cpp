/*
 * Forwards log events to the device's native log through the SDK, mapping levels to priorities.
 * Failures are written to the trace instead of being thrown, so a log call doesn't break its
 * caller.
 */
#include "logging/NativeLogger.h"

#include <exception>

#include "logging/LogEventLevel.h"
#include "qdk/Qdk.h"
#include "qdk/misc/IMisc.h"
#include "qdk/util/Trace.h"

namespace qdk {

NativeLogger::NativeLogger(std::string tag) : tag_(std::move(tag)) {
    try {
        Qdk::initialize();
    } catch (const std::exception& e) {
        // Logging must start anyway; each event then reports the missing SDK on the console.
        Trace::line(std::string("Error calling to nativeLogger: ") + e.what());
    }
    // A starting value only; the owner can raise it with setLevel after construction.
    setLevel(LogEventLevel::ALL);
    setFilters({"*"});
}

int32_t NativeLogger::priorityFor(int32_t level) {
    switch (level) {
    case LogEventLevel::ALL: return 2;
    case LogEventLevel::DEBUG: return 3;
    case LogEventLevel::INFO: return 4;
    case LogEventLevel::WARN: return 5;
    case LogEventLevel::ERROR:
    case LogEventLevel::FATAL: return 6;
    // Levels match exactly rather than by range, so 5 gets priority 3, not the 4 of INFO.
    default: return 3;
    }
}

void NativeLogger::logEvent(const LogEvent& event) {
    try {
        const std::string& category = event.category();
        // The category serves as the tag, and the target's own tag stands in for events without
        // one.
        Qdk::misc()->nativeLog(priorityFor(event.level), category.empty() ? tag_ : category, event.message);
    } catch (const std::exception& e) {
        Trace::line(std::string("Error calling to nativeLogger: ") + e.what());
    } catch (...) {
        // Anything thrown that isn't a std::exception has no text to show, but must not leave the
        // logger either.
        Trace::line("Error calling to nativeLogger: unknown failure");
    }
}

} // namespace qdk
