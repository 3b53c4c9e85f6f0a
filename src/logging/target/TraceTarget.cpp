/*
 * Passes the text LogService::formatMessage makes of an event to Trace::line.
 */
#include "logging/target/TraceTarget.h"

#include "logging/LogService.h"
#include "qdk/util/Trace.h"

namespace qdk {

void TraceTarget::logEvent(const LogEvent& event) { Trace::line(LogService::formatMessage(event)); }

} // namespace qdk
