/*
 * Builds an event from a log call, filling numbered placeholders from the values, and passes it
 * synchronously to the log's dispatch. The event points back at the logger, which supplies the
 * category.
 */
#include "logging/LogLogger.h"

#include "logging/Log.h"
#include "logging/LogEvent.h"

namespace qdk {

const std::string& LogEvent::category() const {
    static const std::string none;
    return source ? source->category() : none;
}

void LogLogger::log(int32_t level, const std::string& message, const std::vector<std::string>& values) const {
    LogEvent event;
    event.level = level;
    // Without values the message goes out untouched, so text that happens to contain {0} keeps it.
    event.message = values.empty() ? message : fillPlaceholders(message, values);
    event.source = this;
    Log::dispatch(event);
}

std::string LogLogger::fillPlaceholders(const std::string& message, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(message.size());
    size_t i = 0;
    while (i < message.size()) {
        if (message[i] == '{') {
            size_t j = i + 1;
            while (j < message.size() && message[j] >= '0' && message[j] <= '9' && j - i <= 9) ++j;
            // The scan stops after nine digits, which keeps std::stoul in range; "{1234567890}"
            // therefore has a digit where the brace is expected and is copied as plain text. A
            // value is appended without being scanned again, so braces inside it stay as they are.
            if (j > i + 1 && j < message.size() && message[j] == '}') {
                size_t index = std::stoul(message.substr(i + 1, j - i - 1));
                if (index < values.size()) {
                    out += values[index];
                    i = j + 1;
                    continue;
                }
            }
        }
        out += message[i++];
    }
    return out;
}

} // namespace qdk
