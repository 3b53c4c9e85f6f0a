/*
 * Checks the path of a shot: the traced rays, the ball they meet, the side of contact and the cell
 * that follows from it. BallCollision does the tracing from an aim line, and cellBeside() turns
 * the hit cell and a sextant into the landing cell. The flight tests aim the scene first and then
 * call newLaunch(), since the ball follows the traced aim. Sextants run clockwise on screen from 0
 * at the right, and 6 stands for the hit cell itself. The y axis points down, so a shot upwards
 * has falling y values.
 */
#include "game/board/BoardFixture.h"

#include <cmath>

namespace {

using namespace boardtest;

class ShotPathTest : public BoardTest {
protected:
    // A trace of an aim from (x, 717) towards (x2, y2).
    std::shared_ptr<BallCollision> trace(double x1, double y1, double x2, double y2) {
        auto path = std::make_shared<BallCollision>();
        // The four numbers are the start point and a second point that gives the direction; the
        // path goes on beyond that second point.
        path->refreshCollision({x1, y1, x2, y2});
        return path;
    }
    // Fires a ball of this type from the launcher along the aim and flies it until it rests.
    std::shared_ptr<Ball> fire(const std::string& type, const std::string& color, double x2, double y2,
                               int maxFrames = 200) {
        auto shot = make(type, color);
        shot->setPosition(320, 717, 2);
        // The aim has to be set before newLaunch(), and LAUNCHED goes out before the flight
        // starts, so listeners can reset what the previous shot left.
        scene->aim(320, 717, x2, y2);
        Vector2 dir{x2 - 320, y2 - 717};
        dir.normalize();
        BallEvent e(BallEvent::LAUNCHED, shot.get());
        scene->dispatchEvent(e);
        shot->newLaunch(dir);
        // Stops when the ball leaves the launching state. At 30 frames a second the default limit
        // is under 7 s, which keeps a shot that never lands from hanging the test.
        for (int i = 0; i < maxFrames && shot->physicsMode() == Ball::PHYSICS_LAUNCHING; ++i) frame();
        return shot;
    }
};

TEST_F(ShotPathTest, StraightUpIntoAPlaceholderTakesItsCell) {
    auto top = row("pink");
    top[5] = "none";
    level({top, row("none"), row("none")});
    auto path = trace(BallRack::cellCentreX(5, 0), 717, BallRack::cellCentreX(5, 0), 0);
    ASSERT_NE(path->_collidedBall, nullptr);
    EXPECT_EQ(path->_collidedBall->name(), "sparkly");
    // A placeholder is not a ball to stick beside: sextant 6 makes the shot take the placeholder's
    // own cell. The ray runs from y 717 to y 67, a length of 650.
    EXPECT_EQ(path->_collisionSextant, 6);
    EXPECT_DOUBLE_EQ(path->_collisionPoint.x, BallRack::cellCentreX(5, 0));
    EXPECT_DOUBLE_EQ(path->_collisionPoint.y, 67);
    EXPECT_DOUBLE_EQ(path->_collisionRayLengths.front(), 650);

    auto shot = fire("ball", "orange", BallRack::cellCentreX(5, 0), 0);
    EXPECT_EQ(rack->getBallAt(5, 0), shot.get());
    EXPECT_EQ(rack->numHoles(), 0) << "the shot took the hole";
    EXPECT_FALSE(sent("topRowPopped")) << "no new placeholder";
}

TEST_F(ShotPathTest, TheNearestPlaceholderWinsWhateverTheListOrder) {
    auto top = row("pink");
    top[4] = top[5] = "none";
    level({top, row("none")});
    // Of two open cells in reach, the nearer to the ray counts. An x of 280.75 lies halfway
    // between columns 4 and 5, and the tie must go to column 4 in both list orders.
    struct Case {
        double x;
        int column;
    } cases[] = {{290, 5}, {270, 4}, {280.75, 4}};
    for (auto& c : cases)
        for (bool reversed : {false, true}) {
            // This is a reference to the rack's own list, so reversing it changes the order in
            // which the trace meets the balls.
            auto& list = rack->rackedBallListForTrace();
            if (reversed) std::reverse(list.begin(), list.end());
            auto path = std::make_shared<BallCollision>();
            path->refreshCollision({c.x, 717, c.x, 0});
            ASSERT_NE(path->_collidedBall, nullptr) << c.x;
            EXPECT_EQ(path->_collidedBall->_rackX, c.column) << c.x << (reversed ? " reversed" : "");
            EXPECT_EQ(path->_collisionSextant, 6);
        }
}

TEST_F(ShotPathTest, ContactSextantsFromEverySide) {
    level({row("pink"), row("none"), row("none"), row("none")});
    // A ball of an odd row hanging from the top row by a chain.
    put("ball", "orange", 5, 1);
    put("ball", "orange", 5, 2);
    Ball* target = put("ball", "orange", 5, 3);
    double cx = BallRack::cellCentreX(5, 3), cy = BallRack::cellCentreY(3);
    // The sextant comes from where the ray touches the ball. At 20 right of centre, the contact
    // lies sqrt(25.5² - 20²), about 15.8, below it. That is some 38 degrees under the level line,
    // which belongs to the lower right, sextant 1.
    struct Case {
        const char* what;
        double x1, y1, x2, y2;
        int sextant;
    } cases[] = {
        {"from below, right of centre", cx + 20, 700, cx + 20, 0, 1},
        {"from below, left of centre", cx - 20, 700, cx - 20, 0, 2},
        {"from below, dead centre: the boundary goes up", cx, 700, cx, 0, 2},
        {"from the left, level", 60, cy, 700, cy, 3},
        {"from the left, below", 60, cy + 25, 700, cy + 25, 2},
        {"from the right, level", 600, cy, -100, cy, 0},
        {"from the right, below", 600, cy + 25, -100, cy + 25, 1},
        {"from the right, above", 600, cy - 25, -100, cy - 25, 5},
    };
    for (auto& c : cases) {
        auto path = trace(c.x1, c.y1, c.x2, c.y2);
        // trace() has already stored lengths for the whole path. They are cleared so that the
        // direct call below deals with one ray alone.
        path->_collisionRayLengths.clear();
        ASSERT_TRUE(path->computeCollision(c.x1, c.y1, c.x2, c.y2)) << c.what;
        EXPECT_EQ(path->_collidedBall, target) << c.what;
        EXPECT_EQ(path->_collisionSextant, c.sextant) << c.what;
        double d = std::hypot(path->_collisionPoint.x - cx, path->_collisionPoint.y - cy);
        EXPECT_NEAR(d, 25.5, 1e-9) << c.what << ": the contact point lies on the hit ball";
    }
}

TEST_F(ShotPathTest, EdgeFixesKeepLowerNeighboursInsideTheRack) {
    level({row("pink"), row("pink"), row("none")});
    // A contact 10 right of (10, 1) would be lower right, which for an odd row is column 11 and
    // outside the rack, so sextant 2 and cell (10, 2) are used. In the same way (0, 0) must not
    // lead to column -1, and sextant 1 gives (0, 1).
    struct Case {
        int c, r;
        double rayX;
        int sextant;
    } cases[] = {{10, 1, BallRack::cellCentreX(10, 1) + 10, 2}, {0, 0, BallRack::cellCentreX(0, 0) - 10, 1}};
    for (auto& c : cases) {
        Ball* hit = rack->getBallAt(c.c, c.r);
        auto path = trace(c.rayX, 700, c.rayX, 0);
        path->_collisionRayLengths.clear();
        // Only this ball is in reach of the ray.
        auto& list = rack->rackedBallListForTrace();
        // The list belongs to the rack, so its content is saved here and put back after the
        // single-ball trace.
        auto keep = list;
        list = {hit};
        ASSERT_TRUE(path->computeCollision(c.rayX, 700, c.rayX, 0));
        list = keep;
        EXPECT_EQ(path->_collisionSextant, c.sextant) << c.c << "," << c.r;
    }
}

TEST_F(ShotPathTest, CellBesideTheHitBall) {
    // Odd rows are shifted half a cell to the right, so the diagonal neighbours differ by row.
    // Sextant 1 leads from (5, 3) to (6, 4), but from (5, 4) to (5, 5). Left and right are the
    // same for both.
    struct Case {
        int sextant;
        BallRack::Cell odd, even;
    } cases[] = {{0, {6, 3}, {6, 4}}, {1, {6, 4}, {5, 5}}, {2, {5, 4}, {4, 5}}, {3, {4, 3}, {4, 4}},
                 {4, {5, 2}, {4, 3}}, {5, {6, 2}, {5, 3}}, {6, {5, 3}, {5, 4}}};
    for (auto& c : cases) {
        auto o = BallRack::cellBeside(5, 3, c.sextant);
        auto e = BallRack::cellBeside(5, 4, c.sextant);
        EXPECT_EQ(o.x, c.odd.x) << c.sextant;
        EXPECT_EQ(o.y, c.odd.y) << c.sextant;
        EXPECT_EQ(e.x, c.even.x) << c.sextant;
        EXPECT_EQ(e.y, c.even.y) << c.sextant;
    }
}

TEST_F(ShotPathTest, AWallBounceStartsTheNextRayReversed) {
    level({row("pink"), row("none"), row("none"), row("none")});
    auto path = trace(320, 717, 220, 617);
    ASSERT_GE(path->_collisionRayList.size(), 2u);
    const auto& first = path->_collisionRayList[0];
    const auto& second = path->_collisionRayList[1];
    // The ball's centre turns at x 51.25. The aim is at 45 degrees, so it rises as far as it goes
    // sideways: 320 - 51.25 = 268.75, which puts the bounce at y 448.25.
    EXPECT_DOUBLE_EQ(first._endX, 51.25);
    EXPECT_NEAR(first._endY, 717 - (320 - 51.25), 1e-9);
    EXPECT_DOUBLE_EQ(second._startX, 51.25);
    EXPECT_DOUBLE_EQ(second._normalX, -first._normalX);
    EXPECT_DOUBLE_EQ(second._normalY, first._normalY);
    EXPECT_NEAR(path->_collisionRayLengths[0], std::hypot(320 - 51.25, 320 - 51.25), 1e-9);
}

TEST_F(ShotPathTest, AnAimWithoutDirectionGivesNothingToFly) {
    level({row("pink")});
    auto path = trace(320, 717, 320, 717);
    EXPECT_TRUE(path->_collisionRayList.empty());
    EXPECT_TRUE(path->createGuideList(20).empty());
    auto shot = make("ball", "pink");
    shot->setPosition(320, 717, 2);
    scene->aim(320, 717, 320, 717);
    // The direction passed here is usable, but the aim starts and ends at one point and gives no
    // ray, so the ball has nothing to follow.
    shot->newLaunch({0, -1});
    EXPECT_EQ(shot->physicsMode(), Ball::PHYSICS_INACTIVE) << "the shot does not fly";
}

TEST_F(ShotPathTest, StaleEntriesLeaveTheRackedListAndTheNextIsStillWeighed) {
    level({row("pink"), row("none")});
    auto ghost = make("ball", "pink");
    ghost->remove();
    auto& list = rack->rackedBallListForTrace();
    // The removed ball goes to the front, so the trace meets it before the real ones. Dropping it
    // during the walk must not make the trace skip the entry behind it.
    list.insert(list.begin(), ghost.get());
    auto path = trace(BallRack::cellCentreX(5, 0), 717, BallRack::cellCentreX(5, 0), 0);
    EXPECT_EQ(std::find(list.begin(), list.end(), ghost.get()), list.end());
    ASSERT_NE(path->_collidedBall, nullptr);
    EXPECT_EQ(path->_collidedBall->_rackX, 5);
}

TEST_F(ShotPathTest, AShotFliesTheTraceAndSticksBesideTheBallItTouched) {
    level({row("pink"), row("none"), row("none")});
    // The shot rises at x 320, a little right of the centre of (5, 0), so the contact is at the
    // lower right. For an even row that is (5, 1).
    auto shot = fire("ball", "orange", 320, 0);
    EXPECT_TRUE(shot->isRacked());
    EXPECT_EQ(shot->_rackX, 5);
    EXPECT_EQ(shot->_rackY, 1) << "lower right of (5, 0)";
    EXPECT_DOUBLE_EQ(shot->nx, BallRack::cellCentreX(5, 1));
    EXPECT_EQ(events,
              (std::vector<std::string>{"rackCollidedBall ball(5,0)", "ballHitRack 1", "rackHitMiss ball(5,1)"}));
}

TEST_F(ShotPathTest, FlightSpeedsByKind) {
    // Outside the bonus round the speed depends on the kind, and a lightning ball does not travel
    // at all. In the bonus round all three kinds use 1000.
    struct Case {
        const char* type;
        bool bonusRound;
        double speed;
    } cases[] = {{"ball", false, 1000},
                 {"fire_ball", false, 1200},
                 {"lightning_ball", false, 0},
                 {"fire_ball", true, 1000},
                 {"lightning_ball", true, 1000}};
    level({row("pink"), row("none")});
    for (auto& c : cases) {
        world->setIsBonusRound(c.bonusRound);
        auto shot = make(c.type);
        EXPECT_DOUBLE_EQ(shot->kindLaunchSpeed(), c.speed) << c.type << c.bonusRound;
        shot->setPosition(320, 717, 2);
        scene->aim(320, 717, 320, 0);
        shot->newLaunch({0, -1});
        EXPECT_DOUBLE_EQ(shot->yspd, -c.speed) << c.type;
        frame();
        if (c.speed > 0) {
            // One frame is 1/30 s, so a plain ball rises 33.3 pixels and a fire ball 40.
            EXPECT_NEAR(shot->ny, 717 - c.speed / 30, 1e-9) << c.type;
        }
        shot->remove();
    }
}

TEST_F(ShotPathTest, AFrameLongerThanWhatIsLeftStopsAtTheRayEnd) {
    level({row("pink"), row("none"), row("none"), row("none")});
    auto shot = make("ball", "pink");
    shot->setPosition(320, 717, 2);
    scene->aim(320, 717, 220, 617);
    shot->newLaunch({-std::sqrt(0.5), -std::sqrt(0.5)});
    double firstRay = shot->_ballCollision->_collisionRayLengths[0];
    // The first ray is about 380 pixels long. Eleven full frames cover 366.7, and the twelfth has
    // only 13.4 left to go.
    int steps = static_cast<int>(firstRay / (1000.0 / 30));
    frames(steps + 1);
    EXPECT_DOUBLE_EQ(shot->nx, 51.25) << "the ball waits at the wall for the next frame";
    frame();
    // What was left of the previous frame is not carried over the bounce. This frame moves a full
    // 33.3 pixels along the new ray, of which 23.6 are sideways.
    EXPECT_NEAR(shot->nx, 51.25 + 1000.0 / 30 * std::sqrt(0.5), 1e-9);
}

TEST_F(ShotPathTest, ARackChangeDuringTheFlightRetracesFromTheBall) {
    level({row("pink"), row("none"), row("none"), row("none"), row("none"), row("none")});
    auto shot = make("ball", "orange");
    shot->setPosition(320, 717, 2);
    scene->aim(320, 717, 320, 0);
    shot->newLaunch({0, -1});
    // Three frames take the shot from y 717 to 617, so it is already in flight when the rack
    // changes.
    frames(3);
    // A chain reaches down in front of the shot.
    for (int r = 1; r <= 4; ++r) put("ball", "pink", r % 2 ? 4 : 5, r);
    for (int i = 0; i < 60 && shot->physicsMode() == Ball::PHYSICS_LAUNCHING; ++i) frame();
    EXPECT_TRUE(shot->isRacked());
    EXPECT_EQ(shot->_rackY, 5) << "stuck under the new chain, not at the top";
}

TEST_F(ShotPathTest, GuidePointsAlongTheTraceEndAtTheContact) {
    level({row("pink"), row("none"), row("none")});
    auto path = trace(320, 717, 320, 0);
    auto points = path->createGuideList(100);
    ASSERT_GE(points.size(), 2u);
    EXPECT_DOUBLE_EQ(points[0].y, 617);
    EXPECT_DOUBLE_EQ(points[1].y, 517);
    // The last point is the contact itself, whatever distance remains after the last full step of
    // 100.
    EXPECT_DOUBLE_EQ(points.back().x, path->_collisionPoint.x);
    EXPECT_DOUBLE_EQ(points.back().y, path->_collisionPoint.y);
    for (auto& p : points) EXPECT_GE(p.y, 0);
}

} // namespace
