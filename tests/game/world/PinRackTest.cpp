/*
 * Checks how a PinRack assigns balls to baskets and finds their contact with the basket rims.
 * collideBall walks a ball's move for one frame in small steps and passes each point to testPoint,
 * which returns a collision record or null; a recording subclass makes that walk visible. The last
 * test drives the rack by scene events until cleanup removes its listeners.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/GameTestSupport.h"
#include "game/events/GameEvent.h"
#include "game/objects/Ball.h"
#include "game/world/PinRack.h"
#include "scene/GameScene.h"

namespace {

using namespace pondaro;

// Records every point the walk tests.
class CountingPinRack : public PinRack {
public:
    std::vector<std::pair<double, double>> points;
    // collideBall reaches this override through virtual dispatch; it must still forward to the
    // base, or the walk would never find a contact and stop.
    const CollisionRecord* testPoint(double x, double y) override {
        points.emplace_back(x, y);
        return PinRack::testPoint(x, y);
    }
};

class PinRackTest : public gametest::LevelTest {};

TEST_F(PinRackTest, BasketIndexBoundsAreExclusive) {
    struct Case {
        double x;
        int basket;
    } cases[] = {{182.9, 0}, {183, -1}, {255, -1}, {300, 1}, {381, -1},
                 {456, -1},  {500, 2},  {640, -1}, {0, -1},  {1, 0}};
    PinRack pins;
    for (auto& c : cases) {
        Ball ball;
        ball.setX(static_cast<float>(c.x));
        EXPECT_EQ(pins.getBasketIndex(ball), c.basket) << c.x;
    }
    EXPECT_EQ(pins.numBaskets(), 3);
}

TEST_F(PinRackTest, RimContactIsInclusiveAndOnlyBelowTheColliderLine) {
    CountingPinRack pins;
    EXPECT_EQ(pins.colliderLine(), 465) << "half the world height on a production-shaped screen";
    // Rim 1 at (183, 860), radius 10: contact up to 35.5 from its centre.
    const auto* hit = pins.testPoint(183, 860 - 35.5);
    // 824.5 is exact in binary, so this tests true equality at the limit; 0.1 further up, in the
    // call below, there is no contact.
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->type, "basket");
    EXPECT_DOUBLE_EQ(hit->dy, 35.5);
    EXPECT_EQ(hit->obj, &pins.rims()[0]);
    EXPECT_EQ(pins.testPoint(183, 860 - 35.6), nullptr);
    EXPECT_EQ(pins.testPoint(180, 465), nullptr) << "at the line itself no rim is tested";
}

struct StepCase {
    const char* what;
    double xspd, yspd, fps;
    size_t points;
    double stepLength; // distance between consecutive points
};

// The number of points is the longer axis's move divided by 8, rounded up, at most five. At 30
// fps, 1000 / 30 = 33.3 gives 4.17, so 5; at 15 fps, 66.7 would need 9, so the cap stretches the
// step to 13.3. Sideways, 16.7 gives 3 points, and the step measures 8.16 because the slower axis
// adds to it.
TEST_F(PinRackTest, SubStepsFollowTheFasterAxisAtThirtyAndFifteenFps) {
    const StepCase cases[] = {
        {"falling at the cap, 30 fps", 0, 1000, 30, 5, 8},
        {"falling at the cap, 15 fps: five-step cap", 0, 1000, 15, 5, 1000.0 / 15 / 5},
        {"moving up", 0, -300, 30, 2, 8},
        {"mostly sideways", -500, 100, 30, 3, std::hypot(500.0, 100.0) / 30 / (500.0 / 30 / 8)},
        {"at rest", 0, 0, 30, 0, 0},
    };
    for (auto& c : cases) {
        CountingPinRack pins;
        Ball ball;
        ball.nx = 320;
        ball.ny = 100; // far above the rims
        ball.xspd = c.xspd;
        ball.yspd = c.yspd;
        double delta = 1 / c.fps;
        EXPECT_EQ(pins.collideBall(ball, 0, 0, delta), nullptr) << c.what;
        ASSERT_EQ(pins.points.size(), c.points) << c.what;
        if (c.points == 0) continue;
        // With two points the second is the shortened end step: moving up covers 10, which leaves
        // 2 after the first 8.
        if (c.points > 2) {
            auto [x0, y0] = pins.points[0];
            auto [x1, y1] = pins.points[1];
            EXPECT_NEAR(std::hypot(x1 - x0, y1 - y0), c.stepLength, 1e-9) << c.what;
        }
        auto [xe, ye] = pins.points.back();
        EXPECT_NEAR(xe, 320 + c.xspd * delta, 1e-9) << c.what << ": the walk ends where the move ends";
        EXPECT_NEAR(ye, 100 + c.yspd * delta, 1e-9) << c.what;
    }
}

TEST_F(PinRackTest, WalkStopsAtTheFirstContact) {
    CountingPinRack pins;
    Ball ball;
    ball.nx = 183;
    ball.ny = 800;
    ball.yspd = 1000;
    const auto* hit = pins.collideBall(ball, 0, 0, 1.0 / 30);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->type, "basket");
    // The move would end at 833.3 with a fifth point. 824 is still 36 from the rim's centre, just
    // past 35.5, while 832 is 28 away and returns first.
    EXPECT_EQ(pins.points.size(), 4u) << "808, 816 and 824 miss rim 1 at (183, 860); 832 touches";
}

TEST_F(PinRackTest, NoBirdsWithoutALimitAndFireModeFollowsTheEvents) {
    // The rack hooks its listeners to GameGlobal::gameScene when it is built, so the scene has to
    // be set before.
    auto scene = std::make_shared<GameScene>();
    GameGlobal::gameScene = scene.get();
    PinRack pins;
    EXPECT_EQ(pins.roster(), nullptr);
    EXPECT_EQ(pins.numBirds(), 0);
    GameEvent attack(GameEvent::BIRD_ATTACK_RACKED_BALL, {{"ballType", "spawner_ball"}, {"impulseBuy", true}});
    scene->dispatchEvent(attack);
    EXPECT_EQ(pins.numBirds(), 0);

    GameEvent start(GameEvent::ON_FIRE_STARTED);
    scene->dispatchEvent(start);
    EXPECT_TRUE(pins.fireMode());
    GameEvent end(GameEvent::ON_FIRE_ENDED);
    scene->dispatchEvent(end);
    EXPECT_FALSE(pins.fireMode());
    pins.cleanup();
    scene->dispatchEvent(start);
    EXPECT_FALSE(pins.fireMode()) << "no listener left after cleanup";
}

} // namespace
