#include <gtest/gtest.h>

#include <vector>

#include "game/world/FramePacer.h"
#include "platform/Clock.h"

namespace {

using pondaro::FramePacer;

// A slow device waits out the rest of the frame period in one sleep, never by polling.
TEST(FramePacerTest, SlowDeviceSleepsTheRestOfTheFrameOnce) {
    platform::VirtualClock clock;
    std::vector<int64_t> sleeps;
    FramePacer pacer(clock, [&](int64_t ms) {
        sleeps.push_back(ms);
        clock.advance(ms);
    });
    EXPECT_DOUBLE_EQ(pacer.step(30, true), 1.0 / 30);
    clock.advance(10);
    pacer.step(30, true);
    EXPECT_EQ(sleeps, (std::vector<int64_t>{23})) << "33 ms a frame at 30 fps";
    EXPECT_EQ(pacer.lastFrameStart(), 33);
    clock.advance(50);
    pacer.step(30, true);
    EXPECT_EQ(sleeps.size(), 1u) << "a late frame does not wait";
    clock.advance(1);
    pacer.step(30, false);
    EXPECT_EQ(sleeps.size(), 1u) << "other devices never wait";
}

TEST(FramePacerTest, MeasuredStepAndSixtyFourBitTimes) {
    platform::VirtualClock clock;
    clock.advance(int64_t(5) << 32); // past the 32-bit range
    FramePacer pacer(clock);
    EXPECT_DOUBLE_EQ(pacer.step(0, false), 0);
    clock.advance(40);
    EXPECT_DOUBLE_EQ(pacer.step(0, false), 0.04);
    pacer.step(30, true);
    clock.advance(5);
    pacer.step(30, true); // the default sleep moves a virtual clock on
    EXPECT_EQ(clock.monotonicMs(), (int64_t(5) << 32) + 40 + 33);
}

} // namespace
