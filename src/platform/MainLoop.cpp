#include "platform/MainLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/ErrorHook.h"
#include "platform/ResetList.h"

namespace platform {

namespace {
// Turns at one virtual instant that keep finding work before time moves on anyway: a task that
// re-posts itself, or a delay-0 chain, would otherwise hold virtual time still for ever.
constexpr int kSpinTurns = 100;

// Never destroyed: services held in other statics clear their timers when they go, and at
// process exit they may go after this slot would have.
std::shared_ptr<MainLoop>& slot() {
    static auto* loop = new std::shared_ptr<MainLoop>();
    return *loop;
}
} // namespace

LoopSource::~LoopSource() {
    for (MainLoop* loop : loops_) loop->forget(this);
}

MainLoop::MainLoop(std::shared_ptr<Clock> clock) : clock_(clock ? std::move(clock) : std::make_shared<SystemClock>()) {}

MainLoop::~MainLoop() {
    dying_ = true;
    alive_.end();
    // One at a time: a source told first may destroy another, which then leaves the list itself.
    while (!sources_.empty()) {
        LoopSource* s = sources_.front();
        sources_.erase(sources_.begin());
        s->loops_.erase(std::remove(s->loops_.begin(), s->loops_.end(), this), s->loops_.end());
        try {
            s->loopGone(*this);
        } catch (...) {
            // Nothing to report to: the loop is going.
        }
    }
    // Queued work dies here, while the loop is still whole: what it holds may reach for the loop.
    std::vector<Task> posted;
    posted.swap(posted_);
    std::map<TimerId, Timer> timers;
    timers.swap(timers_);
}

MainLoop& MainLoop::instance() {
    auto& s = slot();
    if (!s) s = std::make_shared<MainLoop>();
    return *s;
}

std::shared_ptr<MainLoop> MainLoop::instancePtr() {
    instance();
    return slot();
}

void MainLoop::setInstance(std::shared_ptr<MainLoop> loop) { slot() = std::move(loop); }

void MainLoop::resetForTests(std::shared_ptr<Clock> clock) {
    slot() = std::make_shared<MainLoop>(clock ? std::move(clock) : std::make_shared<VirtualClock>());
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
    if (!source || dying_) return;
    if (std::find(sources_.begin(), sources_.end(), source) != sources_.end()) return;
    sources_.push_back(source);
    source->loops_.push_back(this);
}

void MainLoop::removeSource(LoopSource* source) {
    if (!source) return;
    forget(source);
    source->loops_.erase(std::remove(source->loops_.begin(), source->loops_.end(), this), source->loops_.end());
}

void MainLoop::forget(LoopSource* source) noexcept {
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

bool MainLoop::urgent() const {
    if (!posted_.empty()) return true;
    const int64_t now = nowMs();
    for (auto& [id, t] : timers_)
        if (t.due <= now && t.interval != 0) return true;
    return false;
}

int64_t MainLoop::nextLaterDue() const {
    const int64_t now = nowMs();
    int64_t best = INT64_MAX;
    for (auto& [id, t] : timers_)
        if (t.due > now) best = std::min(best, t.due);
    return best;
}

VirtualClock* MainLoop::virtualClock() const {
    return clock_->isVirtual() ? dynamic_cast<VirtualClock*>(clock_.get()) : nullptr;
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
    const auto deadline = steady_clock::now() + milliseconds(std::max<int64_t>(0, maxRealMs));
    VirtualClock* vc = virtualClock();
    int turnsHere = 0;
    while (!pred()) {
        if (steady_clock::now() > deadline) return false;
        turn();
        if (pred()) return true;
        const bool busy = sourcesBusy();
        const bool work = urgent();
        if (!vc) {
            if (work) continue;
            // Idle or waiting on a source: a short sleep, so a predicate on the outside world
            // (another thread, a child process) is still seen soon.
            std::this_thread::sleep_for(busy ? microseconds(200) : microseconds(1000));
            continue;
        }
        if (work) {
            if (++turnsHere < kSpinTurns) continue;
            vc->advance(1);
            turnsHere = 0;
            continue;
        }
        if (busy) {
            // Real work in flight (a loopback transfer): virtual time waits for it.
            turnsHere = 0;
            std::this_thread::sleep_for(microseconds(200));
            continue;
        }
        const int64_t later = nextLaterDue();
        if (nextDue() <= nowMs() && ++turnsHere < kSpinTurns) continue; // zero-interval repeaters
        turnsHere = 0;
        if (later != INT64_MAX) {
            vc->advance(later - nowMs());
        } else if (nextDue() <= nowMs()) {
            vc->advance(1);
        } else if (sources_.empty()) {
            return pred(); // nothing left that could ever happen
        } else {
            std::this_thread::sleep_for(milliseconds(1));
        }
    }
    return true;
}

void MainLoop::advance(int64_t ms) {
    VirtualClock* vc = virtualClock();
    if (!vc) {
        reportError("MainLoop::advance needs a virtual clock");
        return;
    }
    const int64_t end = nowMs() + std::max<int64_t>(0, ms);
    int turnsHere = 0;
    for (;;) {
        turn();
        const bool work = urgent();
        if (work && ++turnsHere < kSpinTurns) continue;
        if (nowMs() >= end) break;
        // Repeaters with interval 0 hold no instant: time jumps to the next timer.
        const int64_t to = work ? nowMs() + 1 : std::min(end, nextLaterDue());
        vc->advance(to - nowMs());
        turnsHere = 0;
    }
}

void MainLoop::drain(int64_t maxRealMs) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(std::max<int64_t>(0, maxRealMs));
    int repeaterTurns = 0;
    do {
        turn();
        const bool busy = sourcesBusy();
        if (urgent()) {
            repeaterTurns = 0;
            continue;
        }
        if (busy) {
            std::this_thread::sleep_for(microseconds(200));
            continue;
        }
        if (nextDue() > nowMs()) return;
        if (++repeaterTurns >= kSpinTurns) return;
    } while (steady_clock::now() < deadline);
}

void MainLoop::settleSources() {
    using namespace std::chrono;
    const auto start = steady_clock::now();
    while (sourcesBusy()) {
        if (settledMs_ + duration_cast<milliseconds>(steady_clock::now() - start).count() >= settleLimitMs_) {
            settledMs_ = settleLimitMs_;
            return;
        }
        std::this_thread::sleep_for(microseconds(200));
    }
    settledMs_ = 0;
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
    // A snapshot: listeners may add or remove listeners; a removed one is skipped.
    auto listeners = frameListeners_;
    for (auto& entry : listeners) {
        bool live = false;
        for (auto& l : frameListeners_)
            if (l.first == entry.first) live = true;
        // Not a structured binding: clang 14 (the fuzz build) cannot capture one.
        auto& fn = entry.second;
        if (live) guarded([&] { (*fn)(elapsed); });
    }
    if (frameHandler_) guarded([&] { frameHandler_(elapsed); });
}

uint64_t MainLoop::addFrameListener(FrameHandler listener) {
    uint64_t id = nextFrameListener_++;
    frameListeners_.emplace_back(id, std::make_shared<FrameHandler>(std::move(listener)));
    return id;
}

void MainLoop::removeFrameListener(uint64_t id) {
    for (auto it = frameListeners_.begin(); it != frameListeners_.end(); ++it)
        if (it->first == id) {
            frameListeners_.erase(it);
            return;
        }
}

uint64_t MainLoop::addBeforeDrawListener(Task listener) {
    uint64_t id = nextFrameListener_++;
    beforeDraw_.emplace_back(id, std::make_shared<Task>(std::move(listener)));
    return id;
}

void MainLoop::removeBeforeDrawListener(uint64_t id) {
    for (auto it = beforeDraw_.begin(); it != beforeDraw_.end(); ++it)
        if (it->first == id) {
            beforeDraw_.erase(it);
            return;
        }
}

void MainLoop::beforeDraw() {
    auto listeners = beforeDraw_;
    for (auto& entry : listeners) {
        bool live = false;
        for (auto& l : beforeDraw_)
            if (l.first == entry.first) live = true;
        auto& fn = entry.second;
        if (live) guarded([&] { (*fn)(); });
    }
}

void MainLoop::run(uint64_t maxFrames) {
    using namespace std::chrono;
    VirtualClock* vc = virtualClock();
    const auto step = duration_cast<steady_clock::duration>(duration<double, std::milli>(1000.0 / frameRate_));
    auto nextFrame = steady_clock::now();
    uint64_t done = 0;
    lengthen_ = 0;
    while (!quit_ && (maxFrames == 0 || done < maxFrames + lengthen_)) {
        frame();
        ++done;
        if (quit_) break;
        if (vc) {
            settleSources();
            vc->advance(frameStepMs());
            continue;
        }
        if (maxFrames != 0 && done >= maxFrames + lengthen_) break;
        // Paced against fixed instants so that rounding does not drift the rate; after a stall
        // of more than a frame the pace starts again from now rather than rushing to catch up.
        nextFrame += step;
        const auto now = steady_clock::now();
        if (nextFrame + step < now)
            nextFrame = now;
        else if (nextFrame > now)
            std::this_thread::sleep_until(nextFrame);
    }
    quit_ = false;
}

namespace {
[[maybe_unused]] const bool s_resetRegistered = platform::ResetList::add(
    platform::Layer::platform, "MainLoop", [] { MainLoop::resetForTests(); }, platform::ResetList::LAST);
} // namespace

} // namespace platform
