/*
 * Gives milliseconds from two sources: a steady clock counted from the object's construction, and
 * the system clock, which jumps when the system time is set.
 */
#include "platform/Clock.h"

#include <chrono>

namespace platform {

static int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

SystemClock::SystemClock() : start_(steadyMs()) {}

int64_t SystemClock::monotonicMs() const { return steadyMs() - start_; }

int64_t SystemClock::wallMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace platform
