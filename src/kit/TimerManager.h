#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace pondaro {

// The game's scheduler of timed callbacks on the runtime's own per-frame event (it runs whether
// or not anything is drawn). A callback runs every frame, every N frames, or once per elapsed
// period of N milliseconds with catch-up after a long frame; delayed one-shot calls are built on
// the millisecond kind. stop()/start() leave the stopped time (plus 100 ms) out of every
// callback's clock. Ids start at 1; callers use -1 for "no timer".
//
// A callback that throws is reported through the error manager; the frame's other callbacks
// still run.
class TimerManager {
public:
    using Function = std::function<void(int64_t elapsedMs)>;
    using Action = std::function<void()>;

    TimerManager();
    virtual ~TimerManager();
    TimerManager(const TimerManager&) = delete;
    TimerManager& operator=(const TimerManager&) = delete;

    // With callFirst the function runs once at once with 0, before the id is returned. A period
    // of 0 or less never calls it.
    int addCallBack(Function fn, int freq = 1, bool isMs = false, bool callFirst = true);
    int addCallBack(Action fn, int freq = 1, bool isMs = false, bool callFirst = true);
    void removeCallBack(int id);
    bool hasCallBack(int id) const;
    // Once, on the first frame at which the delay (seconds, or ms with isMs; kept in whole
    // milliseconds) has passed; then it removes itself. A delay of 0 never fires.
    int delayCallBack(Action fn, double delay, bool isMs = false);
    // Pause and resume one callback; an unknown id is ignored.
    void stopByID(int id);
    void startByID(int id);
    void stop();
    void start();
    bool running() const { return running_; }
    void dispose();
    bool disposed() const { return disposed_; }
    size_t size() const { return callbacks_.size(); }

    // One frame of this instance (the frame event calls it; tests may too).
    void onFrame();

    // The runtime clock: milliseconds since the application started.
    static int64_t now();
    static void resetForTests();

private:
    struct Callback {
        Function function;
        int64_t startTime = 0;
        int period = 1;
        bool msMode = false;
        int64_t counterOrBoundary = 0;
        int64_t elapsed = 0;
        int64_t pausedTime = 0;
        bool pause = false;
    };
    void runOne(int id, const std::shared_ptr<Callback>& cb, int64_t shift);
    void call(const std::shared_ptr<Callback>& cb, int64_t elapsed);
    static void hook();
    static void onLoopFrame();

    int nextId_ = 1;
    std::map<int, std::shared_ptr<Callback>> callbacks_;
    bool running_ = true;
    bool disposed_ = false;
    int64_t shift_ = 0;
    int64_t stopTime_ = 0;

    static inline std::set<TimerManager*> s_live;
    static inline std::weak_ptr<void> s_hookedLoop;
    static inline uint64_t s_hookId = 0;
};

} // namespace pondaro
