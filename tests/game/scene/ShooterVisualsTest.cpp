// The shooter's visuals: the launcher's turn and the monkey's frame for each aim, the kick of a
// launch, the shocked monkey's three plays, and the scene moving the shooter about.
#include "game/scene/SceneTestSupport.h"

#include <cmath>
#include <filesystem>
#include <numbers>

#include "game/gamemode/GuideMode.h"
#include "game/objects/Launcher.h"
#include "game/objects/LauncherOverlay.h"
#include "game/objects/Monkey.h"
#include "game/objects/MonkeyShocked.h"
#include "pellix/resource/AnimationResource.h"
#include "platform/display/Sprite.h"
#include "scene/LevelFlowHooks.h"

namespace {

using namespace pondaro;
using scenetest::SceneTest;

// Checks where the shooter's parts stand and how they turn, first on a bare launcher, overlay and
// monkey, then inside a whole level scene. A bare part is given an aim and shows it after its
// rendering() or update() call. In the scene tests enter() builds the level and frames() moves the
// virtual clock about 1/30 s at a time, so positions can be checked in the middle of a movement as
// well as at its end. Services and hooks are put in place before enter(), because the scene is
// created there.
TEST(ShooterVisualsTest, TheLauncherTurnsInStepsAndTheMonkeyFollowsTheAim) {
    struct Case {
        double angle;
        double turnDegrees;
        int monkeyFrame;
    };
    // Turns are whole steps of 2.25 degrees, positive for aims below 90, and the monkey's frame is
    // 29 plus the number of steps. An aim of 60 turns 27 degrees, which is 12 steps and frame 41;
    // 120 turns -29.25, which is -13 steps and frame 16. The pairs 25 and 26, and 88 and 89.9,
    // show different aims falling in the same step.
    const Case cases[] = {
        {25, 60.75, 56}, {26, 60.75, 56}, {60, 27, 41},   {88, 0, 29},       {89.9, 0, 29},
        {90, 0, 29},     {91, -2.25, 28}, {87, 2.25, 30}, {120, -29.25, 16}, {154, -63, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.angle);
        Launcher launcher;
        LauncherOverlay overlay;
        Monkey monkey;
        // The untouched monkey stands on frame 30, one away from the 29 that an aim of 90 gives.
        EXPECT_EQ(monkey.frame(), 30) << "before the first aim";
        launcher.setAimingLineAngle(k.angle);
        overlay.setAimingLineAngle(k.angle);
        monkey.setAimingLineAngle(k.angle);
        launcher.rendering();
        overlay.rendering();
        monkey.update(0);
        // rotation() is in radians, while the table is in degrees.
        EXPECT_NEAR(launcher.rotation() * 180 / std::numbers::pi, k.turnDegrees, 1e-4);
        EXPECT_FLOAT_EQ(overlay.rotation(), launcher.rotation());
        EXPECT_EQ(monkey.frame(), k.monkeyFrame);
    }
}

class ShooterSceneTest : public SceneTest {};

TEST_F(ShooterSceneTest, ALaunchKicksTheLauncherAndASecondKickSnapsItBackFirst) {
    auto& s = enter();
    settle();
    auto* base = s.launcher()->basePiece();
    auto* overlay = s.launcherOverlay()->overlayPiece();
    ASSERT_TRUE(s.launchBall());
    frames(2); // 2/30 s into the 0.08 s dip
    EXPECT_GT(base->y(), 5);
    EXPECT_FLOAT_EQ(overlay->y(), base->y());
    // Eight frames since the launch are about 0.27 s, well past the 0.16 s of the whole kick.
    frames(6);
    EXPECT_FLOAT_EQ(base->y(), 0) << "down 15 px and back in 0.16 s";

    // Two bonus launches 0.1 s apart: the second snaps the base to rest and dips it again.
    settle();
    GameWorldLevel::SCALE_DELTA = 36; // the bonus modes' speeds
    GameWorldLevel::MIGRATE_DELTA = 108;
    ASSERT_NE(s.launchBonusBall(), nullptr);
    // Three frames are about 0.1 s, so the base is already on its way back but not yet at rest
    // when the next launch comes.
    frames(3);
    const float mid = base->y();
    EXPECT_GT(mid, 0);
    ASSERT_NE(s.launchBonusBall(), nullptr);
    // Read before any frame runs, so the reset is done by the launch call itself and not by a
    // later update.
    EXPECT_FLOAT_EQ(base->y(), 0) << "the kick still running ended at rest";
    frame();
    frame();
    EXPECT_GT(base->y(), 0);
    // One ordinary launch and two bonus launches: both kinds are counted.
    EXPECT_EQ(s.launcher()->launchCount(), 3);
}

// The built pictures of the shocked monkey: without them there are no plays to count.
struct ShockedArt : scenetest::SceneServices {
    std::shared_ptr<pellix::AnimationResource> pack;
    std::shared_ptr<pellix::AnimationResource> animationResource(const std::string& id) override {
        // Only this one pack is served; any other id gets null.
        return id == "BallAnimation2" ? pack : nullptr;
    }
};

TEST_F(ShooterSceneTest, ACloudStrikeShocksTheMonkeyThreeTimesThenBringsItBack) {
    const std::filesystem::path ani = std::filesystem::path(PONDARO_BINARY_DIR) / "assets/InGame/BallAnimation2.ani";
    if (!std::filesystem::exists(ani)) GTEST_SKIP() << "the built pictures are not there yet";
    auto art = std::make_shared<ShockedArt>();
    // SetUp stored the level and hopper records in the first services object, so they are copied
    // over for enter() to find its level.
    art->resources = services->resources;
    art->pack = std::make_shared<pellix::AnimationResource>("assets/InGame/BallAnimation2.ani");
    std::string err;
    ASSERT_TRUE(art->pack->loadFromBytes("BallAnimation2.ani", gametest::readFile(ani.string()), &err)) << err;
    // The fixture's own pointer is changed too, so that its helpers look at the object the scene
    // uses.
    services = art;
    LevelServices::set(services);
    auto& s = enter();
    s.setPosition(0, 12); // a screen shake under way
    EXPECT_EQ(s.monkey()->y(), GameWorldLevel::MONKEY_Y() + 12);
    EXPECT_EQ(s.launcher()->y(), GameWorldLevel::MONKEY_Y() + 12);
    EXPECT_EQ(s.background()->y(), -2);

    s.initMonkeyShocked();
    MonkeyShocked* shocked = s.monkeyShocked();
    ASSERT_NE(shocked, nullptr);
    EXPECT_TRUE(s.monkeyShockedEnabled());
    EXPECT_EQ(shocked->parent(), s.inGameContainer());
    // The shocked monkey takes over the monkey's present height, including the 12 px of the shake.
    EXPECT_EQ(shocked->y(), s.monkey()->y());
    s.moveMonkeyOnScreen(false);
    EXPECT_EQ(s.monkey()->x(), 740);
    EXPECT_EQ(s.monkey()->y(), 1236);
    // A second strike while it plays neither restarts nor moves it.
    const float shockedY = shocked->y();
    // The end of each play is signalled by hand, so the count does not depend on the animation's
    // length. After the first one curTimes is 2, and a restart by the second strike would show as
    // a changed count.
    shocked->onAnimComplete();
    s.initMonkeyShocked();
    EXPECT_EQ(shocked->curTimes(), 2);
    EXPECT_EQ(shocked->y(), shockedY);
    shocked->onAnimComplete();
    EXPECT_TRUE(s.monkeyShockedEnabled());
    shocked->onAnimComplete();
    EXPECT_FALSE(s.monkeyShockedEnabled()) << "three plays";
    s.finishMonkeyShocked();
    EXPECT_EQ(s.monkey()->x(), 320);
    // The scene is still shifted by 12, yet the monkey returns to the plain MONKEY_Y and not to
    // the shaken height it had when the strike came.
    EXPECT_EQ(s.monkey()->y(), GameWorldLevel::MONKEY_Y()) << "back in place even after the shake";
    // The shocked monkey now goes to the y of 1236 where the ordinary one waited meanwhile.
    EXPECT_EQ(shocked->y(), 1236);
}

TEST_F(ShooterSceneTest, AtTheEndTheShooterSlidesDownAndHides) {
    // Set before enter(), so that the hook is there when the scene is created and the guide can be
    // checked below.
    LevelFlowHooks::createGuideMode = [](const std::string& name) { return GuideMode::createGuideMode(name); };
    auto& s = enter();
    settle();
    ASSERT_NE(s.guideMode(), nullptr);
    s.hideMonkeyLauncher();
    EXPECT_FALSE(s.guideMode()->visible()) << "the guide goes at once";
    // Six frames are about 0.2 s, half of the 0.4 s slide: the monkey has moved down but must
    // still be seen.
    frames(6);
    EXPECT_GT(s.monkey()->y(), GameWorldLevel::MONKEY_Y());
    EXPECT_TRUE(s.monkey()->visible());
    // Sixteen frames in all, about 0.53 s, leave the slide finished.
    frames(10); // 0.4 s
    EXPECT_FLOAT_EQ(s.monkey()->y(), 960);
    EXPECT_FLOAT_EQ(s.launcher()->y(), 960);
    EXPECT_FLOAT_EQ(s.launcherOverlay()->y(), 960);
    // The three parts are hidden only once they have arrived at 960, unlike the guide, which is
    // hidden within the call.
    EXPECT_FALSE(s.monkey()->visible());
    EXPECT_FALSE(s.launcher()->visible());
    EXPECT_FALSE(s.launcherOverlay()->visible());
}

} // namespace
