/*
 * Checks how the hummingbirds share a fixed table of locations, chase and bounce falling balls,
 * and chain their animation clips. The roster owned by the test and the static location table must
 * agree: a bird claims an entry when it appears and gives it up only after its exit flight, so
 * both are reset around each test. Birds use a frame centred on the field, where bird (x, y) is
 * field (320 + x, 465 + y), and the collision and intercept numbers rest on that. Movement runs on
 * the virtual clock, while the hover and clip tests drive the bird directly.
 */
#include <cmath>

#include "game/components/AnimationComponent.h"
#include "game/components/HummingbirdFlyComponent.h"
#include "game/events/BallHitHummingbirdEvent.h"
#include "game/objects/Ball.h"
#include "game/objects/Hummingbird.h"
#include "game/specials/SpecialsFixture.h"
#include "platform/Random.h"

namespace {

using pondaro::Ball;
using pondaro::Hummingbird;

// Each kind gets the seven plain and right-hand clips, but only the 2x kind gets left-hand ones.
// The other kinds therefore have to show their right clips mirrored, which the clip tests rely on.
std::vector<std::pair<std::string, int>> birdClips() {
    std::vector<std::pair<std::string, int>> clips;
    for (std::string kind : {"hummingbird", "hummingbird_2x", "hummingbird_splitter"}) {
        for (std::string a :
             {"idle", "fly_in_right", "fly_out_right", "fly_right", "into_right", "idle_right", "outof_right"})
            clips.emplace_back(kind + "_" + a, 2);
        if (kind == "hummingbird_2x")
            for (std::string a : {"fly_in_left", "fly_out_left", "fly_left", "into_left", "idle_left", "outof_left"})
                clips.emplace_back(kind + "_" + a, 2);
    }
    return clips;
}

// Fixture that installs the bird clips and keeps the roster that the static functions work on.
class HummingbirdTest : public specialstest::SpecialsTest {
protected:
    void SetUp() override {
        SpecialsTest::SetUp();
        services->packs["BirdAnimation"] = specialstest::pack("assets/InGame/BirdAnimation.ani", birdClips());
        // The location table is static and outlives a test, so it is cleared here as well as in
        // the tear-down.
        Hummingbird::resetLevel();
    }
    void TearDown() override {
        // Birds are detached before the roster lets go of them, and the table, which holds raw
        // pointers to them, is cleared straight after.
        for (auto& b : birds) b->detach();
        birds.clear();
        Hummingbird::resetLevel();
        SpecialsTest::TearDown();
    }
    // A falling ball at a field position (the rack does not slide here).
    std::shared_ptr<Ball> falling(double x, double y, double xspd, double yspd) {
        // The ball is only a set of numbers, in neither the rack nor the scene, so tests can
        // choose its position and speed freely.
        auto b = std::make_shared<Ball>();
        b->nx = x;
        b->ny = y;
        b->xspd = xspd;
        b->yspd = yspd;
        return b;
    }
    Hummingbird::Roster birds;
};

// Three birds with at most two in a half leave one or two on the left. The roster size, the bird's
// own location and the table's pointer back to it are checked together, as they have to stay in
// step.
TEST_F(HummingbirdTest, AppearStopsAtThreeAndKeepsTwoPerHalf) {
    platform::Random::seed(3);
    auto seen = record({pondaro::GameEvent::BIRD_DID_APPEAR});
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Hummingbird::appear(birds)) << i;
    EXPECT_FALSE(Hummingbird::appear(birds)) << "three birds at most";
    EXPECT_EQ(seen->size(), 3u);
    int left = 0;
    for (auto& b : birds) {
        ASSERT_GE(b->location(), 0);
        ASSERT_LT(b->location(), 6) << "new birds settle on home locations";
        // Negative x is the left half, since the bird frame has its origin on the centre line.
        left += Hummingbird::locations()[size_t(b->location())].x < 0;
        EXPECT_EQ(Hummingbird::locations()[size_t(b->location())].h, b.get());
    }
    EXPECT_TRUE(left == 1 || left == 2) << "no half holds more than two birds";

    // A bird enters from the side of its location and flies there on the game clock.
    auto& first = birds.front();
    // This is a copy of the table entry, taken before the clock runs, so the comparison uses the
    // place the bird set out for.
    auto to = Hummingbird::locations()[size_t(first->location())];
    seconds(3.4);
    EXPECT_NEAR(first->x(), to.x, 10) << "the hover noise moves it only a little";
    EXPECT_NEAR(first->y(), to.y, 4);
}

TEST_F(HummingbirdTest, WithTwoBirdsOnTheLeftTheNextSettlesOnTheRight) {
    // The choice is random, so one run could pass by luck. Twenty seeds make a pick from the full
    // left half likely to show.
    for (int seed = 1; seed <= 20; ++seed) {
        Hummingbird::resetLevel();
        for (auto& b : birds) b->detach();
        birds.clear();
        platform::Random::seed(uint64_t(seed));
        auto a = Hummingbird::createHummingbird();
        auto b = Hummingbird::createHummingbird();
        a->setLocation(0);
        b->setLocation(2);
        // The birds are entered by hand in both the roster and the table, as `appear` would
        // otherwise choose the places itself.
        Hummingbird::locations()[0].h = a.get();
        Hummingbird::locations()[2].h = b.get();
        birds = {a, b};
        int index = Hummingbird::findFreeLocation(birds, 0);
        ASSERT_GE(index, 3) << "seed " << seed;
        ASSERT_LE(index, 5);
    }
}

// A 2x award looks for a plain bird only. A splitter award falls back to a 2x bird when there is
// no plain one, and a bird that is already a splitter stays as it is.
TEST_F(HummingbirdTest, UpgradesPickPlainBirdsAndKeepTheFlightSpeed) {
    auto a = Hummingbird::createHummingbird("hummingbird_2x");
    auto b = Hummingbird::createHummingbird("hummingbird_splitter");
    birds = {a, b};
    Hummingbird::changeRandomTo(birds, "hummingbird_2x");
    EXPECT_EQ(a->name(), "hummingbird_2x");
    EXPECT_EQ(b->name(), "hummingbird_splitter") << "a 2x award with no plain bird changes nothing";
    Hummingbird::changeRandomTo(birds, "hummingbird_splitter");
    EXPECT_EQ(a->name(), "hummingbird_splitter") << "with no plain bird a 2x one becomes a splitter";

    auto plain = Hummingbird::createHummingbird();
    birds.push_back(plain);
    Hummingbird::changeRandomTo(birds, "hummingbird_2x");
    EXPECT_EQ(plain->name(), "hummingbird_2x");
    EXPECT_EQ(plain->flightSpeed(), 200) << "the speed stays that of the kind it was made as";
    EXPECT_EQ(plain->animComp()->state(), "hummingbird_2x_idle") << "the new kind shows at once";
    // Two upgrades took effect, and the award that found no plain bird made no sound.
    EXPECT_EQ(services->count("sfx_hummingbird_upgrade"), 2u);
}

TEST_F(HummingbirdTest, InterceptPointsMirrorAtTheSidesAndSkipTheCentreBand) {
    // A ball at rest at field y 200 reaches bird-frame height 210 (field 675) after sqrt(475/300) s.
    double t = std::sqrt(475.0 / 300);
    struct Case {
        double fieldX;
        double xspd;
        double expectX;
    } cases[] = {{320 + 300, 0, 240}, {320 - 290, 0, -250}, {320, 100, 100 * t}};
    for (auto& c : cases) {
        auto ball = falling(c.fieldX, 200, c.xspd, 0);
        auto p = Hummingbird::interceptPoint(*ball, Hummingbird::INTERCEPT_Y_START_DROP);
        ASSERT_TRUE(p) << c.fieldX;
        EXPECT_NEAR(p->x, c.expectX, 1e-6) << c.fieldX;
        EXPECT_EQ(p->y, 210);
    }
    // From field y 674 there is 1 px left to fall, which takes about 0.06 s and leaves no time for
    // an intercept.
    EXPECT_FALSE(Hummingbird::interceptPoint(*falling(320, 674, 0, 0), 210)) << "less than 0.1 s away";

    auto bird = Hummingbird::appear(birds, "hummingbird", false);
    ASSERT_TRUE(bird);
    // Field x 330 is 10 px from the centre line, inside the 40 px band, while the ball at 100
    // below is 220 px away.
    auto centre = falling(330, 200, 0, 0);
    sendBall(pondaro::BallEvent::START_DROPPING, centre.get());
    EXPECT_EQ(bird->intercepting(), nullptr) << "an intercept within 40 px of the centre line is not chased";
    auto side = falling(100, 200, 0, 0);
    sendBall(pondaro::BallEvent::START_DROPPING, side.get());
    EXPECT_EQ(bird->intercepting(), side.get());
    // The ball counts the birds chasing it, so both sides of the link have to be released when it
    // lands in the basket.
    EXPECT_EQ(side->numInterceptors, 1u);
    sendBall(pondaro::BallEvent::BALL_IN_BASKET, side.get());
    EXPECT_EQ(bird->intercepting(), nullptr);
    EXPECT_EQ(side->numInterceptors, 0u);
}

TEST_F(HummingbirdTest, AimAtTheCentreBasket) {
    auto ball = falling(100, 600, 50, -200);
    EXPECT_TRUE(Hummingbird::aimBallAtCenter(*ball));
    // Solves 300 t² - 350 t = 330, the time to reach field y 930 from 600 when leaving upwards at
    // 350 px/s: about 1.78 s. The 220 px to the centre then need about 123 px/s sideways.
    double t = (350 + std::sqrt(350.0 * 350 + 1200 * 330)) / 600;
    EXPECT_DOUBLE_EQ(ball->yspd, -350) << "it leaves upwards at 350 px/s or more";
    EXPECT_NEAR(ball->xspd, 220 / t, 1e-9);

    // From y 1050 the target lies 120 px higher, and 350² - 1200 * 120 is negative: the ball never
    // rises that far. The upward speed is set all the same, only the aim is dropped.
    auto low = falling(100, 1050, 50, 0);
    EXPECT_FALSE(Hummingbird::aimBallAtCenter(*low)) << "no root: the horizontal speed stays";
    EXPECT_EQ(low->xspd, 50);
    EXPECT_EQ(low->yspd, -350);
}

// The event goes through the scene, as a real contact would. The ball rises at only 50 px/s, so it
// is lifted to 350 and aimed at the centre, and the bird's location entry then names the region it
// flies to.
TEST_F(HummingbirdTest, BounceWithLittleLiftSendsTheBallToTheCentre) {
    auto bird = Hummingbird::appear(birds, "hummingbird", false);
    ASSERT_TRUE(bird);
    auto ball = falling(100, 500, 0, -50);
    pondaro::BallHitHummingbirdEvent e(ball.get(), bird.get());
    scene->dispatchEvent(e);
    EXPECT_EQ(ball->yspd, -350);
    EXPECT_GT(ball->xspd, 0) << "aimed towards x 320";
    int region = Hummingbird::locations()[size_t(bird->location())].b;
    EXPECT_EQ(region, bird->x() < 0 ? 1 : 5) << "the bird flies off to the region of its side";
}

TEST_F(HummingbirdTest, ContactSkipsTheLauncherZoneAndDazzles) {
    auto bird = Hummingbird::createHummingbird();
    birds = {bird};
    // Home location 5 lies in the launcher zone on a standard screen.
    bird->setPosition2D(37, 258);
    EXPECT_TRUE(bird->tooCloseToLauncher());
    // The test point is exactly the bird's own centre, so only the launcher zone can explain the
    // missing contact.
    EXPECT_EQ(bird->collisionTest(320 + 37, 465 + 258), nullptr);
    bird->setPosition2D(-148, 154);
    // 55 px to the side is just inside the reach of 55.5 px and the 56 px below just outside.
    const auto* hit = bird->collisionTest(320 - 148 + 55, 465 + 154);
    ASSERT_NE(hit, nullptr) << "contact within 55.5 px";
    EXPECT_EQ(hit->obj, bird.get());
    EXPECT_EQ(bird->animComp()->state(), "dazzle");
    EXPECT_EQ(bird->collisionTest(320 - 148 + 56, 465 + 154), nullptr);
}

// The bird leaves the roster at once but holds its table entry while it is still on screen, so no
// new bird can be sent to a place that is not yet free.
TEST_F(HummingbirdTest, LeavingKeepsTheLocationUntilTheExitFlightEnds) {
    auto bird = Hummingbird::appear(birds, "hummingbird", false);
    ASSERT_TRUE(bird);
    int loc = bird->location();
    auto seen = record({pondaro::GameEvent::BIRD_DID_DISAPPEAR});
    Hummingbird::disappearOne(birds);
    EXPECT_TRUE(birds.empty());
    EXPECT_EQ(seen->size(), 1u);
    EXPECT_EQ(Hummingbird::locations()[size_t(loc)].h, bird.get()) << "taken while it flies out";
    // The clip name has to follow directly after the kind's prefix, at index 12, which also rules
    // out a name without "fly_out", as `find` would return `npos`.
    EXPECT_EQ(bird->animComp()->state().find("fly_out"), std::string("hummingbird_").size());
    seconds(4);
    EXPECT_EQ(Hummingbird::locations()[size_t(loc)].h, nullptr);
    EXPECT_EQ(bird->location(), -1);
    Hummingbird::disappearOne(birds); // empty list: nothing
    EXPECT_EQ(seen->size(), 1u);
}

TEST_F(HummingbirdTest, AttackFollowsTheRackedBallAndStopsWhenItLeaves) {
    auto bird = Hummingbird::appear(birds, "hummingbird", false);
    ASSERT_TRUE(bird);
    auto target = std::make_shared<Ball>();
    // A target counts as racked through its cell numbers. Setting both to -1 below is how the test
    // takes it out of the rack.
    target->_rackX = 3;
    target->_rackY = 2;
    target->setPosition2D(200, 150);
    ASSERT_TRUE(bird->flyToRackedBall(target.get()));
    EXPECT_FALSE(bird->flyToRackedBall(target.get())) << "already on an attack";
    seconds(1);
    target->_rackX = target->_rackY = -1; // popped
    // One frame lets the bird notice that the target is gone. Its position is read only
    // afterwards, as the place where it should stay.
    frames(1);
    double x = bird->x();
    EXPECT_EQ(bird->seekingRackedBall(), nullptr);
    seconds(2);
    EXPECT_NEAR(bird->x(), x, 10) << "the bird stops where it was";
    EXPECT_GE(bird->location(), 0) << "and keeps its location";
}

TEST_F(HummingbirdTest, HeadTurnsComeAfterFourSecondsOfHover) {
    auto bird = Hummingbird::createHummingbird();
    birds = {bird};
    bird->setPosition2D(-148, 154);
    bird->playAnimation("fly_in_right");
    for (int i = 0; i < 200; ++i) bird->onUpdate();
    EXPECT_EQ(bird->hummingbirdFlyComp()->noiseX(), 0) << "no hover while the entry clip shows";
    bird->playAnimation("idle");
    // 120 updates of 1/30 s make exactly 4 s of hover. The 200 updates during the entry clip do
    // not count towards it.
    for (int i = 0; i < 120; ++i) bird->onUpdate();
    EXPECT_EQ(bird->animComp()->state(), "hummingbird_idle") << "not before 4 s";
    bird->onUpdate();
    bird->onUpdate(); // the clock sums 1/30000 steps: 4 s is reached within a frame
    EXPECT_NE(bird->animComp()->state(), "hummingbird_idle");
    // Even a turn to the left shows as "into_right" here, as a plain bird has no left clips of its
    // own.
    EXPECT_NE(bird->animComp()->state().find("into_right"), std::string::npos)
        << "a head turn starts (left clips show the right ones mirrored)";
}

TEST_F(HummingbirdTest, ClipsChainIntoIdle) {
    auto bird = Hummingbird::createHummingbird("hummingbird_2x");
    birds = {bird};
    auto* comp = bird->animComp();
    bird->playAnimationList({"into_left", "idle_left", "outof_left"});
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        shown.push_back(comp->state());
        // The end of a clip is sent by hand, without running the clock. `currentAnim` is read
        // again in each pass, since each completed clip is replaced by the next.
        comp->currentAnim()->dispatchEventWith(platform::MovieClip::COMPLETE);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"hummingbird_2x_into_left", "hummingbird_2x_idle_left",
                                               "hummingbird_2x_outof_left", "hummingbird_2x_idle"}))
        << "a 2x bird plays its own left clips";
    EXPECT_EQ(comp->state(), "hummingbird_2x_idle") << "idle follows idle";
    // Replaced clips must leave the component, or old pictures would pile up under the current
    // one.
    EXPECT_EQ(comp->numChildren(), 1);

    auto plain = Hummingbird::createHummingbird();
    birds.push_back(plain);
    plain->playAnimation("fly_left");
    EXPECT_EQ(plain->animComp()->state(), "hummingbird_fly_right");
    EXPECT_EQ(plain->animComp()->currentAnim()->userScaleX(), -1) << "mirrored";
    plain->animComp()->currentAnim()->dispatchEventWith(platform::MovieClip::COMPLETE);
    EXPECT_EQ(plain->animComp()->state(), "hummingbird_idle");
}

} // namespace
