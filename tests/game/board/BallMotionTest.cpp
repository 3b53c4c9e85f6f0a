/*
 * Checks how one ball behaves: the events of its fall, its reactions and repainting, what it turns
 * into when it leaves the rack, and its bounces and bumps. The motion tests set a start position
 * and speed by hand, run the fixture's frame() for a step of 1/30 s and compare against values
 * worked out from that step. Free balls come from make() or faller(); racked ones are taken from
 * the pink rows or added with put(). Recorded events pile up in one list, so a test that counts
 * them clears the list just before the action.
 */
#include "game/board/BoardFixture.h"

#include <cmath>

#include "game/objects/VineRootBall.h"
#include "game/world/PinRack.h"

namespace {

using namespace boardtest;

class BallMotionTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // Rows 0 and 1 supply racked balls with known neighbours; rows 2 and 3 stay empty so that
        // put() finds free cells there.
        level({row("pink"), row("pink"), row("none"), row("none")});
    }
    // A ball falling from (x, y) with this speed, outside the rack.
    std::shared_ptr<Ball> faller(double x, double y, double xs, double ys, const std::string& type = "fruit") {
        auto b = make(type, "pink");
        b->projectBall(x, y, {xs, ys});
        return b;
    }
};

// In this table only entering or leaving mode 1 sends an event: 0 to 1 starts a drop, 1 to 0 and 1
// to 4 finish one, and setting 1 again sends nothing. The ball is dynamic in each target mode but
// 0.
TEST_F(BallMotionTest, TheModeSetterSendsTheDropEventsOnce) {
    struct Case {
        int from, to;
        std::vector<std::string> sent;
        bool dynamic;
    } cases[] = {
        {0, 0, {}, false},
        {0, 1, {"startDropping"}, true},
        {1, 1, {}, true},
        {1, 0, {"finishedDropping"}, false},
        {1, 4, {"finishedDropping"}, true},
        {0, 2, {}, true},
        {0, 3, {}, true},
    };
    for (auto& c : cases) {
        auto b = make("fruit", "pink");
        b->setPhysicsMode(c.from);
        // Reaching the starting mode may itself send startDropping, which must not count towards
        // the change under test.
        events.clear();
        b->setPhysicsMode(c.to);
        std::vector<std::string> types;
        // A recorded line is the event type, then a space and its details, so the cut at the first
        // space leaves the bare type. A line without a space is kept whole.
        for (auto& e : events) types.push_back(e.substr(0, e.find(' ')));
        EXPECT_EQ(types, c.sent) << c.from << " -> " << c.to;
        EXPECT_EQ(b->dynamic, c.dynamic) << c.from << " -> " << c.to;
    }
}

TEST_F(BallMotionTest, APooledBallStartsClean) {
    auto b = make("ball", "pink");
    Ball* raw = b.get();
    b->_rackX = 3;
    b->_rackY = 4;
    b->setLink(2, rack->getBallAt(0, 0));
    b->setState(Ball::BALL_STATE_DROPPING);
    b->nz = -350;
    b->color = "orange";
    b->remove();
    // Gives up the test's own hold on the ball before the next one is requested; raw stays behind
    // only to compare addresses.
    b.reset();
    auto again = make("ball", "none");
    ASSERT_EQ(again.get(), raw) << "the pool hands the same object back";
    EXPECT_EQ(again->_rackX, -1);
    EXPECT_EQ(again->_rackY, -1);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(again->link(k), nullptr);
    EXPECT_EQ(again->state(), 0u);
    EXPECT_EQ(again->physicsMode(), 0);
    EXPECT_EQ(again->nz, 2);
}

TEST_F(BallMotionTest, ReactionsOfABallHeldByAVine) {
    auto root = make("vineroot_ball");
    auto b = make("ball", "pink");
    // The same fire_ball gives "special" in the table below, so the answer depends on whether
    // _vineRootBall is set.
    EXPECT_EQ(b->chooseReaction("fire_ball"), "undefined");
    b->_vineRootBall = static_cast<VineRootBall*>(root.get());
    struct Case {
        const char* type;
        const char* reaction;
    } cases[] = {{"coconut", "special"},        {"steel_ball", "special"},   {"fire_ball", "special"},
                 {"lightning_ball", "special"}, {"rainbow_ball", "special"}, {"ball", "nothing"},
                 {"paint_ball", "nothing"},     {"coin", "undefined"}};
    for (auto& c : cases) EXPECT_EQ(b->chooseReaction(c.type), c.reaction) << c.type;
}

TEST_F(BallMotionTest, PaintingAColourlessBallOnlyRecordsIt) {
    Ball* coin = put("coin_ball", "none", 0, 2);
    coin->color = "none";
    // The launch event comes before the painting, as in a real shot. Afterwards one turn record is
    // expected, and its first entry is marked as recolored although the colour stayed "none".
    BallEvent e(BallEvent::LAUNCHED, nullptr);
    scene->dispatchEvent(e);
    coin->_paintedColor = "none";
    coin->paintBall();
    EXPECT_EQ(coin->color, "none");
    ASSERT_EQ(undo->turnRecordCount(), 1u);
    EXPECT_TRUE((*undo->turnRecords())[0]["recolored"].get<bool>());
    Ball* pink = rack->getBallAt(1, 1);
    pink->_paintedColor = "orange";
    pink->paintBall();
    EXPECT_EQ(pink->color, "orange");
    EXPECT_EQ(pink->name(), "ball");
}

TEST_F(BallMotionTest, NeighboursOfAType) {
    // In an odd row the upper neighbours are x and x + 1, so (5, 1) touches (5, 0), (6, 0), (4, 1)
    // and (6, 1). Row 2 is empty, which makes the count 4.
    Ball* b = rack->getBallAt(5, 1);
    EXPECT_TRUE(b->getNeighborOfType("hive_ball").empty());
    EXPECT_EQ(b->getNeighborOfType("ball").size(), 4u);
    EXPECT_EQ(b->getHiveAbove(), nullptr);
}

// A ball may fall as itself, be replaced by another object, or leave nothing behind. Where same is
// false and something falls, callers must go on with the pointer dropBall() returns, since it is
// not the ball they called it on.
TEST_F(BallMotionTest, WhatFallsOutOfTheRack) {
    struct Case {
        const char* type;
        const char* falls; // "" when nothing falls
        bool same;
    } cases[] = {{"coin", "coin", true},
                 {"coconut", "coconut", true},
                 {"steel_ball", "steel_ball", true},
                 {"ball", "fruit", false},
                 {"coin_ball", "coin", false},
                 {"sparkly", "", false},
                 {"paint_ball", "", false},
                 {"spoiled_ball", "spoiled_fruit", false}};
    int c = 0;
    for (auto& k : cases) {
        Ball* b = put(k.type, "orange", c, 2);
        b->color = "orange";
        events.clear();
        Ball* falling = b->dropBall();
        if (!*k.falls) {
            EXPECT_EQ(falling, nullptr) << k.type;
        } else {
            ASSERT_NE(falling, nullptr) << k.type;
            EXPECT_EQ(falling->name(), k.falls) << k.type;
            EXPECT_EQ(falling == b, k.same) << k.type;
            EXPECT_EQ(falling->physicsMode(), Ball::PHYSICS_DROPPING);
            EXPECT_EQ(falling->state(), Ball::BALL_STATE_DROPPING);
            EXPECT_EQ(falling->numHeadBounces, 0);
            // The drop speed is random, so only its range is checked: sideways from -125 up to but
            // not including 125, and upwards by less than 250 or not at all.
            EXPECT_GE(falling->xspd, -125);
            EXPECT_LT(falling->xspd, 125);
            EXPECT_LE(falling->yspd, 0);
            EXPECT_GT(falling->yspd, -250);
            EXPECT_EQ(count("startDropping"), 1u) << k.type;
            EXPECT_EQ(count("finishedDropping"), 0u) << k.type;
            if (std::string(k.falls) == "fruit") {
                EXPECT_EQ(falling->color, "orange");
            }
        }
        // The cell must be empty in every case, also when dropBall() returned null.
        EXPECT_EQ(rack->getBallAt(c, 2), nullptr) << k.type;
        ++c;
    }
}

TEST_F(BallMotionTest, FallingOffTheWallsTheTopAndTheBottom) {
    // The rightmost centre is 586.75, one radius of 25.5 inside the wall at 612.25. The ball
    // starts beyond it, so the step puts it back on that limit and then moves it 100 / 30 to the
    // left, with its speed and its spin reversed.
    auto right = faller(600, 300, 100, 0);
    double dir = right->rotationDirection();
    frame();
    EXPECT_LT(right->xspd, 0);
    EXPECT_NEAR(right->nx, 586.75 - 100.0 / 30, 1e-9);
    EXPECT_EQ(right->rotationDirection(), -dir);

    // One step adds 600 / 30 = 20 to the downward speed, so 990 would become 1010 without the cap.
    auto fast = faller(300, 300, 0, 990);
    frame();
    EXPECT_DOUBLE_EQ(fast->yspd, 1000) << "the downward speed is capped";
    // 9000 / 30 is 300 units in a single step, which takes the ball from x 300 to 0, past the left
    // wall at 25.75. It is removed instead of bounced.
    auto sideways = faller(300, 300, -9000, 0);
    frame();
    EXPECT_TRUE(sideways->isRemoved()) << "passing the wall within one step leaves the field";

    auto rising = faller(300, 5, 60, -600);
    frame();
    EXPECT_GT(rising->ny, 0);
    EXPECT_GT(rising->yspd, 0) << "both speeds reverse at the top edge";
    EXPECT_LT(rising->xspd, 0);
    EXPECT_GT(rising->nx, 25.75);
    EXPECT_LT(rising->nx, 612.25);

    // The earlier balls that are still falling are far above the bottom edge, so after this clear
    // the events counted below belong to the low ball alone.
    events.clear();
    auto low = faller(300, 925, 0, 600);
    frame();
    EXPECT_TRUE(low->isRemoved());
    EXPECT_EQ(count("ballInBasket"), 1u);
    EXPECT_EQ(count("finishedDropping"), 1u);
}

TEST_F(BallMotionTest, ARimKeepsAShareOfTheSpeedByKind) {
    PinRack pins;
    world->setPinRack(&pins);
    struct Case {
        const char* type;
        double keep;
    } cases[] = {{"fruit", 0.7}, {"coconut", 0.75}, {"steel_ball", 0.8}};
    for (auto& c : cases) {
        // Gravity acts before the rim does: 300 + 20 = 320 arrives, and a fruit leaves with 0.7 *
        // 320 = 224 upwards, a coconut with 240, a steel ball with 256.
        auto b = faller(183, 820, 0, 300, c.type);
        frame();
        EXPECT_NEAR(b->yspd, -c.keep * (300 + 600.0 / 30), 1e-9) << c.type;
        double after = b->yspd;
        // The ball is still close to the rim in this step. Gravity alone may change its speed, for
        // a fruit from -224 to -204; a second response would reverse it again.
        frame();
        EXPECT_NEAR(b->yspd, after + 20, 1e-9) << c.type << ": one response per contact";
        b->remove();
    }
    // pins lives on this function's stack while the world lasts until TearDown, so the world must
    // let go of it here.
    world->setPinRack(nullptr);
}

TEST_F(BallMotionTest, BumpsAddUpAreCappedAndEndOnTheCell) {
    Ball* b = rack->getBallAt(4, 1);
    double cx = b->nx, cy = b->ny;
    // Two pushes of 3 in the same direction add up to 6, and the cap then shortens the sum to 3.
    // The third push has no direction (0, 0), so it is logged and leaves the offset as it was.
    b->startBallBump(3, 1, 0);
    b->startBallBump(3, 1, 0);
    EXPECT_DOUBLE_EQ(b->bumpOffset().x, 6);
    b->capBallBumpAccumulatedForce();
    EXPECT_DOUBLE_EQ(b->bumpOffset().length(), 3);
    b->startBallBump(3, 0, 0);
    EXPECT_TRUE(logs->has("bad bump!"));
    EXPECT_DOUBLE_EQ(b->bumpOffset().length(), 3);
    frame();
    EXPECT_GT(b->nx - cx, 3 * 0.7) << "the first step is already well out";
    // Enough frames for the bump to run out. The ball must then be in mode 0 and exactly on its
    // cell centre, or repeated bumps would make the rack drift.
    frames(20);
    EXPECT_EQ(b->physicsMode(), 0);
    EXPECT_DOUBLE_EQ(b->nx, cx);
    EXPECT_DOUBLE_EQ(b->ny, cy);
}

TEST_F(BallMotionTest, InTheBonusRoundAFallingBallTurnsIntoFruitOrCoin) {
    world->setIsBonusRound(true);
    struct Case {
        int mode;
        const char* becomes;
    } cases[] = {{3, "fruit"}, {13, "coin"}};
    // The game mode decides the replacement: 3 gives a fruit and 13 a coin. The new ball takes
    // over the old one's speed with this frame's gravity already in it, so 10 becomes 30.
    for (auto& c : cases) {
        GameGlobal::currentGameMode = c.mode;
        auto b = make("ball", "pink");
        b->projectBall(300, 300, {50, 10});
        // Taken after make() has added the ball, so growth beyond this size comes from the frame
        // itself.
        size_t before = scene->balls().size();
        frame();
        EXPECT_TRUE(b->isRemoved()) << c.becomes;
        ASSERT_GT(scene->balls().size(), before);
        Ball* made = scene->balls().back().get();
        EXPECT_EQ(made->name(), c.becomes);
        EXPECT_DOUBLE_EQ(made->xspd, 50);
        EXPECT_DOUBLE_EQ(made->yspd, 10 + 600.0 / 30);
        EXPECT_EQ(made->physicsMode(), Ball::PHYSICS_DROPPING);
    }
}

} // namespace
