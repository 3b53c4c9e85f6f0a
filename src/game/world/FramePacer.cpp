/*
 * Computes the length of each frame, either fixed or measured from the clock. The two modes keep
 * separate time marks, and an injected sleep lets waiting run on virtual time.
 */
#include "game/world/FramePacer.h"

#include <chrono>
#include <thread>

#include "platform/Clock.h"

namespace pondaro {

FramePacer::FramePacer(platform::Clock& clock, Sleep sleep) : clock_(clock), sleep_(std::move(sleep)) {
    if (sleep_) return;
    if (auto* v = dynamic_cast<platform::VirtualClock*>(&clock_)) {
        sleep_ = [v](int64_t ms) { v->advance(ms); };
    } else {
        sleep_ = [](int64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    }
}

double FramePacer::step(int fixedFramerate, bool slowDevice) {
    int64_t now = clock_.monotonicMs();
    if (fixedFramerate != 0) {
        if (lastFrameStart_ >= 0 && slowDevice) {
            // At 30 frames a second the period is 33 ms; if 20 ms have passed, it sleeps 13 and
            // reads the clock again.
            int64_t period = 1000 / fixedFramerate;
            int64_t passed = now - lastFrameStart_;
            if (passed < period) {
                sleep_(period - passed);
                now = clock_.monotonicMs();
            }
        }
        lastFrameStart_ = now;
        return 1.0 / fixedFramerate;
    }
    // The first measured frame has no predecessor and yields 0.
    if (previousTime_ < 0) previousTime_ = now;
    double stepSeconds = static_cast<double>(now - previousTime_) / 1000.0;
    previousTime_ = now;
    return stepSeconds;
}

} // namespace pondaro
