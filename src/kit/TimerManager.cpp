/*
 * Drives timed callbacks from the main loop's frame event. The constructor hooks the loop once and
 * enters the instance in s_live; each frame onLoopFrame() calls onFrame() on the running
 * instances, which passes every callback through runOne() and, when due, call(). Both levels walk
 * snapshots, so callbacks may add, remove or dispose while a frame is under way. A removed
 * callback has its function emptied, which is how a snapshot still holding the record knows to
 * skip it.
 */
#include "kit/TimerManager.h"

#include <exception>
#include <vector>

#include "kit/ErrorSink.h"
#include "logging/Logger.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"

namespace pondaro {

int64_t TimerManager::now() { return platform::MainLoop::instance().nowMs(); }

void TimerManager::hook() {
    // One listener per loop; a new loop (even at the old one's address) gets its own.
    auto loop = platform::MainLoop::instancePtr();
    if (s_hookedLoop.lock() == loop) return;
    s_hookedLoop = loop;
    s_hookId = loop->addFrameListener([](int64_t) { onLoopFrame(); });
}

void TimerManager::onLoopFrame() {
    // Instances made or disposed by a callback take effect from the next frame.
    std::vector<TimerManager*> live(s_live.begin(), s_live.end());
    // Membership is tested before the pointer is used, since an earlier instance's callback may
    // have destroyed this one.
    for (auto* t : live)
        if (s_live.count(t) && t->running_) t->onFrame();
}

TimerManager::TimerManager() {
    hook();
    s_live.insert(this);
}

TimerManager::~TimerManager() {
    s_live.erase(this);
    for (auto& [id, cb] : callbacks_) cb->function = nullptr;
}

// The clock starts before the optional first call, and that call does not count towards the
// period. The callback cannot know its id during it, because the id has not been returned yet.
int TimerManager::addCallBack(Function fn, int freq, bool isMs, bool callFirst) {
    int id = nextId_++;
    if (callbacks_.count(id)) return -1;
    auto cb = std::make_shared<Callback>();
    cb->function = std::move(fn);
    cb->startTime = now();
    cb->period = freq;
    cb->msMode = isMs;
    callbacks_[id] = cb;
    if (callFirst) call(cb, 0);
    return id;
}

int TimerManager::addCallBack(Action fn, int freq, bool isMs, bool callFirst) {
    return addCallBack(Function([fn = std::move(fn)](int64_t) {
                           if (fn) fn();
                       }),
                       freq, isMs, callFirst);
}

void TimerManager::removeCallBack(int id) {
    auto it = callbacks_.find(id);
    if (it == callbacks_.end()) return;
    // Erasing alone would not be enough: the frame's snapshot shares the record, and the catch-up
    // loop in runOne() checks the function before each call.
    it->second->function = nullptr;
    callbacks_.erase(it);
}

bool TimerManager::hasCallBack(int id) const { return callbacks_.count(id) != 0; }

int TimerManager::delayCallBack(Action fn, double delay, bool isMs) {
    double ms = isMs ? delay : delay * 1000.0;
    // Whole milliseconds; NaN and out-of-range delays never fire rather than misbehave.
    int period = 0;
    // A period of 0 marks a delay that does not fire: runOne() returns early for it, and the entry
    // stays until it is removed. A delay of 0.5 seconds becomes 500, one of 0.0005 seconds stays
    // 0.
    if (ms >= 1 && ms < 2147483647.0) period = static_cast<int>(ms);
    // The id is known only after addCallBack() returns, so the function reads it through this
    // shared cell. Passing callFirst as false keeps it from running before the cell is filled.
    auto self = std::make_shared<int>(-1);
    int id = addCallBack(Function([this, self, fn = std::move(fn)](int64_t) mutable {
                             auto f = std::move(fn);
                             fn = nullptr;
                             // Removal comes before the action, so the action sees its timer gone,
                             // and catch-up stops: with a delay of 100 ms and a frame at 250 ms
                             // two calls are due, but only the first happens.
                             removeCallBack(*self);
                             if (f) f();
                         }),
                         period, true, false);
    *self = id;
    return id;
}

void TimerManager::stopByID(int id) {
    auto it = callbacks_.find(id);
    if (it != callbacks_.end()) it->second->pause = true;
}

void TimerManager::startByID(int id) {
    auto it = callbacks_.find(id);
    if (it == callbacks_.end()) return;
    auto& cb = *it->second;
    if (!cb.pause) return;
    cb.pause = false;
    // Chosen so that the elapsed time continues from the last frame before the pause. With start
    // 0, elapsed 300 and a resume at 1000 this is 700, so a frame at 1016 sees 316. It is
    // recomputed in full each time, not added to earlier pauses.
    cb.pausedTime = now() - cb.elapsed - cb.startTime;
}

void TimerManager::stop() {
    if (!running_) return;
    stopTime_ = now();
    shift_ = stopTime_;
    running_ = false;
}

void TimerManager::start() {
    if (running_ || disposed_) return;
    // Stopped at 5000 and started at 8000, this gives 3100, which the next frame adds to each
    // start time.
    shift_ = now() - stopTime_ + 100;
    running_ = true;
}

// Final: start() does nothing once disposed_ is set, and onFrame() leaves its loop.
void TimerManager::dispose() {
    for (auto& [id, cb] : callbacks_) cb->function = nullptr;
    callbacks_.clear();
    disposed_ = true;
    running_ = false;
    s_live.erase(this);
}

void TimerManager::onFrame() {
    int64_t shift = shift_;
    // The shift applies to this frame only, whatever the callbacks do.
    shift_ = 0;
    // The map is ordered by id, so callbacks run in the order they were added.
    std::vector<std::pair<int, std::shared_ptr<Callback>>> snapshot(callbacks_.begin(), callbacks_.end());
    for (auto& [id, cb] : snapshot) {
        if (disposed_) break;
        runOne(id, cb, shift);
    }
}

void TimerManager::runOne(int, const std::shared_ptr<Callback>& cb, int64_t shift) {
    if (shift > 0) cb->startTime += shift;
    if (cb->pause || !cb->function) return;
    int64_t elapsed = now() - cb->startTime - cb->pausedTime;
    cb->elapsed = elapsed;
    if (cb->period <= 0) return;
    if (cb->msMode) {
        // In this mode the field holds the last period boundary served. With period 100, boundary
        // 200 and elapsed 450, two calls are made, both given 450, and the boundary becomes 400;
        // the remaining 50 ms count towards the next period.
        int64_t gone = elapsed - cb->counterOrBoundary;
        int64_t n = gone / cb->period;
        for (int64_t i = 0; i < n && cb->function; ++i) call(cb, elapsed);
        cb->counterOrBoundary = elapsed - gone % cb->period;
    } else if (cb->period == 1) {
        call(cb, elapsed);
    } else if (++cb->counterOrBoundary == cb->period) {
        cb->counterOrBoundary = 0;
        call(cb, elapsed);
    }
}

void TimerManager::call(const std::shared_ptr<Callback>& cb, int64_t elapsed) {
    // The function may remove its own callback: keep it alive for the call.
    Function fn = cb->function;
    if (!fn) return;
    try {
        fn(elapsed);
    } catch (const std::exception& e) {
        // The log is the fallback for when the sink does not take the report.
        if (!ErrorSink::report("Error in a timer callback", &e))
            qdk::Logger::getLogger<TimerManager>()->error(ErrorSink::formatLine("Error in a timer callback", &e));
    } catch (...) {
        if (!ErrorSink::report("Error in a timer callback"))
            qdk::Logger::getLogger<TimerManager>()->error("Error in a timer callback, trace: null");
    }
}

void TimerManager::resetForTests() {
    // Instances still alive are no longer driven by the loop after this.
    s_live.clear();
    s_hookedLoop.reset();
    s_hookId = 0;
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "TimerManager", [] { TimerManager::resetForTests(); });
} // namespace

} // namespace pondaro
