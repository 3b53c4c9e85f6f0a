// Touches on the play field: a quick tap shoots, a drag aims (harder low on the screen), the swap
// zone swaps; the aim limits; the level-1 tutorial hooks; firing and its refusals on the clock.
#include "game/scene/SceneTestSupport.h"

#include <cmath>
#include <numbers>

#include "game/events/GameEvent.h"
#include "game/gamemode/GuideMode.h"
#include "game/gamemode/PrecisionGuideMode.h"
#include "game/objects/GameObject.h"
#include "game/objects/Launcher.h"
#include "game/objects/Monkey.h"
#include "platform/display/TextField.h"
#include "platform/display/Touch.h"
#include "platform/display/TouchEvent.h"
#include "scene/LaunchQueue.h"
#include "scene/LevelFlowHooks.h"

namespace {

using namespace pondaro;
using scenetest::SceneTest;

// Drives the scene's touch handler directly with one finger at a time; shots are read from the
// launched list, swaps from their sound.
class GameSceneAimTest : public SceneTest {
protected:
    void touch(platform::TouchPhase phase, double x, double y) {
        platform::Touch t;
        t.phase = phase;
        t.globalX = static_cast<float>(x);
        t.globalY = static_cast<float>(y);
        platform::TouchEvent e({t});
        scene->onTouch(e);
    }
    void later(int ms) { clock().advance(ms); }
    int swaps() const { return soundCount("sfx_switch_ball"); }
};

TEST_F(GameSceneAimTest, TapsDragsAndTheSwapZone) {
    using P = platform::TouchPhase;
    struct Point {
        double x, y;
    };
    struct Case {
        const char* what;
        Point down;
        int holdMs;
        std::vector<Point> moves;
        Point up;
        int shots, swaps;
    };
    // The table sits on both sides of the limits: 300 ms and 30 px still count as a tap, 301 ms or
    // 31 px do not. For a swap the finger has to go down and come up inside the zone, and even a
    // press of 2000 ms counts. The zone's borders at x 250 and y 870 give neither a swap nor a
    // shot.
    const Case cases[] = {
        {"a tap of 300 ms shoots", {320, 500}, 300, {}, {320, 500}, 1, 0},
        {"a tap of 301 ms does not", {320, 500}, 301, {}, {320, 500}, 0, 0},
        {"a 30 px wobble still shoots", {320, 500}, 100, {{350, 500}}, {350, 500}, 1, 0},
        {"31 px within 100 ms aims and does not shoot", {320, 500}, 100, {{351, 500}}, {351, 500}, 0, 0},
        {"a tap on the hopper swaps", {325, 930}, 50, {}, {325, 930}, 0, 1},
        {"a long press on the hopper still swaps", {325, 930}, 2000, {}, {325, 930}, 0, 1},
        {"from the swap zone to outside: neither", {325, 930}, 50, {}, {325, 600}, 0, 0},
        {"on the zone's border (x 250): neither", {250, 930}, 50, {}, {250, 930}, 0, 0},
        {"on the zone's border (y 870): neither", {320, 870}, 50, {}, {320, 870}, 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        enter();
        // Lets the first bubble reach the launcher; a tap while it is on its way up would not
        // shoot.
        settle();
        const int before = count();
        touch(P::Began, k.down.x, k.down.y);
        later(k.holdMs);
        for (const auto& m : k.moves) touch(P::Moved, m.x, m.y);
        touch(P::Ended, k.up.x, k.up.y);
        EXPECT_EQ(static_cast<int>(launched.size()), k.shots);
        EXPECT_EQ(before - count(), k.shots);
        EXPECT_EQ(swaps(), k.swaps);
        scene->dispose();
        scene.reset();
        // The launch and sound lists belong to the fixture and outlive the scene, so they are
        // emptied by hand or the next case would count these too.
        launched.clear();
        services->sounds.clear();
    }
}

TEST_F(GameSceneAimTest, ADragSteersByTheFingersHeightAndNeverBelowTheLimits) {
    using P = platform::TouchPhase;
    // Each case drags 20 px to the right from the shooter's straight-up aim.
    struct Case {
        double y;
        double gain;
    };
    // (Touches at or below the field's height, 960, do not aim: the bottom row is 959.)
    for (const Case& k : {Case{0, -0.05}, Case{480, 1.70}, Case{959, 959 / 960.0 * 3.5 - 0.05}}) {
        SCOPED_TRACE(k.y);
        enter();
        const auto line = scene->aimingLine();
        touch(P::Began, 300, k.y);
        later(400); // long enough that any movement aims
        touch(P::Moved, 320, k.y);
        const double dx = (line.x2 - line.x1) + 20 * k.gain, dy = line.y2 - line.y1;
        // Screen y grows downwards, so the sign is turned to make straight up 90 degrees and aims
        // to the right smaller.
        const double expected = -std::atan2(dy, dx) * 180 / std::numbers::pi;
        EXPECT_NEAR(scene->aimingLine().angle, expected, 1e-6);
        const auto dir = scene->ballDir();
        EXPECT_NEAR(std::hypot(dir.x, dir.y), 1, 1e-9);
        touch(P::Ended, 320, k.y);
        EXPECT_TRUE(launched.empty()) << "a drag never shoots";
        scene->dispose();
        scene.reset();
    }

    // The aim stays strictly between 25 and 155 degrees; a refused aim still turns the visuals.
    enter();
    const double deg = std::numbers::pi / 180;
    scene->realMove(std::cos(60.5 * deg), -std::sin(60.5 * deg));
    EXPECT_NEAR(scene->aimingLine().angle, 60.5, 1e-6);
    // The limits themselves are refused as well, and after a refusal the last accepted aim of 60.5
    // stays.
    for (double refused : {25.0, 155.0, 10.0, 170.0}) {
        scene->realMove(std::cos(refused * deg), -std::sin(refused * deg));
        EXPECT_NEAR(scene->aimingLine().angle, 60.5, 1e-6) << refused;
    }
    EXPECT_EQ(scene->launcher()->aimingLineAngle(), 60) << "whole degrees, cut";
    EXPECT_EQ(scene->monkey()->frame(), 42 - 1);
    // A pull below the horizontal is mirrored upward.
    touch(P::Began, 320, 100);
    later(400);
    touch(P::Moved, 320, 900);
    EXPECT_GT(scene->aimingLine().angle, 25);
    EXPECT_LT(scene->ballDir().y, 0);
}

TEST_F(GameSceneAimTest, TheFirstLevelsTutorialHearsTheFirstAimAndTheFirstTap) {
    using P = platform::TouchPhase;
    // The hooks are static and hold references to these two lists, so they must not be called
    // after the test has ended. They are set before enter(), because the level may start its
    // tutorial while loading.
    std::vector<std::string> asked, shown;
    LevelFlowHooks::startTutorial = [](const std::string&) { return std::make_shared<platform::Sprite>(); };
    LevelFlowHooks::dismissTutorial = [&asked](const std::string& type) {
        asked.push_back(type);
        return true;
    };
    LevelFlowHooks::showTutorialTrigger = [&shown](const std::string& t) { shown.push_back(t); };
    enter("LEVEL_1");
    settle();
    touch(P::Began, 300, 800);
    later(400);
    touch(P::Moved, 305, 800); // 5 px: too short for the tutorial
    // This move and the next are long enough, yet the aiming step is asked for once; likewise the
    // two presses below ask for the shooting step once.
    touch(P::Moved, 330, 800);
    touch(P::Moved, 360, 800);
    touch(P::Ended, 360, 800);
    scene->onMouseDown();
    scene->onMouseDown();
    EXPECT_EQ(asked, (std::vector<std::string>{"InteractiveAiming", "InteractiveShooting"}));
    EXPECT_EQ(shown, std::vector<std::string>{"InterAcitveStart"});
}

TEST_F(GameSceneAimTest, FiringCountsDownAdvancesTheHopperAndRefusesWhileAShotFlies) {
    auto& s = enter();
    settle();
    ASSERT_EQ(count(), 20);
    // The launched ball is the very object that sat on the launcher, switched to the launching
    // mode, not a new one.
    Ball* first = s.launcherBall();
    ASSERT_TRUE(s.launchBall());
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], first);
    EXPECT_EQ(first->physicsMode(), Ball::PHYSICS_LAUNCHING);
    EXPECT_EQ(count(), 19);
    EXPECT_EQ(s.bubbleCounterTxt()->text(), "19");
    EXPECT_EQ(s.launcher()->launchCount(), 1);
    EXPECT_FALSE(s.launchBall()) << "the shot is still in flight";
    // The advance of 216 px takes 0.1 s at the normal speed (a tween steps from the frame after
    // the one that made it).
    int framesUp = 0;
    while (s.hopperToLauncherRunning() && framesUp < 20) {
        frame();
        ++framesUp;
    }
    EXPECT_EQ(framesUp, 4);
    EXPECT_EQ(launcherName(), "coconut") << "the second entry";
    EXPECT_EQ(hopperName(), "steel_ball") << "the third";
    land();
    // settle() brings the next ball up to the launcher and land() ends the flight; without both,
    // the next launch would be refused. The loop fires 18 shots, from 19 down to 1, which with the
    // first and the last make the 20 counted at the end.
    while (count() > 1) {
        ASSERT_TRUE(s.launchBall()) << count();
        settle();
        land();
    }
    EXPECT_EQ(soundCount("sfx_chimp_03"), 2) << "at 10 and at 5";
    EXPECT_EQ(soundCount("sfx_lastShot"), 0);
    ASSERT_TRUE(s.launchBall());
    EXPECT_EQ(soundCount("sfx_lastShot"), 1);
    EXPECT_EQ(count(), 0);
    settle();
    land();
    EXPECT_FALSE(s.launchBall()) << "nothing left";
    EXPECT_EQ(launched.size(), 20u);
}

TEST_F(GameSceneAimTest, AForcedShotStillNeedsABubbleAndALauncherBallAtRest) {
    auto& s = enter();
    settle();
    GameGlobal::world->setGameOverFlag(true);
    EXPECT_FALSE(s.launchBall()) << "unforced: the level is over";
    EXPECT_TRUE(s.launchBall(true)) << "the bee swarm's forced shot skips the game's state";
    EXPECT_FALSE(s.launchBall(true)) << "but not a launcher ball still in flight";
    settle();
    land();
    // With the shot landed and the next ball at rest, the empty count is the only reason left to
    // refuse.
    setCount(0);
    EXPECT_FALSE(s.launchBall(true)) << "nor an empty count";
    EXPECT_EQ(launched.size(), 1u);
}

TEST_F(GameSceneAimTest, WhilePausedNothingMovesAndDuringAScrollPeakOnlyTheTweensRun) {
    // There is no settle() here: the pause has to catch the first bubble while it is still moving.
    auto& s = enter();
    s.setGamePause(true);
    EXPECT_FALSE(GameGlobal::gameTimer->running()) << "the level timer stops with the pause";
    frames(10);
    EXPECT_TRUE(s.hopperToLauncherRunning()) << "the first bubble waits on its way up";
    s.addFireBallToHopper(true, 1);
    frames(10);
    EXPECT_EQ(count(), 20) << "the insertion's steps wait on the stopped level timer";
    s.setGamePause(false);
    // Runs frames until the insertion is done, thirty at the most. If its steps did not finish,
    // the count check after it, 20 + 1, would fail instead of the test hanging.
    for (int i = 0; i < 30 && !s.canFireNow(); ++i) frame();
    EXPECT_EQ(count(), 21);

    // A scroll peak steps the tweens only: the shot's ball does not move meanwhile.
    settle();
    ASSERT_TRUE(s.launchBall());
    Ball* shot = launched.back();
    s.scrollPeakPowerUp();
    const double x = shot->nx, y = shot->ny;
    frames(10);
    EXPECT_EQ(shot->nx, x);
    EXPECT_EQ(shot->ny, y);
    EXPECT_GT(s.inGameContainer()->y(), 0) << "while the field slides";
}

} // namespace

namespace {

// The precision-guide power-up in play: the guide under everything is swapped for the precision
// one, and after an aim off the left wall its dots run along the traced shot, bounce included.
TEST_F(GameSceneAimTest, ThePrecisionGuidePowerUpDrawsTheBouncingPathInPlay) {
    using P = platform::TouchPhase;
    // Set before the event is sent, since the scene makes the new guide through this hook.
    LevelFlowHooks::createGuideMode = [](const std::string& name) { return GuideMode::createGuideMode(name); };
    enter();
    settle();
    GameEvent use(GameEvent::PRECISION_GUIDE);
    scene->dispatchEvent(use);
    auto* guide = dynamic_cast<PrecisionGuideMode*>(scene->guideMode());
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(scene->inGameContainer()->getChildIndex(guide), 0) << "beneath every other in-level object";
    touch(P::Began, 320, 600);
    later(400);
    // At y 600 the gain is 2.1375, so 200 px to the left move the line's end by about 428 px. The
    // two angle checks below make sure that the aim was accepted and leans far enough to meet the
    // wall.
    touch(P::Moved, 120, 600); // a steep aim to the left
    touch(P::Ended, 120, 600);
    ASSERT_LT(scene->aimingLine().angle, 155);
    ASSERT_GT(scene->aimingLine().angle, 120);
    frame();
    ASSERT_GT(guide->numChildren(), 3);
    std::vector<double> xs;
    // Reads the dots in child order, which runs along the path from the launcher. The smallest x
    // is then the dot nearest the bounce, and a larger x at the end shows the way back.
    for (const auto& c : guide->children()) xs.push_back(std::static_pointer_cast<GameObject>(c)->nx);
    const auto wall = std::min_element(xs.begin(), xs.end());
    EXPECT_LT(*wall, 60) << "the path reaches the left wall";
    ASSERT_NE(wall + 1, xs.end()) << "and goes on after it";
    EXPECT_GT(xs.back(), *wall) << "back to the right after the bounce";
    EXPECT_TRUE(launched.empty());
}

} // namespace
