#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "platform/MainLoop.h"

using namespace platform;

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
    loop.setFrameHandler([](int64_t) { throw 42; });
    loop.run(3);
    EXPECT_GE(ticks, 1);
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0], "unknown exception");
    EXPECT_NE(std::find(errors.begin(), errors.end(), "timer"), errors.end());
}

TEST(MainLoop, AdvanceMovesOnPastATimerThatKeepsReArmingWithDelayZero) {
    auto clock = std::make_shared<VirtualClock>();
    MainLoop loop(clock);
    int hops = 0;
    std::function<void()> again = [&] {
        ++hops;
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
    EXPECT_TRUE(loop.runUntil([&] { return done; }, 10000));
    EXPECT_EQ(clock->monotonicMs(), 500);
    EXPECT_GT(turns, 0);
}
