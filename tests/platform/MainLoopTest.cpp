/*
 * Checks how a MainLoop orders posted work, timers, frames and registered sources. Apart from the
 * last test, the loops here run on a VirtualClock, so the tests can compare exact milliseconds
 * without waiting. Callbacks write into locals captured by reference; the test then moves the loop
 * with turn, advance, run, runUntil or drain and compares what was recorded. turn does not move
 * virtual time by itself, while advance and run do. The source tests use Probe, which counts its
 * pumps and can destroy other sources from inside a callback.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "platform/MainLoop.h"

using namespace platform;

// A turn runs only the work that was waiting when it began. 3 is posted while the first turn is
// under way, behind 2, and still has to wait for the second turn.
TEST(MainLoop, PostedWorkRunsOnNextTurnInOrder) {
    MainLoop loop(std::make_shared<VirtualClock>());
    std::vector<int> seen;
    loop.post([&] {
        seen.push_back(1);
        loop.post([&] { seen.push_back(3); }); // waits for the following turn
    });
    loop.post([&] { seen.push_back(2); });
    EXPECT_TRUE(seen.empty());
    loop.turn();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    loop.turn();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(MainLoop, ZeroDelayTimerRunsOnTheNextTurnNotThisOne) {
    MainLoop loop(std::make_shared<VirtualClock>());
    int fired = 0;
    // Setting the timer from inside a turn is the point: it is already due when set, yet that same
    // turn must leave it alone. The third turn shows that a timeout fires once.
    loop.post([&] { loop.setTimeout(0, [&] { ++fired; }); });
    loop.turn();
    EXPECT_EQ(fired, 0);
    loop.turn();
    EXPECT_EQ(fired, 1);
    loop.turn();
    EXPECT_EQ(fired, 1);
}

TEST(MainLoop, TimersFireInDueOrderOnVirtualTime) {
    auto clock = std::make_shared<VirtualClock>();
    MainLoop loop(clock);
    std::vector<std::string> seen;
    loop.setTimeout(300, [&] { seen.push_back("b"); });
    loop.setTimeout(100, [&] { seen.push_back("a"); });
    TimerId rep = loop.setInterval(250, [&] { seen.push_back("r"); });
    TimerId gone = loop.setTimeout(200, [&] { seen.push_back("x"); });
    loop.clearTimer(gone);
    // Due times up to 600 are a at 100, r at 250, b at 300 and r again at 500; x at 200 was
    // cleared and the next r would be at 750. The clock ends on the requested 600, not on the last
    // timer's 500.
    loop.advance(600);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "r", "b", "r"}));
    EXPECT_TRUE(loop.hasTimer(rep));
    EXPECT_EQ(clock->monotonicMs(), 600);
}

TEST(MainLoop, ExceptionInOneCallbackIsReportedAndTheNextStillRuns) {
    MainLoop loop(std::make_shared<VirtualClock>());
    std::vector<std::string> errors;
    loop.setErrorHandler([&](const std::string& w) { errors.push_back(w); });
    bool second = false;
    // The task that throws is queued first, so the second one runs only if the turn catches the
    // exception and carries on. The handler receives the text of what().
    loop.post([] { throw std::runtime_error("boom"); });
    loop.post([&] { second = true; });
    loop.turn();
    EXPECT_TRUE(second);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "boom");
}

TEST(MainLoop, HeadlessRunAdvancesOneFrameStepPerFrame) {
    auto clock = std::make_shared<VirtualClock>();
    MainLoop loop(clock);
    loop.setFrameRate(30);
    std::vector<int64_t> steps;
    loop.setFrameHandler([&](int64_t ms) { steps.push_back(ms); });
    loop.run(4);
    // 1000 / 30 is 33.33, and the steps are whole milliseconds. The lost fraction is not carried
    // over: carrying it would make the third step 34 (33, 66, 100).
    EXPECT_EQ(steps, (std::vector<int64_t>{33, 33, 33, 33}));
    EXPECT_EQ(loop.frameCount(), 4u);
}

TEST(MainLoop, AnExceptionInATimerOrFrameHandlerDoesNotStopTheLoop) {
    MainLoop loop(std::make_shared<VirtualClock>());
    std::vector<std::string> errors;
    loop.setErrorHandler([&](const std::string& w) { errors.push_back(w); });
    int ticks = 0;
    loop.setTimeout(10, [] { throw std::logic_error("timer"); });
    loop.setInterval(10, [&] { ++ticks; });
    // An int is not a std::exception and has no what(), so it is reported with a fixed text. Three
    // frames give three such reports and the one-shot timer adds one, hence the four below.
    loop.setFrameHandler([](int64_t) { throw 42; });
    loop.run(3);
    EXPECT_GE(ticks, 1);
    ASSERT_EQ(errors.size(), 4u);
    // The first frame's handler throws before the 10 ms timer gets to, so the timer's report is
    // looked up anywhere in the list instead of at a fixed index.
    EXPECT_EQ(errors[0], "unknown exception");
    EXPECT_NE(std::find(errors.begin(), errors.end(), "timer"), errors.end());
}

TEST(MainLoop, AdvanceMovesOnPastATimerThatKeepsReArmingWithDelayZero) {
    auto clock = std::make_shared<VirtualClock>();
    MainLoop loop(clock);
    int hops = 0;
    std::function<void()> again = [&] {
        ++hops;
        // Each run sets a new timer that is due at the current instant, so there is always
        // something due now. advance must still move the clock on to reach the timer at 50 and its
        // own end at 100.
        loop.setTimeout(0, again);
    };
    loop.setTimeout(0, again);
    bool later = false;
    loop.setTimeout(50, [&] { later = true; });
    loop.advance(100);
    EXPECT_TRUE(later);
    EXPECT_EQ(clock->monotonicMs(), 100);
    EXPECT_GT(hops, 1);
}

TEST(MainLoop, RunUntilReachesALaterTimerWhileAZeroIntervalRepeaterRuns) {
    auto clock = std::make_shared<VirtualClock>();
    MainLoop loop(clock);
    int turns = 0;
    loop.setInterval(0, [&] { ++turns; });
    bool done = false;
    loop.setTimeout(500, [&] { done = true; });
    // runUntil stops at the instant its condition becomes true: the clock reads 500, not the limit
    // of 10000, although the repeater is due again at each instant along the way.
    EXPECT_TRUE(loop.runUntil([&] { return done; }, 10000));
    EXPECT_EQ(clock->monotonicMs(), 500);
    EXPECT_GT(turns, 0);
}

TEST(MainLoop, AQuitAskedBeforeRunIsHonouredAndEndsOneRunOnly) {
    MainLoop loop(std::make_shared<VirtualClock>());
    int frames = 0;
    loop.setFrameHandler([&](int64_t) { ++frames; });
    // The request is made while no run is active. The next run must see it before its first frame
    // and use it up, so that quitRequested is false afterwards.
    loop.quit();
    loop.run(10);
    EXPECT_EQ(frames, 0);
    EXPECT_FALSE(loop.quitRequested());
    loop.setFrameHandler([&](int64_t) {
        // frames goes on from 0, so the third frame asks to quit and ends run(10) early. The
        // equality does not hold again, which lets the later run(2) make both of its frames and
        // reach 5.
        if (++frames == 3) loop.quit();
    });
    loop.run(10);
    EXPECT_EQ(frames, 3);
    loop.run(2);
    EXPECT_EQ(frames, 5);
}

TEST(MainLoop, TimerEdgeCases) {
    auto clock = std::make_shared<VirtualClock>();
    MainLoop loop(clock);
    std::vector<std::string> seen;
    // Set between turns, a delay of 0 runs on the very next turn.
    loop.setTimeout(0, [&] { seen.push_back("zero"); });
    loop.turn();
    EXPECT_EQ(seen, (std::vector<std::string>{"zero"}));

    // A late repeater runs once and keeps its cadence: due 100, 200, ... from when it was set.
    seen.clear();
    std::vector<int64_t> ticks;
    TimerId rep = loop.setInterval(100, [&] { ticks.push_back(clock->monotonicMs()); });
    // The repeater was set at 0, so 100, 200 and 300 have all passed when the turn comes at 350.
    // It runs once for the three, and the next due time is 400 on the original grid, not 450.
    clock->advance(350);
    loop.turn();
    clock->advance(50);
    loop.turn();
    EXPECT_EQ(ticks, (std::vector<int64_t>{350, 400}));

    // A timer cleared by one that runs before it in the same turn does not run; a repeater may
    // clear itself.
    TimerId second = 0;
    loop.setTimeout(10, [&] {
        seen.push_back("first");
        // second is captured by reference because its id is assigned only after this callback has
        // been set. Both timers are due at the same instant, and the one set first runs first.
        loop.clearTimer(second);
    });
    second = loop.setTimeout(10, [&] { seen.push_back("second"); });
    int selfRuns = 0;
    TimerId self = 0;
    // self is also read when the callback runs, by which time setInterval has returned the id.
    // Clearing it there must stop the repeater from being armed again.
    self = loop.setInterval(10, [&] {
        ++selfRuns;
        loop.clearTimer(self);
    });
    loop.clearTimer(rep);
    clock->advance(10);
    loop.turn();
    // The extra 100 ms would give the repeater ten more runs, and a surviving second timer a
    // chance to fire, if either clear had failed.
    loop.advance(100);
    EXPECT_EQ(seen, (std::vector<std::string>{"first"}));
    EXPECT_EQ(selfRuns, 1);
    EXPECT_FALSE(loop.hasTimer(self));
}

TEST(MainLoop, AdvanceRunsWorkPostedByATimerAtThatTimersInstant) {
    auto clock = std::make_shared<VirtualClock>();
    MainLoop loop(clock);
    std::vector<int64_t> at;
    loop.setTimeout(50, [&] {
        at.push_back(clock->monotonicMs());
        loop.post([&] {
            at.push_back(clock->monotonicMs());
            loop.setTimeout(10, [&] { at.push_back(clock->monotonicMs()); });
        });
    });
    // The work posted at 50 runs before the clock moves on, so it also reads 50. Its own timer
    // counts from there and fires at 60, within the same advance.
    loop.advance(100);
    EXPECT_EQ(at, (std::vector<int64_t>{50, 50, 60}));
    EXPECT_EQ(clock->monotonicMs(), 100);
}

TEST(MainLoop, VirtualTimeMovesOnPastATaskThatRePostsItself) {
    auto clock = std::make_shared<VirtualClock>();
    MainLoop loop(clock);
    int hops = 0;
    std::function<void()> again = [&] {
        ++hops;
        // The queue is never empty, so a loop that moved virtual time only when idle would stay at
        // 0 forever.
        loop.post(again);
    };
    loop.post(again);
    bool later = false;
    loop.setTimeout(30, [&] { later = true; });
    // The bounds on the clock are lower limits here and the hop count only has to be large, so the
    // test does not fix how many turns the loop spends on one instant.
    EXPECT_TRUE(loop.runUntil([&] { return later; }, 10000));
    EXPECT_GE(clock->monotonicMs(), 30);
    loop.advance(20);
    EXPECT_GE(clock->monotonicMs(), 50);
    EXPECT_GT(hops, 100);
}

TEST(MainLoop, DrainRunsWhatIsDueNowAndStops) {
    auto clock = std::make_shared<VirtualClock>();
    MainLoop loop(clock);
    std::vector<std::string> seen;
    loop.post([&] {
        seen.push_back("posted");
        loop.setTimeout(0, [&] { seen.push_back("next turn"); });
    });
    loop.setTimeout(100, [&] { seen.push_back("later"); });
    int repeats = 0;
    loop.setInterval(0, [&] { ++repeats; });
    // The zero-delay timer does not exist until the posted task has run, so drain needs a further
    // turn to reach it. The timer at 100 stays pending because the clock stands still.
    loop.drain();
    EXPECT_EQ(seen, (std::vector<std::string>{"posted", "next turn"}));
    EXPECT_EQ(clock->monotonicMs(), 0); // drain never moves time
    // A zero-interval repeater never settles; drain leaves it after a bounded number of turns
    // instead of spinning until its real-time limit.
    EXPECT_GT(repeats, 0);
    EXPECT_LT(repeats, 1000);
}

TEST(MainLoop, RunUntilOnAnIdleVirtualLoopGivesUpAtOnce) {
    auto clock = std::make_shared<VirtualClock>();
    MainLoop loop(clock);
    int turns = 0;
    // The condition counts its own calls. With nothing posted and no timer set, nothing can change
    // the answer, so runUntil returns false after a few checks and does not move the clock to the
    // limit.
    EXPECT_FALSE(loop.runUntil([&] { return ++turns > 1000000; }, 10000));
    EXPECT_LT(turns, 10);
    EXPECT_EQ(clock->monotonicMs(), 0);
}

TEST(MainLoop, ErrorsOfAGuardedCallAreReportedAndCounted) {
    MainLoop loop(std::make_shared<VirtualClock>());
    std::vector<std::string> errors;
    loop.setErrorHandler([&](const std::string& w) { errors.push_back(w); });
    // guarded runs its argument directly, without a turn, and keeps the exception from reaching
    // the caller. The report goes to the same handler that posted work uses.
    loop.guarded([] { throw std::runtime_error("listener"); });
    bool ran = false;
    loop.guarded([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(errors, (std::vector<std::string>{"listener"}));
    EXPECT_EQ(loop.errorCount(), 1);
}

namespace {
// A source that counts its pumps and hears when its loop goes.
struct Probe : LoopSource {
    int pumps = 0;
    int gone = 0;
    MainLoop* goneLoop = nullptr;
    // Optional hooks, called after the counters are updated. They let a test destroy a source
    // while the loop is still going through its list.
    std::function<void()> onPump, onGone;
    // The result tells the loop whether the source has work in flight; false means a virtual frame
    // need not wait for it.
    bool pump() override {
        ++pumps;
        if (onPump) onPump();
        return false;
    }
    // Keeps the address for comparison only, since the loop is on its way out when this is called.
    void loopGone(MainLoop& loop) override {
        ++gone;
        goneLoop = &loop;
        if (onGone) onGone();
    }
};
} // namespace

TEST(MainLoopSources, ASourceDestroyedWhileRegisteredLeavesTheLoop) {
    MainLoop loop(std::make_shared<VirtualClock>());
    auto a = std::make_unique<Probe>();
    auto b = std::make_unique<Probe>();
    loop.addSource(a.get());
    loop.addSource(a.get()); // once
    loop.addSource(b.get());
    loop.turn();
    EXPECT_EQ(a->pumps, 1);
    b.reset();
    loop.turn(); // must not reach the destroyed one
    // One destroyed by another's pump in the same sweep is skipped.
    auto c = std::make_unique<Probe>();
    loop.addSource(c.get());
    // a was added before c, so a sweep reaches a first and c disappears while it is still ahead in
    // the list.
    a->onPump = [&] { c.reset(); };
    loop.turn();
    EXPECT_EQ(a->pumps, 3);
    EXPECT_FALSE(c);
}

// A virtual frame waits for real work in flight: an answer that takes many pumps (a loaded
// machine) still reaches the next frame. One that never settles is waited for once, not at
// every frame, and a later stretch after an idle moment is waited for again.
TEST(MainLoopSources, VirtualFramesWaitForWorkInFlightOnceAStretch) {
    MainLoop loop(std::make_shared<VirtualClock>());
    Probe transfer;
    int busyFor = 0;
    bool forever = false, answered = false;
    std::vector<uint64_t> answeredAt, pumpFrames;
    // Notes the frame count at each pump, so the test can later tell how many pumps fell into one
    // frame.
    transfer.onPump = [&] { pumpFrames.push_back(loop.frameCount()); };
    struct Busy : Probe {
        std::function<bool()> busy;
        bool pump() override {
            Probe::pump();
            return busy();
        }
    } source;
    source.onPump = transfer.onPump;
    source.busy = [&] {
        if (forever) return true;
        // With busyFor at 40, the first 39 pumps report work in flight; the fortieth brings it to
        // 0, posts the answer and returns false.
        if (busyFor > 0 && --busyFor == 0) loop.post([&] { answered = true; });
        return busyFor > 0;
    };
    loop.addSource(&source);
    loop.setFrameHandler([&](int64_t) {
        if (loop.frameCount() == 1) busyFor = 40; // a request sent in frame 1
        if (answered && answeredAt.empty()) answeredAt.push_back(loop.frameCount());
    });
    loop.run(3);
    EXPECT_EQ(answeredAt, (std::vector<uint64_t>{2})); // frame 2 sees the answer

    // Keeps the wait for a source that never settles short.
    loop.setSettleLimitMs(20);
    forever = true;
    pumpFrames.clear();
    // Three frames have run already, so these six are frames 4 to 9. Frame 4 uses up the waiting;
    // the later ones may pump but must not wait again.
    loop.run(6);
    const auto pumpsIn = [&](uint64_t frame) { return std::count(pumpFrames.begin(), pumpFrames.end(), frame); };
    EXPECT_GE(pumpsIn(4), 2);                                                    // waited for, up to the limit
    for (uint64_t f = 5; f <= 9; ++f) EXPECT_LE(pumpsIn(f), 2) << "frame " << f; // given up on
    forever = false;
    // Frame 10 finds the source idle, which ends the stretch. Without it, frame 11 would still
    // belong to the one already given up on.
    loop.run(1); // idle again
    forever = true;
    pumpFrames.clear();
    loop.run(1);
    EXPECT_GE(pumpsIn(11), 2); // a new stretch is waited for again
}

TEST(MainLoopSources, ALoopDestroyedFirstTellsItsSourcesOnce) {
    auto loop = std::make_unique<MainLoop>(std::make_shared<VirtualClock>());
    MainLoop* raw = loop.get();
    Probe kept;
    auto doomed = std::make_unique<Probe>();
    Probe removed;
    loop->addSource(&kept);
    loop->addSource(doomed.get());
    loop->addSource(&removed);
    loop->removeSource(&removed);
    // The first one told drops another source, which must then not be told.
    kept.onGone = [&] { doomed.reset(); };
    loop.reset();
    EXPECT_EQ(kept.gone, 1);
    EXPECT_EQ(kept.goneLoop, raw);
    EXPECT_FALSE(doomed);
    EXPECT_EQ(removed.gone, 0);
    // The sources outlive the loop and go quietly; a copy was never registered anywhere.
    Probe copy = kept;
    MainLoop other(std::make_shared<VirtualClock>());
    other.turn();
    EXPECT_EQ(copy.pumps, 0);
}

TEST(MainLoopSources, ResetForTestsTellsTheSourcesOfTheOldLoop) {
    MainLoop::resetForTests();
    Probe p;
    MainLoop::instance().addSource(&p);
    MainLoop::instance().turn();
    // Replaces the loop p was registered with. p hears of it once, and the turn of the new loop
    // does not pump it, so its count stays at 1.
    MainLoop::resetForTests();
    EXPECT_EQ(p.gone, 1);
    MainLoop::instance().turn();
    EXPECT_EQ(p.pumps, 1);
}

TEST(MainLoop, RealTimeRunPacesFramesAndHonoursAQuitFromATimer) {
    MainLoop loop(std::make_shared<SystemClock>());
    loop.setFrameRate(500);
    std::vector<int64_t> steps;
    loop.setFrameHandler([&](int64_t ms) { steps.push_back(ms); });
    loop.run(3);
    ASSERT_EQ(steps.size(), 3u);
    // Real steps depend on the machine, so only their sign is checked; 500 frames a second keeps
    // the test short.
    for (int64_t s : steps) EXPECT_GE(s, 0);
    loop.setTimeout(5, [&] { loop.quit(); });
    loop.run(); // no frame limit: only the quit ends it
    EXPECT_GT(steps.size(), 3u);
    EXPECT_FALSE(loop.quitRequested());
}
