#pragma once
#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/LivenessToken.h"

namespace platform {

using TimerId = uint64_t; // 0 is never a live timer

class MainLoop;

// Something the loop pumps every turn (the HTTP client's transfers, the window's events).
// Both sides may go first: a source leaves every loop it is in when it is destroyed, and a loop
// being destroyed (MainLoop::resetForTests) takes its sources out and tells each (loopGone).
class LoopSource {
public:
    LoopSource() = default;
    // Registrations belong to the object, not to its value.
    LoopSource(const LoopSource&) {}
    LoopSource& operator=(const LoopSource&) { return *this; }
    virtual ~LoopSource();
    // Does a little work without blocking; answers true while it still has work in flight.
    virtual bool pump() = 0;

protected:
    // The loop is going away and no longer holds this source; work bound to it can never be
    // handed out now.
    virtual void loopGone(MainLoop& /*loop*/) {}

private:
    friend class MainLoop;
    std::vector<MainLoop*> loops_;
};

// The one thread of the game: work posted from anywhere is run between frames, in order.
class MainLoop {
public:
    using Task = std::function<void()>;
    using ErrorHandler = std::function<void(const std::string& what)>;
    using FrameHandler = std::function<void(int64_t elapsedMs)>;

    explicit MainLoop(std::shared_ptr<Clock> clock = nullptr);
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    // The loop the game runs on: the composition root installs it (null empties the slot).
    // Without one a loop on the system clock is made; tests get a fresh one on a virtual clock
    // with resetForTests().
    static MainLoop& instance();
    // The same loop as a shared pointer, for holders that must notice when it is replaced.
    static std::shared_ptr<MainLoop> instancePtr();
    static void setInstance(std::shared_ptr<MainLoop> loop);
    static void resetForTests(std::shared_ptr<Clock> clock = nullptr);

    // Whether this loop still exists, for work that keeps its address.
    LivenessToken::Watch watch() const { return alive_.watch(); }

    Clock& clock() { return *clock_; }
    std::shared_ptr<Clock> clockPtr() const { return clock_; }
    int64_t nowMs() const { return clock_->monotonicMs(); }

    // Runs on the next turn, never inside the caller.
    void post(Task task);
    // A delay of 0 means the next turn (never the turn that sets it). Repeating timers keep their
    // cadence from the first due time, skipping beats that were missed; with 0 they run once a turn.
    TimerId setTimeout(int64_t delayMs, Task task);
    TimerId setInterval(int64_t intervalMs, Task task);
    void clearTimer(TimerId id);
    bool hasTimer(TimerId id) const;

    void addSource(LoopSource* source);
    void removeSource(LoopSource* source);

    // Every callback runs inside this guard: an exception is reported and the loop goes on.
    void setErrorHandler(ErrorHandler handler);
    void reportError(const std::string& what);
    int errorCount() const { return errorCount_; }
    // Runs the task inside that guard (for dispatchers that call out on the loop's behalf).
    void guarded(const Task& task);

    // One turn: the sources are pumped, then the work posted until then runs (answers a source
    // handed out in this pump included), then the timers now due. Work posted meanwhile waits.
    void turn();
    // Turns until pred() holds or maxRealMs of real time passed. On a virtual clock an idle loop
    // jumps the clock to the next timer instead of waiting, and time moves on by a millisecond
    // after 100 turns at one instant that keep finding work (a chain that re-posts itself).
    bool runUntil(const std::function<bool()>& pred, int64_t maxRealMs = 10000);
    // Virtual clock only: moves time forward by ms in timer order; work posted by a timer runs at
    // that timer's instant, before time moves on.
    void advance(int64_t ms);
    // Turns until nothing is posted, no source is busy and no timer is due now (repeaters with
    // interval 0 never settle: they are left running). At most maxRealMs of real time.
    void drain(int64_t maxRealMs = 10000);

    // Frame driver: the frame handler runs once a frame at the stage frame rate.
    void setFrameRate(double fps);
    double frameRate() const { return frameRate_; }
    int64_t frameStepMs() const;
    void setFrameHandler(FrameHandler handler) { frameHandler_ = std::move(handler); }
    // The runtime's own per-frame event: listeners run every frame, rendering or not, before the
    // frame handler, in the order they were added. Answers an id for removal (never 0).
    uint64_t addFrameListener(FrameHandler listener);
    void removeFrameListener(uint64_t id);
    // Work that must be done before a frame is shown (the player's changes reach the disk first):
    // the display runs it right before each draw, in the order added, each inside the error
    // guard; a program that shows no frames runs it before what it prints. Answers an id for
    // removal (never 0).
    uint64_t addBeforeDrawListener(Task listener);
    void removeBeforeDrawListener(uint64_t id);
    void beforeDraw();
    void startRendering() { rendering_ = true; }
    void stopRendering() { rendering_ = false; }
    bool isRendering() const { return rendering_; }
    uint64_t frameCount() const { return frames_; }

    // Runs frames until quit() or maxFrames (0: no limit). Real time paces frames at the frame
    // rate; a virtual clock advances one frame step per frame without sleeping. A quit asked for
    // before run() makes it return at once; the run that ends by a quit clears the request.
    // On a virtual clock a frame also waits for real work in flight (a loopback transfer), so
    // that an answer reaches the same frame however busy the machine is; a source busy for
    // longer than settleLimitMs() at a stretch is no longer waited for until it goes idle.
    void run(uint64_t maxFrames = 0);
    static constexpr int64_t kSettleMs = 3000;
    void setSettleLimitMs(int64_t ms) { settleLimitMs_ = std::max<int64_t>(0, ms); }
    int64_t settleLimitMs() const { return settleLimitMs_; }
    // A run limited to N frames runs these many more (a script's frames spent waiting).
    void lengthenRun(uint64_t frames) { lengthen_ += frames; }
    void quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    // One frame: a turn, then the frame handler with the time since the last frame.
    void frame();

private:
    struct Timer {
        TimerId id;
        int64_t due;
        int64_t interval; // <0 one-shot
        Task task;
        uint64_t seq; // the turn it was set or last ran in; it runs in a later one
    };
    friend class LoopSource;
    bool sourcesBusy();
    // Virtual clock: waits while the sources are busy, within the limit of one busy stretch.
    void settleSources();
    int64_t nextDue() const;
    // Work for this very instant: posted tasks, or a one-shot or late repeating timer due now.
    bool urgent() const;
    // The earliest due time after now; INT64_MAX when none.
    int64_t nextLaterDue() const;
    VirtualClock* virtualClock() const;
    void forget(LoopSource* source) noexcept;

    std::shared_ptr<Clock> clock_;
    std::vector<Task> posted_;
    std::map<TimerId, Timer> timers_;
    std::vector<LoopSource*> sources_;
    TimerId nextId_ = 1;
    uint64_t turnSeq_ = 0;
    ErrorHandler errorHandler_;
    int errorCount_ = 0;
    FrameHandler frameHandler_;
    std::vector<std::pair<uint64_t, std::shared_ptr<FrameHandler>>> frameListeners_;
    uint64_t nextFrameListener_ = 1;
    std::vector<std::pair<uint64_t, std::shared_ptr<Task>>> beforeDraw_;
    double frameRate_ = 60.0;
    bool rendering_ = true;
    bool quit_ = false;
    uint64_t lengthen_ = 0;
    // Real milliseconds the sources have been waited for since they were last idle.
    int64_t settledMs_ = 0;
    int64_t settleLimitMs_ = kSettleMs;
    bool dying_ = false;
    uint64_t frames_ = 0;
    int64_t lastFrameMs_ = -1;
    LivenessToken alive_;
};

} // namespace platform
