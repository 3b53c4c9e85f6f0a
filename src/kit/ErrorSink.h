#pragma once
#include <exception>
#include <string>

namespace pondaro {

// Where the kit's run-time failures (a timer callback that throws, a sound that cannot play) go up
// to the game's error report. ErrorManager installs itself here while it lives, so the kit never
// names it; with none installed report() answers false and the caller keeps to its own log.
class ErrorSink {
public:
    static ErrorSink* installed() { return s_installed; }
    // Hands the error to the installed sink; false when there is none.
    static bool report(const std::string& message, const std::exception* error = nullptr);
    // "message, trace: trace". C++ keeps no call stack, so the trace is the error's own
    // description when one is given, else "null".
    static std::string formatLine(const std::string& message, const std::exception* error);

    virtual void logError(const std::string& message, const std::exception* error) = 0;

protected:
    ErrorSink() = default;
    ErrorSink(const ErrorSink&) = default;
    ErrorSink& operator=(const ErrorSink&) = default;
    virtual ~ErrorSink() = default;
    static void install(ErrorSink* sink) { s_installed = sink; }
    // Only the sink that is installed takes itself out.
    static void uninstall(ErrorSink* sink) {
        if (s_installed == sink) s_installed = nullptr;
    }

private:
    static inline ErrorSink* s_installed = nullptr;
};

} // namespace pondaro
