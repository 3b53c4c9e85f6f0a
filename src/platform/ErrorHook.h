#pragma once
#include <functional>
#include <string>

namespace platform {

// Where run-time failures of the platform go (damaged store files, uncaught exceptions of
// loop callbacks). Default: one line on stderr; the logging layer installs its own handler.
class ErrorHook {
public:
    using Handler = std::function<void(const std::string& source, const std::string& message)>;

    static void report(const std::string& source, const std::string& message);
    static void setHandler(Handler handler);
    static void resetForTests();
    // The default line: "<source>: <message>".
    static std::string format(const std::string& source, const std::string& message);
};

} // namespace platform
