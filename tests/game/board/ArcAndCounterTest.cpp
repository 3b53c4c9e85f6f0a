/*
 * Follows balls along their launch arcs and bombs through their countdown on a small board. Time
 * is stepped by hand: tweens are advanced by exact amounts where a position is checked, and by
 * whole frames where the landing matters. Counters depend on two signals, a launch that raises the
 * launcher's count and a turn end that compares against it, so nextShot() comes before
 * turnComplete().
 */
#include "game/board/BoardFixture.h"

#include <cmath>

#include "game/objects/Launcher.h"
#include "game/objects/RackBombBall.h"
#include "platform/display/TextField.h"

namespace {

using namespace boardtest;

// Opens the launch count to the test, so a shot can be counted without firing a ball.
class CountingLauncher : public Launcher {
public:
    void count() { ++_launchCount; }
};

class CounterScene : public AimScene {
public:
    CounterScene() { _launcher = std::make_shared<CountingLauncher>(); }
    // The cast relies on the constructor having put a CountingLauncher there.
    void launch() { static_cast<CountingLauncher&>(*_launcher).count(); }
};

class ArcAndCounterTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // A scene with a launcher: the life counters tick once per launch.
        counterScene = std::make_shared<CounterScene>();
        // Order matters: the old undo manager goes before the scene is swapped, and the new one is
        // built once gameScene names the new scene. GameGlobal holds plain pointers, so both must
        // be set again.
        undo.reset();
        GameGlobal::gameScene = counterScene.get();
        scene = counterScene;
        undo = std::make_unique<GameRackUndoManager>();
        GameGlobal::gameRackUndoManager = undo.get();
        record(types);
        // Rows 0 and 1 are full and rows 2 to 4 empty, so a ball at row 2 has neighbours and one
        // at row 4 has none.
        level({row("pink"), row("pink"), row("none"), row("none"), row("none")});
    }
    void nextShot() {
        // The count rises before the event goes out, so a listener already sees the new number.
        counterScene->launch();
        BallEvent e(BallEvent::LAUNCHED, nullptr);
        scene->dispatchEvent(e);
    }
    std::string text(Ball* b) const { return b->counterText() ? b->counterText()->text() : ""; }
    std::shared_ptr<CounterScene> counterScene;
};

TEST_F(ArcAndCounterTest, AnArcPeaksAboveItsHigherEndAndGrowsToFullSize) {
    auto b = make("ball", "orange");
    double ex = BallRack::cellCentreX(5, 2), ey = BallRack::cellCentreY(2);
    b->startLaunchTransition(300, 400, 5, 2, 1.5, true);
    EXPECT_EQ(services->sounds.back(), "sfx_spawnerLaunch");
    EXPECT_TRUE(b->inLaunchArc());
    EXPECT_EQ(b->nz, -350);
    tweens.updateAll(0); // the tween starts on the next frame
    tweens.updateAll(0.75);
    EXPECT_NEAR(b->scaleX(), 1.25, 1e-6) << "halfway";
    // The arc is a quadratic curve whose middle point lies 300 above the higher end; y grows
    // downwards, hence min. Halfway the three points weigh 0.25, 0.5 and 0.25.
    double midY = std::min(400.0, ey) - 300;
    EXPECT_NEAR(b->ny, 0.25 * 400 + 0.5 * midY + 0.25 * ey, 1e-9);
    // The middle point's x is the mean of both ends, so halfway x is simply (300 + ex) / 2.
    EXPECT_NEAR(b->nx, 0.25 * 300 + 0.5 * (300 + ex) / 2 + 0.25 * ex, 1e-9);
    ASSERT_NE(b->shadow(), nullptr);
    EXPECT_NEAR(b->shadow()->y(), (400 + ey) / 2, 1e-3) << "the shadow runs straight below";
    tweens.updateAll(0.75);
    EXPECT_FALSE(b->inLaunchArc());
    EXPECT_EQ(rack->getBallAt(5, 2), b.get()) << "settled beside the balls of row 1";
    EXPECT_DOUBLE_EQ(b->scaleX(), 1);
    EXPECT_EQ(b->shadow(), nullptr);
    EXPECT_EQ(services->sounds.back(), "sfx_impact1");
}

TEST_F(ArcAndCounterTest, WhereAnArcCanEnd) {
    struct Case {
        const char* what;
        int c, r;
        bool changer;
        bool settles;
    } cases[] = {
        {"beside nothing", 5, 4, false, false},
        {"a colour changer on an empty cell", 5, 2, true, false},
        {"on an occupied cell", 5, 1, false, false},
    };
    // The rack is not rebuilt between cases; that works because none of these balls settles.
    for (auto& c : cases) {
        auto b = make("ball", "orange");
        b->colorChanger = c.changer;
        Ball* before = rack->getBallAt(c.c, c.r);
        b->startLaunchTransition(300, 400, c.c, c.r, 0.5, false);
        frames(20);
        EXPECT_EQ(rack->getBallAt(c.c, c.r) == b.get(), c.settles) << c.what;
        if (before) {
            EXPECT_EQ(rack->getBallAt(c.c, c.r), before) << c.what << ": the occupant stays";
        }
        EXPECT_FALSE(b->colorChanger);
    }
}

TEST_F(ArcAndCounterTest, AColourChangerPaintsTheBallItLandsOn) {
    auto b = make("ball", "orange");
    b->colorChanger = true;
    // Row 1 is pink, so orange afterwards can only come from the changer, which is used up in the
    // process.
    Ball* target = rack->getBallAt(4, 1);
    b->startLaunchTransition(300, 400, 4, 1, 0.5, false);
    frames(20);
    EXPECT_EQ(target->color, "orange");
    EXPECT_TRUE(b->isRemoved());
}

TEST_F(ArcAndCounterTest, AnArcEndingBesidePlaceholdersOnlyFallsAsFruit) {
    level({row("ball"), row("none"), row("none")});
    // Eleven holes: open the way without a win.
    auto b = make("ball", "orange");
    b->startLaunchTransition(300, 400, 5, 1, 0.5, false);
    // Taken after the launch has begun, so the growth checked below happens at the landing.
    size_t before = scene->balls().size();
    frames(20);
    EXPECT_EQ(rack->getBallAt(5, 1), nullptr);
    ASSERT_GT(scene->balls().size(), before);
    EXPECT_EQ(scene->balls().back()->name(), "fruit");
}

TEST_F(ArcAndCounterTest, ARackBombTicksOncePerLaunchAndDetonatesAtZero) {
    // The bomb starts its counter (the setting's 6) when it is attached.
    Ball* bomb = put("rackbomb_ball", "none", 5, 2);
    ASSERT_EQ(bomb->_numLives, 6);
    EXPECT_EQ(text(bomb), "6");
    nextShot();
    turnComplete();
    turnComplete();
    EXPECT_EQ(bomb->_numLives, 5) << "two turn ends after one launch tick once";
    EXPECT_EQ(text(bomb), "5");
    EXPECT_EQ(count("bombTicked"), 1u);
    // Four more launches take the counter from 5 to 1, where the bomb warns; the next shot brings
    // it to 0.
    for (int i = 0; i < 4; ++i) {
        nextShot();
        turnComplete();
    }
    EXPECT_EQ(bomb->_numLives, 1);
    EXPECT_TRUE(bomb->bombAboutToDetonate());
    // Cleared so that the events checked below belong to the last shot alone.
    events.clear();
    nextShot();
    turnComplete();
    EXPECT_EQ(bomb->_numLives, 0);
    EXPECT_EQ(text(bomb), "") << "the counter ended";
    EXPECT_NE(std::find(services->sounds.begin(), services->sounds.end(), "sfx_fire_03"), services->sounds.end());
    EXPECT_TRUE(sent("rackHitSuccess rackbomb_ball"));
    EXPECT_TRUE(sent("bombTicked"));
    ASSERT_FALSE(effects.entries().empty());
    EXPECT_EQ(effects.entries().front().effectType, EffectManager::QUEUED_BALL_EFFECT_BOMB_EXPLODE_REMOVE);
    EXPECT_EQ(effects.entries().front().ball, bomb);
}

TEST_F(ArcAndCounterTest, WhileBeesAttackOnlyAFullBombCounterDropsOnce) {
    Ball* bomb = put("rackbomb_ball", "none", 5, 2);
    ASSERT_EQ(bomb->_numLives, 6);
    // With bees attacking, the first launch still takes the full counter from 6 to 5; the second
    // leaves it at 5.
    GameGlobal::beesAttackingLaunchCount = 2;
    nextShot();
    turnComplete();
    EXPECT_EQ(bomb->_numLives, 5);
    nextShot();
    turnComplete();
    EXPECT_EQ(bomb->_numLives, 5) << "below the full count it stays while the bees attack";
}

TEST_F(ArcAndCounterTest, TheCounterTextPulsesAndStopsWithTheLives) {
    Ball* bomb = put("rackbomb_ball", "none", 5, 2);
    bomb->_textScale = 1;
    ASSERT_NE(bomb->counterText(), nullptr);
    tweens.updateAll(0);
    tweens.updateAll(0.25);
    EXPECT_NEAR(bomb->counterText()->scaleX(), 1.5, 1e-6) << "the peak, a quarter of a second in";
    // The text shrinks from 1.5 to 1 within 0.25 seconds: after 0.2 it has lost 0.4 and stands at
    // 1.1. The remaining 0.05 completes the pulse, so another 0.25 reaches the peak again.
    tweens.updateAll(0.2);
    EXPECT_NEAR(bomb->counterText()->scaleX(), 1.1, 1e-6);
    tweens.updateAll(0.05);
    tweens.updateAll(0.25);
    EXPECT_NEAR(bomb->counterText()->scaleX(), 1.5, 1e-6) << "the pulse starts again";
    bomb->remove();
    // Tweens that have not started yet are counted too, so a pulse waiting to begin would also
    // show.
    EXPECT_EQ(GameTweenManager::activeCount() + GameTweenManager::newCount(), 0u) << "removal ends the pulse";
}

} // namespace
