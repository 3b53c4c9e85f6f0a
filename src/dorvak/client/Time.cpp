/*
 * Estimates the server's time between answers by adding elapsed monotonic time to the last
 * reported value. Until an answer comes, the device's wall clock stands in.
 */
#include "dorvak/client/Time.h"

#include "platform/MainLoop.h"
#include "platform/ScriptValue.h"

namespace dorvak {

namespace {
platform::Clock& clock() { return platform::MainLoop::instance().clock(); }
} // namespace

Time::Time(Dorvak* parent) : DorvakService(parent) { init(); }

bool Time::init() {
    update(clock().wallMs());
    return true;
}

void Time::update(int64_t serverMs) {
    serverMs_ = serverMs;
    markMs_ = clock().monotonicMs();
}

int64_t Time::time() const { return serverMs_ + (clock().monotonicMs() - markMs_); }

// Whole seconds the device is ahead: wall 10500 and estimate 8000 give 2, and the reverse gives
// -2.
int32_t Time::skew() const {
    // Integer division truncates toward zero.
    return platform::script::toInt32(double((clock().wallMs() - time()) / 1000));
}

} // namespace dorvak
