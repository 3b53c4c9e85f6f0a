#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "logging/LogEventLevel.h"
#include "logging/LogValueText.h"

namespace qdk {

// A logger of one category. It holds nothing but its name and hands every call to the log
// framework, so a logger kept from before the targets were added is served by them.
class LogLogger {
public:
    explicit LogLogger(std::string category) : category_(std::move(category)) {}

    const std::string& category() const { return category_; }

    // Further values fill the placeholders {0}, {1}... of the message and are otherwise not shown.
    template <class... A>
    void debug(const std::string& message, const A&... values) const {
        log(LogEventLevel::DEBUG, message, {LogValueText::of(values)...});
    }
    template <class... A>
    void info(const std::string& message, const A&... values) const {
        log(LogEventLevel::INFO, message, {LogValueText::of(values)...});
    }
    template <class... A>
    void warn(const std::string& message, const A&... values) const {
        log(LogEventLevel::WARN, message, {LogValueText::of(values)...});
    }
    template <class... A>
    void error(const std::string& message, const A&... values) const {
        log(LogEventLevel::ERROR, message, {LogValueText::of(values)...});
    }
    template <class... A>
    void fatal(const std::string& message, const A&... values) const {
        log(LogEventLevel::FATAL, message, {LogValueText::of(values)...});
    }

    void log(int32_t level, const std::string& message, const std::vector<std::string>& values = {}) const;

    // "{0} of {1}" with ("a", "b") gives "a of b"; an index without a value stays as written.
    static std::string fillPlaceholders(const std::string& message, const std::vector<std::string>& values);

private:
    std::string category_;
};

} // namespace qdk
