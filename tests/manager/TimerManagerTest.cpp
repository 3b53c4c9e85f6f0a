/*
 * Checks when timer callbacks run, using a test clock that moves only when told to. Each
 * frameAfter call advances that clock by the given milliseconds and delivers one frame to the
 * timer, so a test can stop one millisecond short of a boundary and then cross it. Periods count
 * either milliseconds or frames, depending on a flag. Beyond plain timing, the tests cover
 * stopping and resuming, callbacks that throw, and callbacks that change the list while it is
 * being walked. Global state is reset around each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "app/GameTestSupport.h"
#include "logging/LogEvent.h"
#include "logging/LoggingTarget.h"

using namespace pondaro;
using gametest::frameAfter;

namespace {

class TimerManagerTest : public ::testing::Test {
protected:
    void SetUp() override { gametest::resetAll(); }
    void TearDown() override { gametest::resetAll(); }
};

TEST_F(TimerManagerTest, MillisecondCallbackCatchesUpAndCarriesTheRestOfAPeriod) {
    TimerManager t;
    std::vector<int64_t> calls;
    // The first flag selects milliseconds over frames; the second runs the callback at once,
    // before any frame, with an elapsed time of 0.
    int id = t.addCallBack([&](int64_t e) { calls.push_back(e); }, 500, true, true);
    EXPECT_EQ(id, 1);
    ASSERT_EQ(calls, std::vector<int64_t>{0}); // the call-first run
    frameAfter(400);
    EXPECT_EQ(calls.size(), 1u);
    // One long frame from 400 to 1600 ms: three periods at once, all with the same elapsed time.
    frameAfter(1200);
    EXPECT_EQ(calls, (std::vector<int64_t>{0, 1600, 1600, 1600}));
    // 100 ms of the next period were already gone: 400 more reach the boundary at 2000.
    frameAfter(399);
    // The clock stands at 1999, one short of the boundary. Had the 100 ms left over been thrown
    // away, the fifth call would come only at 2100.
    EXPECT_EQ(calls.size(), 4u);
    frameAfter(1);
    EXPECT_EQ(calls.size(), 5u);
}

TEST_F(TimerManagerTest, FrameModesAndNonPositivePeriods) {
    TimerManager t;
    std::vector<int> third, every, never;
    int frame = 0;
    t.addCallBack([&](int64_t) { third.push_back(frame); }, 3, false, false);
    t.addCallBack([&](int64_t) { every.push_back(frame); }, 1, false, false);
    // A period of 0 must never fire. It also must not hang the frame, as catching up by whole
    // periods of 0 would never finish.
    t.addCallBack([&](int64_t) { never.push_back(frame); }, 0, true, false);
    // The callbacks capture frame itself, so counting from 1 makes each one record the number of
    // the frame it ran in.
    for (frame = 1; frame <= 9; ++frame) frameAfter(16);
    EXPECT_EQ(third, (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(every.size(), 9u);
    EXPECT_TRUE(never.empty());
}

TEST_F(TimerManagerTest, DelayedCallsFireOnceAndRemoveThemselves) {
    TimerManager t;
    int seconds = 0, millis = 0, removed = 0, zero = 0;
    // Without the flag the delay is in seconds, so this one is due at 2000 ms and the next at 1000
    // ms.
    int a = t.delayCallBack([&] { ++seconds; }, 2);
    int b = t.delayCallBack([&] { ++millis; }, 1000, true);
    int c = t.delayCallBack([&] { ++removed; }, 500, true);
    // A delay of 0 does not mean "at once": this callback never runs.
    t.delayCallBack([&] { ++zero; }, 0);
    t.removeCallBack(c);
    t.removeCallBack(999); // never registered: nothing happens
    frameAfter(999);
    EXPECT_EQ(millis, 0);
    frameAfter(1);
    EXPECT_EQ(millis, 1);
    // Having fired, the callback is already out of the list, with no call to removeCallBack.
    EXPECT_FALSE(t.hasCallBack(b));
    frameAfter(999);
    EXPECT_EQ(seconds, 0);
    frameAfter(1);
    // A long extra frame gives both finished delays every chance to fire again, and neither may.
    frameAfter(5000);
    EXPECT_EQ(seconds, 1);
    EXPECT_EQ(millis, 1);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(zero, 0);
    EXPECT_FALSE(t.hasCallBack(a));
}

TEST_F(TimerManagerTest, StopLeavesTheStoppedTimeAndAHundredMillisecondsOut) {
    TimerManager t;
    int calls = 0;
    t.addCallBack([&](int64_t) { ++calls; }, 500, true, false);
    t.stop();
    // These three seconds pass while stopped and must not be made up for after start.
    frameAfter(3000);
    EXPECT_EQ(calls, 0);
    t.start();
    frameAfter(499);
    // That makes 599 ms since start, still too few for a 500 ms period: the restart takes 100 ms
    // off, so the call comes at 600.
    frameAfter(100);
    EXPECT_EQ(calls, 0);
    frameAfter(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerManagerTest, PausedCallbackResumesFromItsElapsedTime) {
    TimerManager t;
    int calls = 0;
    int id = t.addCallBack([&](int64_t) { ++calls; }, 1000, true, false);
    frameAfter(600);
    // Pausing one id keeps its 600 ms. The 2000 ms that follow do not count, and 400 more complete
    // the period, without the extra 100 ms that stopping the whole timer costs.
    t.stopByID(id);
    frameAfter(2000);
    EXPECT_EQ(calls, 0);
    t.startByID(id);
    t.startByID(77); // unknown ids are ignored
    frameAfter(399);
    EXPECT_EQ(calls, 0);
    frameAfter(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerManagerTest, AThrowingCallbackIsReportedAndTheOthersStillRun) {
    GlobalValue::errorManager = std::make_shared<ErrorManager>();
    TimerManager t;
    int before = 0, after = 0;
    t.addCallBack([&](int64_t) { ++before; }, 1, false, false);
    // Placed between two counters, the throwing callback shows that those before it and those
    // after it both keep running.
    t.addCallBack([&](int64_t) -> void { throw std::runtime_error("boom"); }, 1, false, false);
    t.addCallBack([&](int64_t) { ++after; }, 1, false, false);
    // The first frame after a restart carries a shift; it must be used once only.
    t.stop();
    gametest::clock().advance(1000);
    t.start();
    EXPECT_NO_THROW(frameAfter(16));
    EXPECT_NO_THROW(frameAfter(16));
    // Two frames give two calls each, so the throw in the first frame did not cost anyone the
    // second.
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 2);
}

// The kit names no error manager: a living one takes the report through the kit's sink, else the
// timer logs it itself. The line is logged once, under the one or the other.
TEST_F(TimerManagerTest, AThrowGoesToTheLivingErrorManagerElseToTheTimersOwnLog) {
    // Stores the category along with the message, because the category tells which of the two
    // loggers wrote the line.
    struct Lines : qdk::LoggingTarget {
        std::vector<std::string> lines;
        void logEvent(const qdk::LogEvent& e) override { lines.push_back(e.category() + ": " + e.message); }
    };
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool toErrorManager;
    };
    // Declared outside the table so that the last case can hold the older manager until a newer
    // one exists, and only then drop it.
    std::shared_ptr<ErrorManager> earlier;
    const Case cases[] = {
        {"no error manager", [] {}, false},
        {"one in the registry", [] { GlobalValue::errorManager = std::make_shared<ErrorManager>(); }, true},
        {"the registry's dropped",
         [] {
             GlobalValue::errorManager = std::make_shared<ErrorManager>();
             GlobalValue::errorManager.reset();
         },
         false},
        {"an earlier one dropped after a new one came",
         [&] {
             earlier = std::make_shared<ErrorManager>();
             GlobalValue::errorManager = std::make_shared<ErrorManager>();
             // The older manager's end must not unhook the newer one, which should still receive
             // the report.
             earlier.reset();
         },
         true},
    };
    // Indexed by toErrorManager: false picks the timer's category, true the error manager's.
    const std::string from[] = {qdk::Logger::getLogger<TimerManager>()->category(),
                                qdk::Logger::getLogger<ErrorManager>()->category()};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gametest::resetAll();
        auto logs = std::make_shared<Lines>();
        // A fresh target is added after the reset in every round, so lines holds only what this
        // case logged.
        qdk::Logger::addTarget(logs);
        c.arrange();
        TimerManager t;
        int id = t.addCallBack([](int64_t) -> void { throw std::runtime_error("boom"); }, 1, false, false);
        frameAfter(16);
        t.removeCallBack(id);
        // Comparing the whole list checks the count as well: a line logged by both sides would
        // fail here.
        EXPECT_EQ(logs->lines,
                  std::vector<std::string>{from[c.toErrorManager] + ": Error in a timer callback, trace: boom"});
        // Clears the registry so the next case starts without a manager unless it arranges one.
        GlobalValue::errorManager.reset();
    }
}

TEST_F(TimerManagerTest, ACallbackMayRemoveItselfAndOthersDuringAFrame) {
    TimerManager t;
    int first = 0, second = 0;
    // Both ids are captured by reference, since they are known only once addCallBack returns; the
    // first frame comes after both are set.
    int secondId = -1;
    int firstId = -1;
    firstId = t.addCallBack(
        [&](int64_t) {
            ++first;
            // Removes the callback whose function is running at this moment, so the timer must get
            // through the rest of this call and of the walk without relying on the removed entry.
            t.removeCallBack(firstId);
            t.removeCallBack(secondId);
        },
        1, false, false);
    secondId = t.addCallBack([&](int64_t) { ++second; }, 1, false, false);
    frameAfter(16);
    frameAfter(16);
    EXPECT_EQ(first, 1);
    // The second callback was due in the same frame, yet once removed it must not run, even though
    // the walk had already begun.
    EXPECT_EQ(second, 0);
}

} // namespace
