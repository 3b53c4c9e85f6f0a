#pragma once
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "kit/ErrorSink.h"

namespace pondaro {

// Writes error lines to the game's log (console, the SDK's native log and the remote error log),
// and three debug dumps for diagnosis. While it lives it is the kit's error sink.
class ErrorManager : public ErrorSink {
public:
    ErrorManager() { install(this); }
    ~ErrorManager() override { uninstall(this); }
    ErrorManager(const ErrorManager&) = delete;
    ErrorManager& operator=(const ErrorManager&) = delete;
    // "message, trace: trace". C++ keeps no call stack, so the trace is the error's own
    // description when one is given, else "null".
    void logError(const std::string& message, const std::exception* error = nullptr) override;
    void logError(const std::string& message, const std::exception_ptr& error);
    void printStackTrace(const std::string& text = "***ST:");
    // Secret members are masked.
    void traceObject(const nlohmann::ordered_json& object);
    void deepTrace(const nlohmann::ordered_json& object, int depth = 0);
    // The line logError writes.
    static std::string formatLine(const std::string& message, const std::exception* error) {
        return ErrorSink::formatLine(message, error);
    }
};

} // namespace pondaro
