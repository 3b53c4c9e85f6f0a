/*
 * Checks that the start-up's install step fills the slots through which scene and meta game reach
 * the level flow. The first test looks up menus and classes, then takes a small tutorial from
 * start to end through the hooks. The second starts a level and reads it back through the running
 * level, then lets slow frames set the global flag word. Both call install before anything else,
 * since the slots are what they examine.
 */
#include "game/flow/FlowTestSupport.h"

#include "platform/Xml.h"

#include "app/LevelFlowWiring.h"
#include "game/gamemode/DefaultGuideMode.h"
#include "game/managers/FTUEManager.h"
#include "manager/GamePerformanceManager.h"
#include "manager/GlobalValue.h"
#include "manager/RunningLevel.h"
#include "scene/LevelFlowHooks.h"
#include "ui/BallFireHUD.h"
#include "ui/PowerUpHUD.h"
#include "ui/base/LevelMenuRegistry.h"
#include "ui/base/MenuClassTable.h"

namespace {

using namespace pondaro;
using flowtest::FlowTest;

// What the start-up puts in the level scene's slots reaches the level flow.
TEST_F(FlowTest, TheStartUpWiresTheLevelFlowIntoTheScene) {
    LevelFlowWiring::install();
    for (const char* id : {"gameButton/button_HUD", "scoreBar/score_bar_ani", "BubbleFromFriends/hud_bff_bg",
                           "powerUp/ingame_powerup_bg", "ballFire/ball_popup_bg"})
        EXPECT_TRUE(LevelMenuRegistry::has(id)) << id;
    // Being registered says nothing about the type behind an id, so the cast checks it: a creator
    // that gives another class, or nothing, yields null and fails.
    EXPECT_TRUE(
        std::dynamic_pointer_cast<BallFireHUD>(LevelMenuRegistry::create("ballFire/ball_popup_bg", "inGameMenu_vff")));
    EXPECT_TRUE(MenuClassTable::hasClass("FTUE/how_to_play"));
    EXPECT_TRUE(std::dynamic_pointer_cast<DefaultGuideMode>(LevelFlowHooks::createGuideMode("DefaultGuideMode")));

    FTUEManager::s_script = platform::XmlDocument::parse(
        "<FTUES><LEVEL><Name>4</Name><FTUE><Type>Board</Type><Dismiss>InteractiveAiming</Dismiss>"
        "<AppearTime>0.1</AppearTime><ShowTime>0.2</ShowTime></FTUE></LEVEL></FTUES>",
        "FTUE.xml");
    auto layer = LevelFlowHooks::startTutorial("4");
    ASSERT_TRUE(layer);
    ASSERT_TRUE(GameGlobal::ftue);
    // The entry appears at 0.1 s, so a dismissal at time zero finds nothing to dismiss. After 0.2
    // s it is on the layer, and the same call succeeds.
    EXPECT_FALSE(LevelFlowHooks::dismissTutorial("InteractiveAiming"));
    seconds(0.2);
    EXPECT_EQ(layer->numChildren(), 1);
    EXPECT_TRUE(LevelFlowHooks::dismissTutorial("InteractiveAiming"));
    LevelFlowHooks::endTutorial();
    EXPECT_FALSE(GameGlobal::ftue);
    // One second is well past the entry's 0.1 s and 0.2 s times, so a step still scheduled would
    // have shown itself on the layer.
    seconds(1);
    EXPECT_EQ(layer->numChildren(), 0) << "nothing of the tutorial runs after its end";

    hooks->maxLevel = 8;
    auto pu =
        std::dynamic_pointer_cast<PowerUpHUD>(LevelMenuRegistry::create("powerUp/ingame_powerup_bg", "inGameMenu_vff"));
    ASSERT_TRUE(pu);
    EXPECT_FALSE(LevelFlowHooks::panelShown(*pu));
}

// The meta game sees the running level and sets its flag word only through what the start-up joins.
TEST_F(FlowTest, TheStartUpLetsTheMetaGameReadTheRunningLevelAndSetItsFlags) {
    LevelFlowWiring::install();
    EXPECT_FALSE(RunningLevel::get().running());
    EXPECT_EQ(RunningLevel::get().levelName(), "");
    EXPECT_EQ(RunningLevel::get().rackHoles(), 0);
    start(12);
    const auto& level = RunningLevel::get();
    EXPECT_TRUE(level.running());
    EXPECT_EQ(level.levelName(), "5");
    EXPECT_EQ(level.bubbleCounter(), 12);
    // The reference was taken before this change, so the next check shows that the counter is read
    // from the world at each call.
    world->setBubbleCounter(0);
    EXPECT_EQ(level.bubbleCounter(), 0);

    // Slow frames at 60 per second: the lowest performance level's flag word reaches the level.
    GlobalValue::defConEnabled = true;
    auto& perf = GamePerformanceManager::instance();
    perf.setFrameRateMethod(GamePerformanceManager::FRAME_RATE_FIXED_60);
    // Each frame takes 40 ms, against about 16.7 ms at 60 per second; twenty of them make 800 ms
    // of steady slowness.
    for (int i = 0; i < 20; ++i) {
        perf.frameStart();
        clock().advance(40);
        perf.frameEnd();
    }
    EXPECT_EQ(GameGlobal::gameFlags, GamePerformanceManager::flagsFor(3));
}

} // namespace
