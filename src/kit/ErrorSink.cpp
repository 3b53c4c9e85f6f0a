#include "kit/ErrorSink.h"

#include "platform/Text.h"

namespace pondaro {

bool ErrorSink::report(const std::string& message, const std::exception* error) {
    if (!s_installed) return false;
    s_installed->logError(message, error);
    return true;
}

std::string ErrorSink::formatLine(const std::string& message, const std::exception* error) {
    std::string trace;
    if (error) trace = error->what();
    // No trace of the calling code exists in this build.
    if (platform::text::trim(trace).empty()) trace = "null";
    return message + ", trace: " + trace;
}

} // namespace pondaro
