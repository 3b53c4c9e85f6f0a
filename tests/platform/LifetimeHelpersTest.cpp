/*
 * Covers two ways to notice that an object is gone or has taken on a new life. A LivenessToken
 * hands out watches that die when it is renewed, ended or destroyed, which lets posted work check
 * before touching its owner. A PoolHandle remembers the generation of a pooled object and goes
 * stale once the object is reused or released.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/LivenessToken.h"
#include "platform/MainLoop.h"
#include "platform/PoolHandle.h"

using namespace platform;

TEST(LivenessToken, WatchesFollowTheTokenThroughRenewEndAndDestruction) {
    struct Case {
        const char* name;
        std::function<void(std::optional<LivenessToken>&)> act;
        bool oldWatch, newWatch; // after act: a watch taken before, one taken after
    } cases[] = {
        {"untouched", [](auto&) {}, true, true},
        {"renewed", [](auto& t) { t->renew(); }, false, true},
        {"ended", [](auto& t) { t->end(); }, false, false},
        {"ended then renewed",
         [](auto& t) {
             t->end();
             t->renew();
         },
         false, true},
        {"destroyed", [](auto& t) { t.reset(); }, false, false},
    };
    for (auto& c : cases) {
        // Held in an optional so that a case can destroy the token while the watch taken before it
        // is still at hand.
        std::optional<LivenessToken> token;
        token.emplace();
        auto before = token->watch();
        c.act(token);
        LivenessToken::Watch after = token ? token->watch() : LivenessToken::Watch();
        EXPECT_EQ(before.alive(), c.oldWatch) << c.name;
        EXPECT_EQ(bool(after), c.newWatch) << c.name;
        EXPECT_EQ(before.expired(), !c.oldWatch) << c.name;
    }
    EXPECT_FALSE(LivenessToken::Watch().alive());
}

TEST(LivenessToken, ACopyIsAnotherObjectAndAWatchKnowsItsOwnToken) {
    LivenessToken a;
    // Copying starts a separate life, so a watch on a does not cover b.
    LivenessToken b(a);
    auto wa = a.watch();
    EXPECT_TRUE(wa.watches(a));
    EXPECT_FALSE(wa.watches(b));
    b = a;
    EXPECT_FALSE(wa.watches(b)); // assignment keeps b's own life
    a.renew();
    EXPECT_FALSE(wa.watches(a));
}

TEST(LivenessToken, PostedWorkOfAnObjectGoneMeanwhileDoesNotRun) {
    MainLoop loop(std::make_shared<VirtualClock>());
    struct Owner {
        LivenessToken alive_;
        int steps = 0;
    };
    int ran = 0;
    auto owner = std::make_unique<Owner>();
    auto post = [&](Owner* o) {
        // The raw pointer may dangle by the time this runs, so the watch, captured by value, has
        // to be tested before o is used.
        loop.post([o, &ran, alive = o->alive_.watch()] {
            if (alive) {
                ++o->steps;
                ++ran;
            }
        });
    };
    post(owner.get());
    loop.turn();
    EXPECT_EQ(ran, 1);
    post(owner.get());
    owner.reset();
    loop.turn(); // would touch freed memory under the sanitizers if it ran
    EXPECT_EQ(ran, 1);
}

namespace {
struct Ball : Pooled {
    int colour = 0;
};
} // namespace

TEST(PoolHandle, GoesStaleWhenTheObjectIsReusedOrReleased) {
    auto ball = std::make_shared<Ball>();
    PoolHandle<Ball> first(ball);
    EXPECT_EQ(first.get(), ball.get());
    EXPECT_TRUE(first);
    first->colour = 3;
    EXPECT_EQ((*first).colour, 3);

    ball->nextGeneration(); // the pool hands it out again
    PoolHandle<Ball> second(ball);
    EXPECT_FALSE(first.valid());
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(first.lock(), nullptr);
    // The arrow throws on a stale handle before the write can happen, whereas get and lock return
    // null.
    EXPECT_THROW(first->colour = 1, std::logic_error);
    EXPECT_EQ(second.lock(), ball);
    EXPECT_FALSE(first == second);
    EXPECT_EQ(second.generation(), first.generation() + 1);

    ball.reset(); // released: no handle reaches it
    EXPECT_FALSE(second);
    // Two handles that reach nothing compare equal, even though their generations differ.
    EXPECT_TRUE(first == second);
    EXPECT_FALSE(PoolHandle<Ball>());
    second.reset();
    EXPECT_EQ(second.generation(), 0u);
}
