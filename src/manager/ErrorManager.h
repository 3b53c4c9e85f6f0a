#pragma once
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

namespace pondaro {

// Writes error lines to the game's log (console, the SDK's native log and the remote error log),
// and three debug dumps for diagnosis.
class ErrorManager {
public:
    ErrorManager() = default;
    // "message, trace: trace". C++ keeps no call stack, so the trace is the error's own
    // description when one is given, else "null".
    void logError(const std::string& message, const std::exception* error = nullptr);
    void logError(const std::string& message, const std::exception_ptr& error);
    void printStackTrace(const std::string& text = "***ST:");
    // Secret members are masked.
    void traceObject(const nlohmann::ordered_json& object);
    void deepTrace(const nlohmann::ordered_json& object, int depth = 0);
    // The line logError writes.
    static std::string formatLine(const std::string& message, const std::exception* error);
};

} // namespace pondaro
