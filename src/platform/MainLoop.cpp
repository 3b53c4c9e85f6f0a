#include "platform/MainLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/ErrorHook.h"

namespace platform {

namespace {
// Turns at one virtual instant after which only timers that re-arm themselves at once are
// due: virtual time must move on, or a delay-0 chain would hold it still for ever.
constexpr int kSpinTurns = 100;

std::unique_ptr<MainLoop>& slot() {
    static std::unique_ptr<MainLoop> loop;
    return loop;
}
} // namespace

MainLoop::MainLoop(std::shared_ptr<Clock> clock) : clock_(clock ? std::move(clock) : std::make_shared<SystemClock>()) {}

MainLoop::~MainLoop() = default;

MainLoop& MainLoop::instance() {
    auto& s = slot();
    if (!s) s = std::make_unique<MainLoop>();
    return *s;
}

void MainLoop::resetForTests(std::shared_ptr<Clock> clock) {
    slot() = std::make_unique<MainLoop>(clock ? std::move(clock) : std::make_shared<VirtualClock>());
}

void MainLoop::post(Task task) { posted_.push_back(std::move(task)); }

TimerId MainLoop::setTimeout(int64_t delayMs, Task task) {
    TimerId id = nextId_++;
    timers_[id] = Timer{id, nowMs() + std::max<int64_t>(0, delayMs), -1, std::move(task), turnSeq_};
    return id;
}

TimerId MainLoop::setInterval(int64_t intervalMs, Task task) {
    TimerId id = nextId_++;
    int64_t iv = std::max<int64_t>(0, intervalMs);
    timers_[id] = Timer{id, nowMs() + iv, iv, std::move(task), turnSeq_};
    return id;
}

void MainLoop::clearTimer(TimerId id) { timers_.erase(id); }

bool MainLoop::hasTimer(TimerId id) const { return timers_.count(id) != 0; }

void MainLoop::addSource(LoopSource* source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void MainLoop::removeSource(LoopSource* source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void MainLoop::setErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }

void MainLoop::reportError(const std::string& what) {
    ++errorCount_;
    if (errorHandler_) {
        try {
            errorHandler_(what);
            return;
        } catch (...) {
            // A failing handler must not take the loop down; fall back to stderr.
        }
    }
    ErrorHook::report("uncaught error", what);
}

void MainLoop::guarded(const Task& task) {
    try {
        task();
    } catch (const std::exception& e) {
        reportError(e.what());
    } catch (...) {
        reportError("unknown exception");
    }
}

bool MainLoop::sourcesBusy() {
    bool busy = false;
    auto snapshot = sources_;
    for (LoopSource* s : snapshot) {
        if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) continue;
        bool b = false;
        guarded([&] { b = s->pump(); });
        busy = busy || b;
    }
    return busy;
}

int64_t MainLoop::nextDue() const {
    int64_t best = INT64_MAX;
    for (auto& [id, t] : timers_) best = std::min(best, t.due);
    return best;
}

void MainLoop::turn() {
    ++turnSeq_;
    sourcesBusy();
    std::vector<Task> work;
    work.swap(posted_);
    for (auto& t : work) guarded(t);
    // Zero-delay timers set during this turn were stamped with "now": they must wait a turn.
    const int64_t now = nowMs();
    std::vector<std::pair<int64_t, TimerId>> due;
    for (auto& [id, t] : timers_)
        if (t.due <= now && t.seq < turnSeq_) due.emplace_back(t.due, id);
    std::sort(due.begin(), due.end());
    for (auto& [when, id] : due) {
        auto it = timers_.find(id);
        if (it == timers_.end()) continue;
        Task task = it->second.task;
        if (it->second.interval < 0) {
            timers_.erase(it);
        } else {
            int64_t iv = it->second.interval;
            if (iv == 0) {
                it->second.due = now;
            } else {
                int64_t next = it->second.due + iv;
                if (next <= now) next = now + iv - ((now - it->second.due) % iv);
                it->second.due = next;
            }
            it->second.seq = turnSeq_;
        }
        guarded(task);
    }
}

bool MainLoop::runUntil(const std::function<bool()>& pred, int64_t maxRealMs) {
    using namespace std::chrono;
    auto deadline = steady_clock::now() + milliseconds(maxRealMs);
    int idleTurnsNow = 0;
    while (!pred()) {
        if (steady_clock::now() > deadline) return false;
        size_t before = posted_.size();
        turn();
        if (pred()) return true;
        bool busy = sourcesBusy();
        if (posted_.empty() && before == 0 && !busy) {
            int64_t next = nextDue();
            if (clock_->isVirtual()) {
                auto& vc = static_cast<VirtualClock&>(*clock_);
                if (next == INT64_MAX) {
                    if (sources_.empty()) return pred();
                    std::this_thread::sleep_for(milliseconds(1));
                } else if (next > nowMs()) {
                    vc.advance(next - nowMs());
                    idleTurnsNow = 0;
                } else if (++idleTurnsNow >= kSpinTurns) {
                    // Only timers that fall due again at once remain: jump to the next later one.
                    int64_t later = INT64_MAX;
                    for (auto& [id, t] : timers_)
                        if (t.due > nowMs()) later = std::min(later, t.due);
                    vc.advance(later == INT64_MAX ? 1 : later - nowMs());
                    idleTurnsNow = 0;
                }
            } else {
                std::this_thread::sleep_for(milliseconds(1));
            }
        } else if (busy && posted_.empty()) {
            std::this_thread::sleep_for(microseconds(200));
        }
    }
    return true;
}

void MainLoop::advance(int64_t ms) {
    auto* vc = dynamic_cast<VirtualClock*>(clock_.get());
    if (!vc) {
        reportError("MainLoop::advance needs a virtual clock");
        return;
    }
    const int64_t end = nowMs() + ms;
    turn();
    int64_t lastTime = nowMs();
    int turnsNow = 0;
    for (;;) {
        int64_t next = nextDue();
        if (next > end) break;
        if (next > nowMs()) vc->advance(next - nowMs());
        turn();
        if (nowMs() == lastTime) {
            ++turnsNow;
        } else {
            lastTime = nowMs();
            turnsNow = 0;
        }
        if (nextDue() <= nowMs()) {
            // Only zero-interval repeaters (or a timer that keeps re-arming itself with delay 0)
            // remain due: step time to avoid spinning.
            bool allZero = posted_.empty();
            for (auto& [id, t] : timers_)
                if (t.due <= nowMs() && t.interval != 0) allZero = false;
            if (allZero || turnsNow >= kSpinTurns) {
                if (nowMs() >= end) break;
                vc->advance(1);
            }
        }
    }
    if (nowMs() < end) vc->advance(end - nowMs());
    turn();
}

void MainLoop::drain(int64_t maxRealMs) {
    runUntil([this] { return false; }, 0);
    using namespace std::chrono;
    auto deadline = steady_clock::now() + milliseconds(maxRealMs);
    while (steady_clock::now() < deadline) {
        turn();
        bool busy = sourcesBusy();
        if (posted_.empty() && !busy && nextDue() > nowMs()) break;
        if (busy) std::this_thread::sleep_for(microseconds(200));
    }
}

void MainLoop::setFrameRate(double fps) { frameRate_ = fps > 0 ? fps : 60.0; }

int64_t MainLoop::frameStepMs() const {
    int64_t step = static_cast<int64_t>(1000.0 / frameRate_ + 0.5);
    return step > 0 ? step : 1;
}

void MainLoop::frame() {
    turn();
    int64_t now = nowMs();
    int64_t elapsed = lastFrameMs_ < 0 ? frameStepMs() : now - lastFrameMs_;
    lastFrameMs_ = now;
    ++frames_;
    if (frameHandler_) guarded([&] { frameHandler_(elapsed); });
}

void MainLoop::run(uint64_t maxFrames) {
    using namespace std::chrono;
    quit_ = false;
    uint64_t done = 0;
    while (!quit_ && (maxFrames == 0 || done < maxFrames)) {
        int64_t start = nowMs();
        frame();
        ++done;
        if (quit_) break;
        if (clock_->isVirtual()) {
            static_cast<VirtualClock&>(*clock_).advance(frameStepMs());
        } else {
            int64_t spent = nowMs() - start;
            int64_t wait = frameStepMs() - spent;
            if (wait > 0) std::this_thread::sleep_for(milliseconds(wait));
        }
    }
}

} // namespace platform
