#pragma once
#include <functional>
#include <string>

namespace platform {

// The replaceable receiver of a layer's output lines (error reports, debug and trace lines).
// An installed function may replace or clear the sink while it runs: it runs on a copy, so the
// line it is handling is finished by the function that took it.
template <class... Line>
class LineSink {
public:
    using Function = std::function<void(Line...)>;

    void set(Function f) { f_ = std::move(f); }
    void reset() { f_ = nullptr; }
    bool installed() const { return static_cast<bool>(f_); }

    // Hands the line to the installed function; false when there is none.
    bool write(Line... line) const {
        if (!f_) return false;
        Function current = f_;
        current(line...);
        return true;
    }

private:
    Function f_;
};

// The fallback of the sinks that have one: the line on stderr, flushed at once.
void writeStderrLine(const std::string& line);

} // namespace platform
