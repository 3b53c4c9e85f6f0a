#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "logging/Log.h"
#include "logging/LogEventLevel.h"
#include "logging/LogLogger.h"
#include "logging/LoggingTarget.h"
#include "qdk/util/TypeName.h"

namespace qdk {

// The game's logging facade. Every class logs through a logger named after it:
//     static const auto log = Logger::getLogger<ModelManager>();   // "pondaro.ModelManager"
class Logger {
public:
    // A non-empty category replaces the default one ("GAME"); then the default logger is made.
    static void initialize(const std::string& defaultCategory = "");
    // Makes sure a logger of the category (default: the default category) exists, then adds the target.
    static void addTarget(const std::shared_ptr<LoggingTarget>& target,
                          const std::optional<std::string>& category = std::nullopt);
    static std::vector<std::shared_ptr<LoggingTarget>> getTargets();

    static std::shared_ptr<LogLogger> getLogger(const std::string& category);
    static std::shared_ptr<LogLogger> getLogger(const char* category) {
        return getLogger(std::string(category ? category : ""));
    }
    // The class logger: the class's qualified name with "::" as ".".
    template <class T>
    static std::shared_ptr<LogLogger> getLogger() {
        return getLogger(qualifiedTypeName<T>());
    }
    template <class T>
    static std::shared_ptr<LogLogger> getLogger(const T*) {
        return getLogger<T>();
    }

    static const std::string& defaultCategory();

    // Shortcuts on the default logger; they serve after initialize(). debug() joins the further
    // values to the message with single blanks.
    template <class... A>
    static void debug(const std::string& message, const A&... values) {
        std::string text = message;
        ((text += " ", text += LogValueText::of(values)), ...);
        logDefault(LogEventLevel::DEBUG, text, false);
    }
    static void info(const std::string& message) { logDefault(LogEventLevel::INFO, message, true); }
    static void warn(const std::string& message) { logDefault(LogEventLevel::WARN, message, true); }
    static void error(const std::string& message) { logDefault(LogEventLevel::ERROR, message, true); }
    static void fatal(const std::string& message) { logDefault(LogEventLevel::FATAL, message, true); }

    // Takes every target added here out of the log again.
    static void removeTargets();
    static void resetForTests();

private:
    static void logDefault(int32_t level, const std::string& message, bool askEnabled);
};

} // namespace qdk
