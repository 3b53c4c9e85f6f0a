#pragma once
#include <cstdint>
#include <functional>

namespace platform {
class Clock;
}

namespace pondaro {

// The level's frame step. With a fixed frame rate the step is 1 / rate; on a slow device the
// frame also waits, by sleeping, until a whole frame period has passed since the previous
// frame began. Times are 64-bit monotonic milliseconds.
class FramePacer {
public:
    using Sleep = std::function<void(int64_t ms)>;

    // Without a sleep function a virtual clock is moved on and a real one slept on.
    explicit FramePacer(platform::Clock& clock, Sleep sleep = nullptr);

    // The step of this frame in seconds.
    double step(int fixedFramerate, bool slowDevice);
    int64_t lastFrameStart() const { return lastFrameStart_; }

private:
    platform::Clock& clock_;
    Sleep sleep_;
    int64_t lastFrameStart_ = -1;
    int64_t previousTime_ = -1;
};

} // namespace pondaro
