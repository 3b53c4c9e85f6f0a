/*
 * Advances tweens by hand with chosen time steps and checks the values they write and the
 * callbacks they fire. The target keeps its properties in a map, so a test can set a start value,
 * create a tween, step the manager and read the result directly. Steps are in seconds, like the
 * durations. The active and new counts are static rather than per manager, which is why the
 * fixture resets global state around every test as well as owning a fresh manager.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/GameTestSupport.h"
#include "game/world/GameGlobal.h"

using namespace pondaro;

namespace {

// A property that was never set reads as 0, so tweens on a fresh Thing start from 0 without any
// setup.
struct Thing : ITweenTarget {
    std::map<std::string, double> p;
    double getTweenProperty(const std::string& n) const override {
        auto it = p.find(n);
        return it == p.end() ? 0 : it->second;
    }
    void setTweenProperty(const std::string& n, double v) override { p[n] = v; }
};

class GameTweenManagerTest : public ::testing::Test {
protected:
    void SetUp() override { gametest::resetAll(); }
    void TearDown() override { gametest::resetAll(); }
    GameTweenManager tweens;
};

TEST_F(GameTweenManagerTest, FinishesOnTheStepThatReachesItsDurationAndCompletesOnce) {
    auto thing = std::make_shared<Thing>();
    thing->p["x"] = 10;
    int completes = 0, updates = 0;
    TweenVars vars;
    vars.set("x", 20);
    vars.onComplete = [&] { ++completes; };
    vars.onUpdate = [&] { ++updates; };
    // Start values are read now, not at the first advance.
    auto tw = tweens.to(thing, 0.1, vars);
    // Overwriting x exposes a late read: starting from 10, the first step gives 13.33, while
    // starting from 0 it would give 6.67.
    thing->p["x"] = 0;
    // The reference: the first step count whose 64-bit sum reaches the duration.
    int expectedSteps = 0;
    // Three steps of 1/30 make 0.1 only on paper; rounding decides whether a fourth is needed, so
    // the count is computed by the same repeated addition.
    for (double sum = 0; sum < 0.1; sum += 1.0 / 30) ++expectedSteps;
    tweens.updateAll(1.0 / 30);
    EXPECT_NEAR(thing->p["x"], 10 + 10.0 / 3, 1e-9);
    // One step is already taken, so the loop stops with exactly one left to go.
    for (int i = 1; i < expectedSteps - 1; ++i) tweens.updateAll(1.0 / 30);
    EXPECT_LT(tw->t, 1);
    EXPECT_EQ(completes, 0);
    tweens.updateAll(1.0 / 30);
    // Exact equality is intended: the last step must land on the target itself, not on an
    // interpolated value close to it.
    EXPECT_EQ(thing->p["x"], 20);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(updates, expectedSteps);
    tweens.updateAll(1.0 / 30);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(GameTweenManager::activeCount(), 0u);
}

// The scene sets the level's step on the level's registry; the tweens below it take that step.
TEST_F(GameTweenManagerTest, TheFrameCallStepsByTheLevelsTimeStep) {
    auto thing = std::make_shared<Thing>();
    thing->p["x"] = 10;
    TweenVars vars;
    vars.set("x", 20);
    tweens.to(thing, 0.1, vars);
    GameGlobal::deltaTime = 0.025;
    // Without an argument the step comes from GameGlobal::deltaTime, read again on each call:
    // 0.025 of 0.1 s moves x by 2.5, then 0.05 more brings it to three quarters, 17.5.
    tweens.updateAll();
    EXPECT_NEAR(thing->p["x"], 12.5, 1e-9);
    GameGlobal::deltaTime = 0.05;
    tweens.updateAll();
    EXPECT_NEAR(thing->p["x"], 17.5, 1e-9);
}

TEST_F(GameTweenManagerTest, ZeroDurationAndZeroStepEndAtTheTarget) {
    auto thing = std::make_shared<Thing>();
    int completes = 0;
    TweenVars vars;
    vars.set("alpha", 0.5);
    vars.onComplete = [&] { ++completes; };
    tweens.to(thing, 0, vars);
    // Elapsed time over duration would be 0/0 here, so the end must be reached without relying on
    // that ratio.
    tweens.updateAll(0);
    EXPECT_EQ(thing->p["alpha"], 0.5);
    EXPECT_EQ(completes, 1);
}

TEST_F(GameTweenManagerTest, ANewTweenWaitsForTheNextFrameAndLaterTweensWin) {
    auto thing = std::make_shared<Thing>();
    tweens.to(thing, 1, TweenVars{}.set("y", 100));
    tweens.to(thing, 1, TweenVars{}.set("y", -100));
    EXPECT_EQ(thing->p["y"], 0);
    // Both tweens write y in creation order, first 50 and then -50, so the later one's value
    // stays.
    tweens.updateAll(0.5);
    EXPECT_EQ(thing->p["y"], -50);
}

TEST_F(GameTweenManagerTest, KillAndRemove) {
    auto thing = std::make_shared<Thing>();
    int completes = 0;
    TweenVars vars;
    vars.set("x", 5);
    vars.onComplete = [&] { ++completes; };

    auto killed = tweens.to(thing, 1, vars);
    // By default a kill jumps to the target and fires onComplete; a second kill finds nothing and
    // returns false.
    EXPECT_TRUE(tweens.killTween(killed));
    EXPECT_EQ(thing->p["x"], 5);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(tweens.killTween(killed));

    thing->p["x"] = 0;
    auto quiet = tweens.to(thing, 1, vars);
    // With false the tween is dropped where it stands, with no jump and no callback.
    EXPECT_TRUE(tweens.killTween(quiet, false));
    EXPECT_EQ(thing->p["x"], 0);

    auto paused = tweens.to(thing, 1, vars);
    tweens.pause(paused);
    // A paused tween is found and removed, yet even the default kill neither moves it nor
    // completes it.
    EXPECT_TRUE(tweens.killTween(paused));
    EXPECT_EQ(thing->p["x"], 0);
    EXPECT_EQ(completes, 1);

    auto finished = tweens.to(thing, 0.1, vars);
    tweens.updateAll(1);
    // The step of 1 s already finished this 0.1 s tween, so there is nothing left to remove and
    // completes rises through the normal end.
    EXPECT_FALSE(tweens.removeTween(finished));
    EXPECT_EQ(completes, 2);
}

TEST_F(GameTweenManagerTest, ACallbackRemovingTheNextTweenDoesNotBreakTheWalk) {
    auto thing = std::make_shared<Thing>();
    GameTweenManager::TweenPtr second;
    TweenVars first;
    first.set("a", 1);
    // Captured by reference because second is assigned only after this tween has been created.
    first.onComplete = [&] { tweens.removeTween(second); };
    tweens.to(thing, 0.1, first);
    second = tweens.to(thing, 1, TweenVars{}.set("b", 1));
    auto third = tweens.to(thing, 1, TweenVars{}.set("c", 1));
    tweens.updateAll(0.5);
    EXPECT_EQ(thing->p["a"], 1);
    EXPECT_EQ(thing->p["b"], 0);
    // The value 0.5 proves the third tween was stepped exactly once: skipped it would be 0,
    // stepped twice it would be 1.
    EXPECT_EQ(thing->p["c"], 0.5);
    tweens.removeAll();
    EXPECT_EQ(GameTweenManager::activeCount() + GameTweenManager::newCount(), 0u);
}

} // namespace
