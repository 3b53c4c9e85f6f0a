#pragma once
#include <functional>
#include <string>

namespace qdk {

// The runtime's debug output: one line per call. Logging, the callback table and the dumps write
// here; tests capture it through the sink.
class Trace {
public:
    using Sink = std::function<void(const std::string& line)>;

    static void line(const std::string& text);
    // Null restores the default (stderr).
    static void setSink(Sink sink);
    static void resetForTests();
};

} // namespace qdk
