// Entering and leaving a level: what the scene builds and in which order, the power-ups held
// before the level, and a teardown that leaves nothing of the level behind.
#include "game/scene/SceneTestSupport.h"

#include "game/objects/Launcher.h"
#include "game/objects/LauncherOverlay.h"
#include "game/objects/Monkey.h"
#include "kit/GameTweenManager.h"
#include "platform/display/Juggler.h"
#include "platform/display/TextField.h"
#include "scene/LevelFlowHooks.h"

namespace {

using namespace pondaro;
using scenetest::SceneTest;

// Enters a level and leaves it again, checking the scene and the shared game globals on both
// sides. Entry is examined twice: once for the objects, queue and layer order it builds, and once
// for the power-up stock it takes from the profile. Leaving is checked through the globals, the
// listeners, the tweens and the balls' lifetimes, since anything left there would leak into the
// next level. The last test covers a level that cannot be built, which must still take a frame and
// a dispose.
class GameSceneSetUpTest : public SceneTest {};

// Checks the state straight after entry first, while the first ball is still rising, and then
// again once settle has let it arrive. Moving the settle call up would lose the first half.
TEST_F(GameSceneSetUpTest, EnteringBuildsTheLevelWithItsFirstBubbleRisingIntoTheLauncher) {
    auto& s = enter();
    EXPECT_EQ(GameGlobal::gameScene, &s);
    ASSERT_NE(GameGlobal::world, nullptr);
    EXPECT_EQ(GameGlobal::world->levelName(), "12");
    ASSERT_NE(GameGlobal::tweenManager, nullptr);
    ASSERT_NE(GameGlobal::gameTimer, nullptr);
    EXPECT_NE(GameGlobal::gameRackUndoManager, nullptr);
    const int n = static_cast<int>(s.ballQueue().size());
    EXPECT_EQ(n, count()) << "one queue entry per bubble";
    EXPECT_EQ(queueType(0), "ball");
    EXPECT_EQ(queueType(1), "coconut");

    // The first entry rises from the hopper while the second waits in the hopper.
    EXPECT_TRUE(s.hopperToLauncherRunning());
    EXPECT_EQ(hopperName(), "coconut");
    settle();
    EXPECT_FALSE(s.hopperToLauncherRunning());
    EXPECT_EQ(launcherName(), "ball");
    EXPECT_EQ(s.launcherBall()->ny, GameWorldLevel::LAUNCHER_BALL_Y());
    EXPECT_EQ(s.bubbleCounterTxt()->text(), std::to_string(count()));

    // The play field's layers, bottom to top (the rack group comes with the board).
    auto* c = s.inGameContainer();
    // A higher child index is drawn later and so lies on top, which lets the layer order be tested
    // by comparing numbers.
    auto index = [c](const platform::DisplayObject* o) { return c->getChildIndex(o); };
    std::vector<int> order = {index(s.launcher()),
                              index(s.monkey()),
                              index(s._basketOverlaySprite2.get()),
                              index(s._hummingbirdContainer.get()),
                              index(s.basketEffectSprite.get()),
                              index(s._basketOverlaySprite.get()),
                              index(s.ballIndicatorSprite()),
                              index(s.txtEffectSprite.get()),
                              index(s.launchBallSprite()),
                              index(s.bubbleCounterTxt()),
                              index(s.cloudLayer())};
    // Comparing neighbours is enough to prove the whole order, and other children may lie between
    // them without failing the test.
    for (size_t i = 1; i < order.size(); ++i) EXPECT_LT(order[i - 1], order[i]) << "layer " << i;
    // The resting launcher ball lies between the launcher and its overlay.
    EXPECT_GT(index(s.launcherBall()), index(s.launcher()));
    EXPECT_LT(index(s.launcherBall()), index(s.launcherOverlay()));
    // The scene's own children: background, play field, then the HUD.
    EXPECT_EQ(s.getChildIndex(s.background()), 0);
    EXPECT_EQ(s.getChildIndex(s.inGameContainer()), 1);
    for (const char* hud : {"gameButton/button_HUD", "scoreBar/score_bar_ani", "BubbleFromFriends/hud_bff_bg",
                            "powerUp/ingame_powerup_bg"})
        EXPECT_EQ(s.menus().count(hud), 1u) << hud;
}

// One item of each kind is taken however many are held: with 2 extra bubbles in stock the level
// gets 5 more, not 10, and 1 stays in stock.
TEST_F(GameSceneSetUpTest, PowerUpsHeldBeforeTheLevelAreTakenOnEntry) {
    struct Case {
        int extraBubbles, extendedGuide;
        const char* guide;
    };
    const Case cases[] = {{0, 0, "DefaultGuideMode"}, {1, 0, "DefaultGuideMode"}, {2, 1, "PrecisionGuideMode"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.guide + std::string(" with ") + std::to_string(k.extraBubbles) + " extra bubbles");
        std::vector<std::string> guides;
        // Replaced before the level is entered, because the guide is asked for during entry. The
        // hook records the name and hands back an empty pointer, as only the choice of guide is
        // tested here.
        LevelFlowHooks::createGuideMode = [&guides](const std::string& name) {
            guides.push_back(name);
            return std::shared_ptr<GuideMode>();
        };
        LevelProfile::get().setPowerUpStock(LevelProfile::EXTRA_BUBBLES, k.extraBubbles);
        LevelProfile::get().setPowerUpStock(LevelProfile::EXTENDED_GUIDE, k.extendedGuide);
        enter();
        EXPECT_EQ(count(), 20 + (k.extraBubbles ? 5 : 0)) << "18 shots are 20, plus 5";
        EXPECT_EQ(static_cast<int>(scene->ballQueue().size()), count());
        EXPECT_EQ(GameGlobal::world->extraBubblesUsed, k.extraBubbles > 0);
        EXPECT_EQ(GameGlobal::world->precisionGuideUsed, k.extendedGuide > 0);
        // max keeps the expected stock at 0 for the case that held none, where subtracting would
        // give -1.
        EXPECT_EQ(LevelProfile::get().powerUpStock(LevelProfile::EXTRA_BUBBLES), std::max(0, k.extraBubbles - 1));
        EXPECT_EQ(LevelProfile::get().powerUpStock(LevelProfile::EXTENDED_GUIDE), 0);
        // Comparing the whole list also proves that just one guide was asked for in each level.
        EXPECT_EQ(guides, std::vector<std::string>{k.guide});
        scene->dispose();
        scene.reset();
    }
}

// Three rounds in one process, so that something left over from one level can show up when the
// next is entered.
TEST_F(GameSceneSetUpTest, LeavingTakesEveryPieceOfTheLevelAwayAndTheNextLevelStartsClean) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto& s = enter();
        settle();
        // Leaves the level with a shot under way, so the teardown has to deal with a flying ball
        // as well as the resting ones.
        ASSERT_TRUE(s.launchBall());
        frames(2);
        // Weak pointers watch the balls without keeping them alive; shared ones would make the
        // expiry check below fail by themselves.
        std::vector<std::weak_ptr<Ball>> balls;
        for (const auto& b : s.balls()) balls.push_back(b);
        ASSERT_GE(balls.size(), 2u);
        const std::vector<std::string> own = {platform::DisplayObject::ENTER_FRAME,
                                              GameEvent::MOUSE_FOLLOWER_STATE,
                                              GameEvent::ON_FIRE_START_REQUESTED,
                                              GameEvent::EXTRA_FIRE_SHOT,
                                              GameEvent::SCROLL_PEAK,
                                              GameEvent::RACK_DROPPED,
                                              GameEvent::TURN_COMPLETE};
        // Without this check the one after dispose would prove nothing, since a listener that was
        // not added is absent then too.
        for (const auto& type : own) EXPECT_TRUE(s.hasEventListener(type)) << type;

        std::vector<std::string> seen;
        // With smoke marked as started, dispose has to announce its end. The listener notes
        // whether the world still exists at that moment, because handlers of this event may need
        // it.
        GameGlobal::smokeStarted = true;
        s.addEventListener(GameEvent::ON_SMOKING_ENDED, [&seen](platform::Event&) {
            seen.push_back(GameGlobal::world ? "onSmokingEnded with the world still up" : "onSmokingEnded too late");
        });
        s.dispose();
        GameGlobal::smokeStarted = false;
        // The exact list also requires the event to be sent once, not twice.
        EXPECT_EQ(seen, std::vector<std::string>{"onSmokingEnded with the world still up"});
        for (const auto& type : own)
            EXPECT_FALSE(s.hasEventListener(type)) << type << ": a listener of the level stayed";
        EXPECT_EQ(GameGlobal::gameScene, nullptr);
        EXPECT_EQ(GameGlobal::world, nullptr);
        EXPECT_EQ(GameGlobal::ballRack, nullptr);
        EXPECT_EQ(GameGlobal::tweenManager, nullptr);
        EXPECT_EQ(GameGlobal::gameTimer, nullptr);
        EXPECT_EQ(GameGlobal::gameRackUndoManager, nullptr);
        EXPECT_EQ(GameGlobal::ballFactory, nullptr);
        // A tween left in either list could go on moving objects of a level that is gone.
        EXPECT_EQ(GameTweenManager::activeCount() + GameTweenManager::newCount(), 0u);
        EXPECT_EQ(platform::Juggler::main().size(), 0u);
        EXPECT_EQ(s.launcherBall(), nullptr);
        // The scene itself may still hold balls after dispose, so it is released before their
        // lifetimes are checked. The reference s must not be used from here on.
        scene.reset();
        for (auto& w : balls) EXPECT_TRUE(w.expired()) << "a ball of the level outlived it";
        launched.clear();
    }
}

// Entry stops before a world or a launcher is made, yet the scene object exists and still gets
// frames and a dispose. Both have to cope with those null pointers, and dispose must leave the
// global scene pointer null.
TEST_F(GameSceneSetUpTest, ALevelTheFileDoesNotHaveSendsThePlayerBackWithNothingOfItLeft) {
    auto& s = enter("LEVEL_77");
    EXPECT_EQ(GameGlobal::world, nullptr);
    EXPECT_EQ(s.launcher(), nullptr);
    s.update(); // a frame of a level that never started does nothing
    s.dispose();
    EXPECT_EQ(GameGlobal::gameScene, nullptr);
}

} // namespace
