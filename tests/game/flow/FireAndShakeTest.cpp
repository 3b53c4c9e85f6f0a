/*
 * Tests the on-fire mode and the screen shake by sending scene events and stepping frames. For
 * fire, turns that drop fruit build up a row that leads through smoking to on fire, and launches,
 * the clock or the end of the level lead out again; the state is read from GameGlobal, the event
 * log and the recording hooks. For the shake, the positions passed to the hooks are compared with
 * the rack's resting place. Neither fixture calls the game mode's update itself, as frame() does
 * that.
 */
#include "game/flow/FlowTestSupport.h"

#include "game/events/ScreenShakeEvent.h"
#include "game/gamemode/GMFire.h"

namespace {

using namespace pondaro;
using flowtest::FlowTest;
using flowtest::looseBall;

class FireTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        record({GameEvent::ON_SMOKING_STARTED, GameEvent::ON_SMOKING_ENDED, GameEvent::ON_FIRE_START_REQUESTED,
                GameEvent::ON_FIRE_STARTED, GameEvent::ON_FIRE_ENDED});
        start();
        log.clear();
    }
    GMFire& fire() { return *GameGlobal::gameModeFire; }
    // One turn that counts for the row: the scene's list holds a dropping ball and the event
    // carries a drop count. The live list has to be filled first, because the event is handled
    // before send() returns.
    void droppingTurn() {
        hooks->live = {looseBall(300, 500), looseBall(300, 600, Ball::PHYSICS_DROPPING)};
        send(GameEvent::FRUIT_DROPPED_THIS_TURN, 3);
    }
    void launch() { sendBall(BallEvent::LAUNCHED); }
};

TEST_F(FireTest, ThreeDroppingTurnsSmokeThenSetOnFire) {
    droppingTurn();
    EXPECT_EQ(fire().numConsecutiveDrops(), 1);
    droppingTurn();
    // The second turn in a row starts the smoke and the third sets on fire, which also puts the
    // row back to 0 and grants three fire shots.
    EXPECT_EQ(GameGlobal::onFireState, GMFire::ON_FIRE_STATE_SMOKING);
    droppingTurn();
    EXPECT_EQ(GameGlobal::onFireState, GMFire::ON_FIRE_STATE_ACTIVE);
    EXPECT_EQ(fire().numConsecutiveDrops(), 0);
    EXPECT_EQ(fire()._fireBallsRemaining, 3u);
    // ON_SMOKING_ENDED is recorded as well and is absent, so going from smoke to fire does not
    // announce an end of smoking.
    EXPECT_EQ(log, (std::vector<std::string>{"onSmokingStarted", "onFireStartRequested", "onFireStarted"}));
    EXPECT_EQ(hooks->music, (std::vector<std::string>{"+music_fire", "-bg_1"}));
}

TEST_F(FireTest, TwoDroppingTurnsWithNoBubblesLeftGiveNoSmoke) {
    // start() gave the level 19 bubbles, so this has to come after it.
    world->setBubbleCounter(0);
    droppingTurn();
    droppingTurn();
    EXPECT_EQ(GameGlobal::onFireState, GMFire::ON_FIRE_STATE_INACTIVE);
    EXPECT_TRUE(log.empty());
}

TEST_F(FireTest, AMissOrAnEmptyTurnEndsTheRow) {
    droppingTurn();
    droppingTurn();
    // The miss comes while smoking, and it ends the smoke along with the row.
    sendBall(BallEvent::RACK_HIT_MISS);
    EXPECT_EQ(fire().numConsecutiveDrops(), 0);
    EXPECT_EQ(GameGlobal::onFireState, GMFire::ON_FIRE_STATE_INACTIVE);
    droppingTurn();
    hooks->live = {looseBall(300, 500)};
    send(GameEvent::FRUIT_DROPPED_THIS_TURN, 0);
    EXPECT_EQ(fire().numConsecutiveDrops(), 0);
}

TEST_F(FireTest, TheThirdFireShotEndsOnFireAtItsLaunch) {
    // Setting the row to 3 directly takes the same way into fire mode as three dropping turns. The
    // log is cleared so that just the ending is compared.
    fire().setNumConsecutiveDrops(3);
    log.clear();
    launch();
    launch();
    // Each launch uses up one of the three shots, so two launches leave 3 - 2 = 1.
    EXPECT_EQ(GameGlobal::onFireRemainingBalls, 1);
    droppingTurn(); // the turns of fire shots never count
    EXPECT_EQ(fire().numConsecutiveDrops(), 0);
    launch();
    EXPECT_EQ(GameGlobal::onFireState, GMFire::ON_FIRE_STATE_INACTIVE);
    EXPECT_EQ(log, (std::vector<std::string>{"onFireEnded"}));
    EXPECT_TRUE(std::find(settings->sounds.begin(), settings->sounds.end(), "sfx_meter_Full") == settings->sounds.end())
        << "no shot was left";
}

// The sign fire mode puts up, as the scene hands it over the port.
struct RecordingSign : FireSign {
    std::shared_ptr<platform::Sprite> sprite = std::make_shared<platform::Sprite>();
    std::vector<unsigned> setUps;
    int ballsRemoved = 0;
    std::vector<std::string> timer;
    void setUp(unsigned shots) override { setUps.push_back(shots); }
    void removeBall() override { ++ballsRemoved; }
    void updateFireTimer(const std::string& text) override { timer.push_back(text); }
    std::shared_ptr<platform::DisplayObject> view() override { return sprite; }
};

TEST_F(FireTest, TheSignCountsTheShotsAndSecondsDownThenFadesBeforeItGoes) {
    auto sign = std::make_shared<RecordingSign>();
    // The hook hands out this sign when fire mode asks for one, so it must be set before fire
    // starts. In the other tests the hook returns null and fire mode runs without a sign.
    hooks->fireSign = sign;
    fire().setNumConsecutiveDrops(3);
    EXPECT_EQ(sign->setUps, (std::vector<unsigned>{3}));
    EXPECT_NE(std::find(settings->sounds.begin(), settings->sounds.end(), "sfx_fireIgnite"), settings->sounds.end());
    // Two and a half seconds pass two full ones, giving the texts 29 and 28.
    seconds(2.5);
    ASSERT_GE(sign->timer.size(), 2u);
    EXPECT_EQ(sign->timer[0], "29");
    EXPECT_EQ(sign->timer[1], "28");
    launch();
    launch();
    EXPECT_EQ(sign->ballsRemoved, 2);
    launch(); // the last shot ends fire mode: the sign fades, then the scene takes it down
    // Taking the sign down is left until the fade is over, so right after the last launch no
    // clean-up has been asked for.
    EXPECT_EQ(hooks->fireSignCleanUps, 0);
    seconds(0.6);
    EXPECT_EQ(hooks->fireSignCleanUps, 1);
    EXPECT_EQ(sign->sprite->alpha(), 0);
}

TEST_F(FireTest, TheClockEndsOnFireAndLeftoverFireBallsGoOff500msApart) {
    fire().setNumConsecutiveDrops(3);
    // No shot is launched in this test, so all three fire balls are left when time runs out.
    for (int i = 0; i < 3; ++i) hooks->fireBalls.push_back(looseBall(320, 717, Ball::PHYSICS_INACTIVE, "fire_ball"));
    seconds(29.8);
    EXPECT_EQ(GameGlobal::onFireState, GMFire::ON_FIRE_STATE_ACTIVE);
    seconds(0.3); // about 29.95 s from the start
    EXPECT_EQ(GameGlobal::onFireState, GMFire::ON_FIRE_STATE_INACTIVE);
    EXPECT_NE(std::find(settings->sounds.begin(), settings->sounds.end(), "sfx_meter_Full"), settings->sounds.end());
    EXPECT_EQ(hooks->bumpCalls, 1) << "the first at once";
    seconds(0.5);
    EXPECT_EQ(hooks->bumpCalls, 2);
    // The calls come at 0, 500, 1000 and 1500 ms. The first three use up the list and the fourth
    // gets null, which ends the series; the further two seconds confirm that no fifth call
    // follows.
    seconds(1.5);
    EXPECT_EQ(hooks->bumpCalls, 4) << "the fourth call finds none and the callback stops";
    seconds(2);
    EXPECT_EQ(hooks->bumpCalls, 4);
    EXPECT_EQ(hooks->music.back(), "+bg_1");
}

TEST_F(FireTest, GameOverEndsOnFireAndTheCycleWalksTheStates) {
    // Each cycle event moves one state on: inactive to smoking, then smoking to active.
    send(GameEvent::ON_FIRE_CYCLE_STATE);
    EXPECT_EQ(GameGlobal::onFireState, GMFire::ON_FIRE_STATE_SMOKING);
    send(GameEvent::ON_FIRE_CYCLE_STATE);
    EXPECT_EQ(GameGlobal::onFireState, GMFire::ON_FIRE_STATE_ACTIVE);
    log.clear();
    send(GameEvent::LEVEL_LOST);
    EXPECT_EQ(GameGlobal::onFireState, GMFire::ON_FIRE_STATE_INACTIVE);
    EXPECT_EQ(log.front(), "onFireEnded");
}

TEST_F(FireTest, NoFireInTheBonusRoundAndNoDropCountsWhileLightningBlasts) {
    world->setIsBonusRound(true);
    send(GameEvent::ON_FIRE_START_REQUESTED);
    EXPECT_EQ(GameGlobal::onFireState, GMFire::ON_FIRE_STATE_INACTIVE);
    world->setIsBonusRound(false);
    GameGlobal::lightningBlasting = true;
    droppingTurn();
    // While lightning blasts even a direct set is ignored, so the row stays at 0.
    fire().setNumConsecutiveDrops(2);
    EXPECT_EQ(fire().numConsecutiveDrops(), 0);
    // The flag is global and would outlast this test's world, so it is put back by hand.
    GameGlobal::lightningBlasting = false;
}

// Resting position is read back from the rack after setting it, so the checks compare with what
// the rack really holds. The hooks log each position as a pair of rack position and field offset.
class ShakeTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        start();
        world->ballRack()->setSlidePosition(40);
        base = world->ballRack()->slidePosition();
    }
    double base = 0;
    void shake(double duration, double intensity, double swing) {
        ScreenShakeEvent e(ScreenShakeEvent::START_SCREEN_SHAKE, duration, intensity, swing);
        scene->dispatchEvent(e);
    }
};

// At the fixed 1/30 s step a swing of one frame must still show (it is sampled mid-step).
TEST_F(ShakeTest, AOneFrameSwingShowsAndDecaysToTheBase) {
    shake(0.5, 30, 1.0 / 30);
    // Twenty frames are about 0.67 s, enough for the 0.5 s shake to end and write its final
    // position.
    frame(20);
    ASSERT_FALSE(hooks->positions.empty());
    double largest = 0;
    for (auto [rack, y] : hooks->positions) {
        EXPECT_DOUBLE_EQ(rack, base + y) << "the rack moves with the field from its base";
        largest = std::max(largest, std::abs(y));
        // The offset reaches at most half the intensity to either side: 30 gives 15.
        EXPECT_LE(std::abs(y), 15.0);
    }
    EXPECT_GT(largest, 1.0) << "a shake that moves nothing";
    EXPECT_EQ(hooks->positions.back(), (std::pair<double, double>{base, 0})) << "back at its base";
    // The swings shrink over the shake.
    double early = std::abs(hooks->positions[0].second) + std::abs(hooks->positions[1].second);
    size_t n = hooks->positions.size();
    // The last entry is the return to rest with offset 0, so the late swings are the two before
    // it. Two neighbours are summed on each side because a single sample may fall near a zero
    // crossing.
    double late = std::abs(hooks->positions[n - 2].second) + std::abs(hooks->positions[n - 3].second);
    EXPECT_LE(late, early + 1e-9);
}

TEST_F(ShakeTest, ASecondShakeDuringOneIsIgnored) {
    shake(0.5, 30, 1.0 / 30);
    frame(3);
    // Had this one taken over, it would run for 2 s. After 23 frames, about 0.77 s, the rack is
    // already at rest, which fits the first shake's 0.5 s.
    shake(2, 60, 1.0 / 30);
    frame(20);
    size_t n = hooks->positions.size();
    EXPECT_EQ(hooks->positions.back().second, 0);
    frame(30);
    EXPECT_EQ(hooks->positions.size(), n) << "nothing after the first shake's end";
}

TEST_F(ShakeTest, AnEndRequestPutsTheRackBackAtOnce) {
    shake(4, 20, 1.0 / 15);
    frame(5);
    ScreenShakeEvent end(ScreenShakeEvent::END_SCREEN_SHAKE);
    scene->dispatchEvent(end);
    // No frame runs after the dispatch, so the rack is put back inside the handler and not on the
    // next update.
    EXPECT_EQ(hooks->positions.back(), (std::pair<double, double>{base, 0}));
}

} // namespace
