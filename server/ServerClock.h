#pragma once
#include <atomic>
#include <cstdint>

#include "platform/Clock.h"

namespace gameserver {

// The server's wall clock in epoch seconds. Tests move it forward (to expire a token) with an
// offset; it is read from the HTTP threads, so the offset is atomic.
class ServerClock {
public:
    int64_t nowSeconds() const { return clock_.wallMs() / 1000 + offset_.load(); }
    void setOffsetSeconds(int64_t seconds) { offset_.store(seconds); }
    int64_t offsetSeconds() const { return offset_.load(); }

private:
    platform::SystemClock clock_;
    std::atomic<int64_t> offset_{0};
};

} // namespace gameserver
