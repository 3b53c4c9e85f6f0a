/*
 * Steps jugglers by hand with probe objects that record their time and step count, and checks
 * changes made in the middle of a step. The probes' callbacks edit the juggler while it is
 * advancing, so the results depend on a being added, and so stepped, before b.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/display/Juggler.h"

using namespace platform;

namespace {
struct Probe : IAnimatable {
    double total = 0;
    int steps = 0;
    bool done = false;
    // Runs inside advanceTime, after the counters are updated.
    std::function<void()> onStep;
    void advanceTime(double s) override {
        total += s;
        ++steps;
        if (onStep) onStep();
    }
    bool isFinished() const override { return done; }
};
} // namespace

TEST(Juggler, AdvancesEverythingAndHonoursChangesDuringAStep) {
    Juggler j;
    auto a = std::make_shared<Probe>(), b = std::make_shared<Probe>(), c = std::make_shared<Probe>();
    j.add(a);
    j.add(b);
    j.add(a); // twice: once
    EXPECT_EQ(j.size(), 2u);
    // a removes b before b's turn and adds c, which waits for the next step.
    a->onStep = [&] {
        j.remove(b.get());
        j.add(c);
    };
    j.advanceTime(0.5);
    EXPECT_EQ(a->steps, 1);
    EXPECT_EQ(b->steps, 0);
    EXPECT_EQ(c->steps, 0);
    EXPECT_FALSE(j.contains(b.get()));
    a->onStep = nullptr;
    j.advanceTime(0.25);
    EXPECT_DOUBLE_EQ(a->total, 0.75);
    // c joined during the 0.5 step, so its time starts with the 0.25 one.
    EXPECT_DOUBLE_EQ(c->total, 0.25);
    EXPECT_DOUBLE_EQ(j.elapsedTime(), 0.75);
    // Finished objects are dropped after their step.
    c->done = true;
    j.advanceTime(0.1);
    EXPECT_FALSE(j.contains(c.get()));
    // c took the 0.25 and 0.1 steps: being finished beforehand does not skip the last one.
    EXPECT_EQ(c->steps, 2);
}

TEST(Juggler, PurgeDuringAStepAndSharedClockReset) {
    Juggler j;
    auto a = std::make_shared<Probe>(), b = std::make_shared<Probe>();
    a->onStep = [&] { j.purge(); };
    j.add(a);
    j.add(b);
    j.advanceTime(1);
    // The purge in a's turn must also cancel b's pending turn.
    EXPECT_EQ(b->steps, 0);
    EXPECT_EQ(j.size(), 0u);

    Juggler::main().add(b);
    Juggler::resetForTests();
    EXPECT_EQ(Juggler::main().size(), 0u);
    EXPECT_DOUBLE_EQ(Juggler::main().elapsedTime(), 0);
}
