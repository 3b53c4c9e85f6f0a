// Clouds, hives, spawner freezes and lightning on the virtual clock.
#include "game/objects/BallRack.h"
#include "game/objects/Cloud.h"
#include "game/objects/HiveBall.h"
#include "game/objects/LightningBall.h"
#include "game/objects/SpawnerBall.h"
#include "game/specials/SpecialsFixture.h"
#include "game/world/GameWorldLevel.h"
#include "platform/Random.h"

namespace {

using namespace pondaro;

// Makes `enterState` callable from the tests, so a storm can be started directly instead of
// waiting for the cloud to reach one.
class StormCloud : public Cloud {
public:
    using Cloud::enterState;
};

// Replaces the base fixture's world and rack with a fresh pair, so that clouds, hives and bolts
// run without a level layout.
class HazardFlowTest : public specialstest::SpecialsTest {
protected:
    void SetUp() override {
        SpecialsTest::SetUp();
        // The world comes first because the rack is built with a raw pointer to it. The globals
        // hold raw pointers as well, so the objects must be kept alive by the fixture.
        world = std::make_shared<GameWorldLevel>();
        GameGlobal::world = world.get();
        ownRack = std::make_shared<BallRack>(world.get());
        rack = ownRack.get();
        GameGlobal::ballRack = rack;
    }
    // The raw pointers are cleared before the rack is released, so none is left pointing at a dead
    // object. The base tear-down runs last, after the rack that was built on its world is gone.
    void TearDown() override {
        GameGlobal::ballRack = nullptr;
        rack = nullptr;
        ownRack.reset();
        SpecialsTest::TearDown();
    }
    // Steps the cloud by hand at 30 updates a second. The cloud's waiting time is counted in these
    // updates, not in seconds.
    void update(Cloud& c, int n) {
        for (int i = 0; i < n; ++i) c.update(1.0 / 30);
    }
    std::shared_ptr<BallRack> ownRack;
};

// Clouds

TEST_F(HazardFlowTest, CloudDriftsItsDistanceAfterAShotThenWrapsAndWaits) {
    // With 100 px per shot, a cloud at x 200 gets 300 as its target.
    services->numbers["cloudBubblesToMovePerShot"] = 100;
    platform::Random::seed(5);
    StormCloud cloud;
    cloud.setCloudX(200);
    cloud.setDirection(Cloud::FLOAT_RIGHT);
    EXPECT_GE(cloud.speed(), 45);
    EXPECT_LT(cloud.speed(), 55);
    sendBall(BallEvent::LAUNCHED, nullptr);
    EXPECT_TRUE(cloud.moving());
    EXPECT_LT(cloud.waitToMove(), 50);
    EXPECT_EQ(cloud.moveTarget(), 300);
    int waited = cloud.waitToMove();
    // One update short of the random wait, so the cloud must not have moved yet.
    update(cloud, waited - 1);
    EXPECT_EQ(cloud.cloudX(), 200) << "still while it waits";
    // Ten seconds is ample: the wait is under 50 updates, or 1.7 s, and 100 px at 45 px/s or more
    // takes at most about 2.3 s.
    update(cloud, 30 * 10);
    EXPECT_FALSE(cloud.moving());
    // The cloud moves in whole steps of `speed / 30`, less than 2 px, so it may stop slightly off
    // 300.
    EXPECT_NEAR(cloud.cloudX(), 300, cloud.speed() / 30) << "stops within one step of its target";

    // Past the right edge it goes round to the left and waits a shot off screen.
    cloud.setCloudX(630);
    sendBall(BallEvent::LAUNCHED, nullptr);
    // Drops the random wait, so the five seconds below go entirely into the drift.
    cloud.setWaitToMoveForTests(0);
    update(cloud, 30 * 5);
    EXPECT_TRUE(cloud.offScreen());
    double parked = cloud.cloudX();
    EXPECT_LT(parked, 10) << "parked at the left edge (this cloud has no width)";
    sendBall(BallEvent::LAUNCHED, nullptr); // releases it, no drift yet
    EXPECT_FALSE(cloud.offScreen());
    update(cloud, 2);
    EXPECT_FALSE(cloud.moving()) << "one slow step and it stops";
    sendBall(BallEvent::LAUNCHED, nullptr);
    EXPECT_TRUE(cloud.moving()) << "the next shot drifts it in from the edge";
    EXPECT_NEAR(cloud.moveTarget(), cloud.cloudX() + 100, 1e-9);
}

// Plays the strike twice: with no shots left, where the penalty has nothing to take and firing
// must open again, and with three left, where firing stays closed while they are removed.
TEST_F(HazardFlowTest, CloudStrikeWithNoShotsLeftEndsThePenaltyAtOnce) {
    // The clip gives the shocked monkey something to play, so the cloud has to wait for it in the
    // shocking state.
    services->packs["BallAnimation2"] = specialstest::pack("assets/InGame/BallAnimation2.ani", {{"monkey_shocked", 3}});
    world->setBubbleCounter(0);
    StormCloud cloud;
    cloud.update(0);
    cloud.enterState(Cloud::CLOUD_STORMING);
    EXPECT_TRUE(rack->cloudShocking()) << "no shot while it storms";
    // 30 steps at 15 a second last 2 s, which is 60 updates of 1/30 s.
    update(cloud, 60);
    EXPECT_EQ(cloud.state(), Cloud::CLOUD_SHOCKING) << "30 storm steps at 15 a second";
    ASSERT_NE(scene->shocked(), nullptr);
    update(cloud, 3);
    EXPECT_EQ(cloud.state(), Cloud::CLOUD_SHOCKING) << "while the shocked monkey plays";
    // Stands in for the end of the animation: the cloud goes on once the monkey is disabled.
    scene->shocked()->enabled(false); // its third play ended
    update(cloud, 2);
    EXPECT_EQ(cloud.state(), Cloud::CLOUD_MOVING);
    EXPECT_FALSE(rack->cloudShocking()) << "firing opens again";
    EXPECT_TRUE(scene->_canFire) << "no shot removal was started with nothing to remove";

    // With shots left the same strike takes them away, firing closed meanwhile.
    world->setBubbleCounter(3);
    cloud.enterState(Cloud::CLOUD_STORMING);
    update(cloud, 61);
    scene->shocked()->enabled(false);
    update(cloud, 1);
    EXPECT_FALSE(scene->_canFire);
}

// No animation pack is installed here, so the monkey exists but is never enabled. Waiting for its
// clip to end would hold the cloud in the shocking state and the rack closed.
TEST_F(HazardFlowTest, CloudStrikeGoesOnWhenTheShockedMonkeyHasNoPicture) {
    world->setBubbleCounter(5);
    StormCloud cloud;
    cloud.update(0);
    cloud.enterState(Cloud::CLOUD_STORMING);
    update(cloud, 61);
    ASSERT_NE(scene->shocked(), nullptr);
    EXPECT_FALSE(scene->monkeyShockedEnabled()) << "nothing to play, nothing to wait for";
    update(cloud, 2);
    EXPECT_EQ(cloud.state(), Cloud::CLOUD_MOVING);
    EXPECT_FALSE(rack->cloudShocking()) << "the rack takes shots again";
}

TEST_F(HazardFlowTest, CloudLeavesOnAWinAndGlidesBackOnUndo) {
    StormCloud cloud;
    cloud.setCloudX(100);
    sendGame(GameEvent::LEVEL_WON);
    EXPECT_EQ(cloud.cloudX(), -500);
    cloud.setCloudX(400);
    // The glide back takes 15 updates, here 300 px in steps of 20: it still runs after 14 and is
    // over after 16.
    cloud.undoMove(100);
    update(cloud, 14);
    EXPECT_TRUE(cloud.gliding());
    update(cloud, 2);
    EXPECT_FALSE(cloud.gliding());
    EXPECT_NEAR(cloud.cloudX(), 100, 2);
    // The distance is 15 steps of 301 px, just over the limit of 300. The cloud then jumps to 100
    // + 108 = 208 and covers only the rest.
    cloud.setCloudX(100 + 15 * 301);
    cloud.undoMove(100);
    EXPECT_EQ(cloud.cloudX(), 208) << "a step above 300 px starts 108 px from the old place";
}

// Hives

TEST_F(HazardFlowTest, HiveHitStartsOneCountdownAndTheSwarmRunsItsLegs) {
    auto seen = record({BallEvent::BEE_HIVE_HIT, BallEvent::BEES_LEAVING_HIVE, BallEvent::BEES_ATTACKING});
    auto hive = std::make_shared<HiveBall>();
    hive->initialize();
    hive->makeBees();
    hive->onCollide(nullptr);
    EXPECT_EQ(*seen, std::vector<std::string>{BallEvent::BEE_HIVE_HIT});
    EXPECT_EQ(hive->_numLives, 6);
    EXPECT_TRUE(hive->disturbedLoop());
    ASSERT_FALSE(services->repeats.empty());
    // The repeat count is the largest 32-bit signed integer, so the sound in effect loops until it
    // is stopped.
    EXPECT_EQ(services->repeats.back(), std::make_pair(std::string("sfx_beehive_distrurbed"), 2147483647));
    hive->onCollide(nullptr);
    EXPECT_EQ(seen->size(), 1u) << "a second hit while counting changes nothing";

    // The countdown ran out: the swarm leaves for the monkey.
    hive->_numLives = 0;
    GameEvent turn(GameEvent::TURN_COMPLETE);
    hive->onLifeUpdate(turn);
    EXPECT_EQ(hive->beeState(), HiveBall::BEE_STATE_FLYING_TO_MONKEY);
    EXPECT_EQ(seen->back(), BallEvent::BEES_LEAVING_HIVE);
    EXPECT_FALSE(hive->disturbedLoop());
    seconds(2);
    EXPECT_EQ(hive->beeState(), HiveBall::BEE_STATE_ON_MONKEY);
    EXPECT_TRUE(GameGlobal::beesAttacking);
    EXPECT_EQ(hive->legsLeft(), 10);
    sendBall(BallEvent::BEE_ATTACK_OVER, nullptr);
    // The current leg still has to finish, so the swarm leaves a moment later and not at the event
    // itself.
    EXPECT_EQ(hive->legsLeft(), 1) << "the play mode's end shortens the stinging to this leg";
    seconds(0.3);
    EXPECT_EQ(hive->beeState(), HiveBall::BEE_STATE_FLYING_OFF_SCREEN);
    seconds(1.1);
    EXPECT_FALSE(GameGlobal::beesAttacking);
    EXPECT_EQ(hive->beeState(), HiveBall::BEE_STATE_FLYING_TO_HIVE);
    seconds(1.1);
    EXPECT_EQ(hive->beeState(), HiveBall::BEE_STATE_ON_HIVE);
    EXPECT_FALSE(hive->swarmNode()->visible());
    hive->remove();
}

TEST_F(HazardFlowTest, WithHoneyTheSwarmEatsAPortionAndStingsNobody) {
    // The counter decides the target: above zero, the swarm uses up one portion, 3 to 2, and flies
    // to the honey instead of the monkey.
    GameGlobal::beesTargetHoneyCounter = 3;
    auto seen = record({BallEvent::BEES_ON_HONEY, BallEvent::BEES_ATTACKING});
    auto hive = std::make_shared<HiveBall>();
    hive->initialize();
    hive->makeBees();
    GameEvent turn(GameEvent::TURN_COMPLETE);
    hive->onLifeUpdate(turn);
    EXPECT_EQ(hive->beeState(), HiveBall::BEE_STATE_FLYING_TO_HONEY);
    EXPECT_EQ(GameGlobal::beesTargetHoneyCounter, 2);
    seconds(2);
    EXPECT_EQ(hive->legEnd().x, 510);
    EXPECT_EQ(hive->legEnd().y, 880);
    seconds(0.75);
    EXPECT_EQ(std::count(seen->begin(), seen->end(), BallEvent::BEES_ON_HONEY), 3);
    EXPECT_EQ(std::count(seen->begin(), seen->end(), BallEvent::BEES_ATTACKING), 0);
    hive->remove();
}

// The fraction is cut off and not rounded: a setting of 2.5 gives a leg of 2 seconds.
TEST_F(HazardFlowTest, FlightDurationsReadAsWholeSeconds) {
    services->numbers["beeSwarmFlyingToMonkeyDuration"] = 2.5;
    auto hive = std::make_shared<HiveBall>();
    hive->initialize();
    hive->makeBees();
    GameEvent turn(GameEvent::TURN_COMPLETE);
    hive->onLifeUpdate(turn);
    EXPECT_EQ(hive->legDuration(), 2);
    hive->remove();
}

// Spawner freeze

TEST_F(HazardFlowTest, FrozenSpawnerThawsAfterFiveShots) {
    auto enabled = record({BallEvent::SPAWNERS_ENABLED});
    auto spawner = std::make_shared<SpawnerBall>();
    spawner->initialize();
    spawner->disableBall();
    EXPECT_FALSE(spawner->isEnabled());
    EXPECT_FALSE(spawner->spawningEnabled());
    // Four launches are one short of the thaw, so the spawner must still be frozen.
    for (int i = 0; i < 4; ++i) sendBall(BallEvent::LAUNCHED, nullptr);
    EXPECT_FALSE(spawner->isEnabled());
    sendBall(BallEvent::LAUNCHED, nullptr);
    EXPECT_TRUE(spawner->isEnabled());
    EXPECT_TRUE(spawner->spawningEnabled());
    EXPECT_EQ(enabled->size(), 1u);

    // Frozen and then gone from the rack: it never thaws later.
    spawner->disableBall();
    spawner->remove();
    // Six launches are more than a thaw needs, so an unchanged event count shows that the removed
    // spawner no longer reacts.
    for (int i = 0; i < 6; ++i) sendBall(BallEvent::LAUNCHED, nullptr);
    EXPECT_EQ(enabled->size(), 1u);
}

// Lightning

TEST_F(HazardFlowTest, LightningAimAngleRunsRoundTheCircleWithYDown) {
    struct Case {
        double x, y, angle;
    } cases[] = {{1, 0, 0}, {0, 1, M_PI / 2}, {-1, 0, M_PI}, {0, -1, 3 * M_PI / 2}};
    // The angle stays between 0 and a full turn: straight up, (0, -1), gives 3π/2 and not -π/2.
    for (auto& c : cases) EXPECT_NEAR(LightningBall::aimAngle({c.x, c.y}), c.angle, 1e-12);
    // NaN never compares equal, not even to itself, so the result has to be tested with `isnan`.
    EXPECT_TRUE(std::isnan(LightningBall::aimAngle({0, 0}))) << "a zero aim is a miss";
}

// The bolt is launched with no balls in the rack. The flag and the mouse follower change at once,
// while the miss is announced only when the bolt ends, between 0.45 and 0.6 s later.
TEST_F(HazardFlowTest, LightningMissEndsTheTurnAsAMissAfterItsBolt) {
    GameGlobal::currentGameMode = 2;
    auto seen = values(GameEvent::MOUSE_FOLLOWER_STATE);
    auto misses = record({BallEvent::RACK_HIT_MISS, GameEvent::TURN_COMPLETE});
    auto bolt = std::make_shared<LightningBall>();
    bolt->initialize();
    bolt->newLaunch({0, -1});
    EXPECT_TRUE(GameGlobal::lightningBlasting);
    ASSERT_EQ(seen->size(), 1u);
    EXPECT_EQ(seen->front(), false);
    seconds(0.45);
    EXPECT_TRUE(misses->empty()) << "the bolt lasts its miss duration";
    seconds(0.15);
    // Turn ends are recorded too, so the single entry shows that the bolt reports the miss and
    // sends no `TURN_COMPLETE` itself.
    EXPECT_EQ(*misses, std::vector<std::string>{BallEvent::RACK_HIT_MISS});
    EXPECT_EQ(seen->back(), true);
    EXPECT_FALSE(GameGlobal::lightningBlasting);
}

} // namespace
