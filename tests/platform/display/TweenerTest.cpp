#include <gtest/gtest.h>

#include "platform/display/Quad.h"
#include "platform/display/Transitions.h"
#include "platform/display/Tweener.h"

using namespace platform;

namespace {
struct Tweens : ::testing::Test {
    Juggler juggler;
    Tweener tweener{juggler};
};
} // namespace

TEST_F(Tweens, DelayEasingAndCallbacks) {
    auto q = std::make_shared<Quad>(10, 10);
    q->setX(100);
    int starts = 0, updates = 0, completes = 0;
    auto t = tweener.to(q, 1.0, {{"x", 200}, {"alpha", 0}}, Transitions::linear);
    t->setDelay(0.5).onStart([&] { ++starts; }).onUpdate([&] { ++updates; }).onComplete([&] { ++completes; });
    q->setX(120); // moved before the delay ends: the tween starts from here
    juggler.advanceTime(0.25);
    EXPECT_FLOAT_EQ(q->x(), 120);
    EXPECT_EQ(starts, 0);
    juggler.advanceTime(0.5); // 0.25 into the tween
    EXPECT_FLOAT_EQ(q->x(), 140);
    EXPECT_FLOAT_EQ(q->alpha(), 0.75f);
    EXPECT_EQ(starts, 1);
    juggler.advanceTime(2);
    EXPECT_FLOAT_EQ(q->x(), 200);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(updates, 2);
    EXPECT_TRUE(t->isComplete());
    EXPECT_FALSE(tweener.isTweening(q.get()));
    EXPECT_EQ(juggler.size(), 0u);
}

TEST_F(Tweens, DefaultIsQuadraticEaseOut) {
    auto q = std::make_shared<Quad>(10, 10);
    tweener.to(q, 1.0, {{"y", 100}});
    juggler.advanceTime(0.5);
    EXPECT_FLOAT_EQ(q->y(), 75); // 1 - (1 - 0.5)^2
}

TEST_F(Tweens, NewTweenOfSamePropertyReplacesTheOldOneWithoutItsCompletion) {
    auto q = std::make_shared<Quad>(10, 10);
    std::vector<std::string> done;
    tweener.to(q, 0.25, {{"x", -100}})->onComplete([&] { done.push_back("slide in"); });
    auto other = tweener.to(q, 1.0, {{"alpha", 0.5}}); // another property: unaffected
    other->onComplete([&] { done.push_back("fade"); });
    juggler.advanceTime(0.1);
    float xThen = q->x();
    tweener.to(q, 0.25, {{"x", 100}})->onComplete([&] { done.push_back("wind up"); });
    EXPECT_FLOAT_EQ(q->x(), xThen); // the old one stopped where it stood
    juggler.advanceTime(1.0);
    EXPECT_FLOAT_EQ(q->x(), 100);
    EXPECT_EQ(done, (std::vector<std::string>{"fade", "wind up"})); // clock order

    // The common chain: a completion that starts the next leg of the same property.
    done.clear();
    tweener.to(q, 0.25, {{"x", 0}})->onComplete([&] {
        done.push_back("leg 1");
        tweener.to(q, 0.25, {{"x", 50}})->onComplete([&] { done.push_back("leg 2"); });
    });
    juggler.advanceTime(0.3);
    juggler.advanceTime(0.3);
    EXPECT_EQ(done, (std::vector<std::string>{"leg 1", "leg 2"}));
    EXPECT_FLOAT_EQ(q->x(), 50);
}

TEST_F(Tweens, ADelayedTweenTakesOverWhenItsDelayEnds) {
    auto q = std::make_shared<Quad>(10, 10);
    std::vector<std::string> done;
    // A fade out, then a fade in that waits for it: the fade out plays out and completes.
    tweener.to(q, 0.3, {{"alpha", 0}}, Transitions::linear)->onComplete([&] { done.push_back("hidden"); });
    tweener.to(q, 0.3, {{"alpha", 1}}, Transitions::linear)->setDelay(0.3).onComplete([&] { done.push_back("shown"); });
    for (int i = 0; i < 3; ++i) juggler.advanceTime(0.1);
    EXPECT_EQ(done, (std::vector<std::string>{"hidden"}));
    EXPECT_NEAR(q->alpha(), 0, 1e-6);
    for (int i = 0; i < 3; ++i) juggler.advanceTime(0.1);
    EXPECT_EQ(done, (std::vector<std::string>{"hidden", "shown"}));
    EXPECT_FLOAT_EQ(q->alpha(), 1);

    // A delay shorter than the running tween: that one runs until the delay ends, then stops
    // without completing, and the new one goes on from where it stood.
    done.clear();
    q->setX(0);
    tweener.to(q, 1.0, {{"x", 100}}, Transitions::linear)->onComplete([&] { done.push_back("first"); });
    auto second = tweener.to(q, 0.5, {{"x", -50}}, Transitions::linear);
    second->setDelay(0.25);
    juggler.advanceTime(0.1);
    EXPECT_FLOAT_EQ(q->x(), 10); // still the first one's
    juggler.advanceTime(0.15);   // the delay ends within this step
    float handOver = q->x();
    EXPECT_NEAR(handOver, 25, 1e-3);
    juggler.advanceTime(0.25);
    EXPECT_NEAR(q->x(), handOver + (-50 - handOver) * 0.5f, 1e-3);
    juggler.advanceTime(1);
    EXPECT_FLOAT_EQ(q->x(), -50);
    EXPECT_TRUE(done.empty());

    // A successor killed before it starts takes nothing over.
    tweener.to(q, 0.5, {{"y", 10}}, Transitions::linear)->onComplete([&] { done.push_back("kept"); });
    auto killed = tweener.to(q, 0.5, {{"y", 99}});
    killed->setDelay(0.2);
    killed->stop();
    juggler.advanceTime(1);
    EXPECT_FLOAT_EQ(q->y(), 10);
    EXPECT_EQ(done, (std::vector<std::string>{"kept"}));
}

TEST_F(Tweens, KillTweensOfAndTargetGone) {
    auto q = std::make_shared<Quad>(10, 10);
    bool completed = false;
    tweener.to(q, 1, {{"x", 10}, {"y", 10}})->onComplete([&] { completed = true; });
    EXPECT_TRUE(tweener.isTweening(q.get()));
    tweener.killTweensOf(q.get());
    juggler.advanceTime(2);
    EXPECT_FALSE(completed);
    EXPECT_FLOAT_EQ(q->x(), 0);

    tweener.to(q, 1, {{"x", 10}})->onComplete([&] { completed = true; });
    q.reset(); // object gone: the tween ends silently
    juggler.advanceTime(2);
    EXPECT_FALSE(completed);
    EXPECT_EQ(juggler.size(), 0u);
}

TEST_F(Tweens, CustomPropertiesAndBadNames) {
    double volume = 1;
    auto t = std::make_shared<Tween>(&volume, 2.0, Transitions::linear);
    t->animate(
        "volume", [&] { return volume; }, [&](double v) { volume = v; }, 0);
    tweener.add(t);
    juggler.advanceTime(1);
    EXPECT_DOUBLE_EQ(volume, 0.5);
    EXPECT_THROW(t->animate("x", 1), std::invalid_argument); // not a display object
    auto q = std::make_shared<Quad>(10, 10);
    EXPECT_THROW(tweener.to(q, 1, {{"colour", 1}}), std::invalid_argument);
    // Size by name goes through scaling.
    tweener.to(q, 1, {{"width", 30}}, Transitions::linear);
    juggler.advanceTime(1);
    EXPECT_FLOAT_EQ(q->scaleX(), 3);
}

TEST(Transitions, EveryEasingStartsAtZeroAndEndsAtOne) {
    for (const char* name :
         {"linear", "easeIn", "easeOut", "easeInOut", "easeInQuad", "easeOutQuad", "easeInOutQuad", "easeInCubic",
          "easeOutCubic", "easeInOutCubic", "easeInBack", "easeOutBack", "easeInOutBack", "easeInElastic",
          "easeOutElastic", "easeInOutElastic", "easeInBounce", "easeOutBounce", "easeInOutBounce"}) {
        auto f = Transitions::byName(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(f(0), 0) << name;
        EXPECT_EQ(f(1), 1) << name;
        // Continuous near both ends: no jump at the endpoints.
        EXPECT_NEAR(f(1e-6), 0, 1e-3) << name;
        EXPECT_NEAR(f(1 - 1e-6), 1, 1e-3) << name;
    }
    EXPECT_EQ(Transitions::byName("wobble"), nullptr);
    EXPECT_LT(Transitions::easeInBack(0.2), 0);     // back overshoots
    EXPECT_GT(Transitions::easeOutElastic(0.1), 1); // elastic too
    EXPECT_DOUBLE_EQ(Transitions::easeInOutQuad(0.5), 0.5);
}
