#pragma once
#include <any>
#include <cstdint>
#include <functional>

#include "platform/MainLoop.h"

namespace dorvak {

// A main-loop timer that carries a record for its handler. A timer that has run its last
// tick drops its handler, so a handler may keep the timer alive by holding it.
class TimerWithContext {
public:
    using Handler = std::function<void(TimerWithContext&)>;

    // repeatCount 0 means no limit.
    explicit TimerWithContext(int64_t delayMs, int repeatCount = 0);
    ~TimerWithContext();
    TimerWithContext(const TimerWithContext&) = delete;
    TimerWithContext& operator=(const TimerWithContext&) = delete;

    void setHandler(Handler handler) { handler_ = std::move(handler); }
    void start();
    void stop();
    bool running() const { return id_ != 0; }
    int64_t delay() const { return delayMs_; }
    int repeatCount() const { return repeatCount_; }
    int currentCount() const { return count_; }

    std::any data; // the carried record; empty when the timer is made

private:
    void tick();

    int64_t delayMs_;
    int repeatCount_;
    int count_ = 0;
    platform::TimerId id_ = 0;
    platform::MainLoop* loop_ = nullptr;
    Handler handler_;
};

} // namespace dorvak
