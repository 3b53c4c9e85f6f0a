#pragma once
#include <functional>
#include <string>

namespace dorvak {

// The client's debug lines. They go nowhere until the game (or a test) installs a sink.
class DebugLog {
public:
    using Sink = std::function<void(const std::string& line)>;
    static void write(const std::string& line);
    static void setSink(Sink sink);
    static void resetForTests();
};

} // namespace dorvak
