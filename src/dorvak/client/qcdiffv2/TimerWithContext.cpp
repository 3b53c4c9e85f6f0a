#include "dorvak/client/qcdiffv2/TimerWithContext.h"

namespace dorvak {

TimerWithContext::TimerWithContext(int64_t delayMs, int repeatCount)
    : delayMs_(delayMs < 0 ? 0 : delayMs), repeatCount_(repeatCount < 0 ? 0 : repeatCount) {}

TimerWithContext::~TimerWithContext() { stop(); }

void TimerWithContext::start() {
    if (running()) return;
    loop_ = &platform::MainLoop::instance();
    id_ = loop_->setInterval(delayMs_, [this] { tick(); });
}

void TimerWithContext::stop() {
    if (!running()) return;
    if (loop_ == &platform::MainLoop::instance()) loop_->clearTimer(id_);
    id_ = 0;
}

void TimerWithContext::tick() {
    ++count_;
    if (repeatCount_ > 0 && count_ >= repeatCount_) stop();
    Handler h = handler_;
    if (!running()) handler_ = nullptr;
    // h may hold the last reference to this timer: touch no member after the call.
    if (h) h(*this);
}

} // namespace dorvak
