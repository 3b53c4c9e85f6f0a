// Winning a level in the whole game, headless, with the built content: the great-job splash,
// the result, then the next level's intro; friends' bubbles bring the send-bonus dialog first,
// and beaten friends the rank-and-brag dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/CompositionRoot.h"
#include "app/GameMain.h"
#include "engine/ServerSelection.h"
#include "engine/classes/mobile/runtime/RuntimeManager.h"
#include "engine/models/FriendBubble.h"
#include "game/factory/BallFactory.h"
#include "game/managers/GameScoreManager.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "manager/DeltaManager.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "manager/PlayerProManager.h"
#include "manager/SNManager.h"
#include "platform/MainLoop.h"
#include "platform/Random.h"
#include "platform/ResetList.h"
#include "platform/Storage.h"
#include "platform/display/DisplayKit.h"
#include "platform/display/Touch.h"
#include "scene/GameScene.h"
#include "scene/LevelEntry.h"
#include "ui/BubbleFromFriendsHUD.h"
#include "ui/LeaderBoardBragMenu.h"
#include "ui/OutroMenu.h"
#include "ui/SendBonusMenu.h"
#include "ui/base/ILevelMenu.h"
#include "ui/harness/OfflineGameTest.h"
#include "ui/panel/BubbleFromFriendsItem.h"
#include "ui/panel/BubbleFromFriendsPanel.h"

namespace fs = std::filesystem;
using namespace pondaro;

namespace {

// As a player who skipped the social login on the title screen.
class ResultFlowTest : public uitest::OfflineGameTest {
protected:
    // Every test here drives the fully composed game through this base class, so a wait is a
    // bounded run of the main loop, and a test fails by running out of steps, never by hanging.
    ResultFlowTest() : OfflineGameTest("results") {}
    // Into level n as the map would, past its tutorial board.
    void play(int n) {
        // The wait needs both the scene and the world, because the tests go on to use both without
        // checking them. The tutorial is dealt with here so that no later tap lands on its board.
        LevelEntry::arm(n);
        ASSERT_TRUE(runUntil([] { return GameScene::current() && GameGlobal::world; }, 1200)) << root_->startupError();
        closeTutorial();
    }
    // A friend with an active plain bubble waiting in the player's table.
    void friendWithBubble(const std::string& qid, const std::string& firstName) {
        // The record is used straight after the call, for a friend registered only one line
        // earlier, so passing true must yield a record even when the friend had none. Only an
        // active record counts as a bubble waiting to be used.
        auto& profile = *GlobalValue::playerProManager;
        profile.setPlayerSNFriend({{qid, {{"firstName", firstName}, {"picSquare", "assets/NPC_Image/image_03.png"}}}});
        auto record = profile.getFriendBubble(qid, true);
        record->setType("0");
        record->setScore(4200);
        record->setActive(true);
    }
    // Writes a picture only when PONDARO_RESULT_SHOTS names a directory. Without it the call does
    // nothing, so no check may depend on the images.
    void shot(const std::string& name) {
        if (const char* dir = std::getenv("PONDARO_RESULT_SHOTS"))
            root_->screenshot(std::string(dir) + "/" + name + ".png");
    }
    // Compares the scene as well as the menu, since the maps live in the menu scene and reaching
    // one means the level scene was left.
    bool inMenuScene(const std::string& id) {
        auto& main = GameMain::getInstance();
        return main.currentSceneName() == GameMain::GAME_MENU_SCENE && main.currentMenuID() == id;
    }
    // The level ends won with that score, as its play mode reports it to the scene.
    void win(int score) {
        // The score manager and the scene get the same number, so a screen that reads either one
        // shows the same result. The score is set first, so it is in place when the outro starts.
        GameGlobal::world->scoreManager()->setLevelScore(score);
        GameScene::current()->showOutro(score, true);
    }
    // The first level opens its tutorial board; it closes with a tap.
    void closeTutorial() {
        // A condition that is never true turns runUntil into a fixed wait, giving the board time
        // to open. If no board came up, the tap is skipped and the second wait ends at once, so
        // this also serves levels without a tutorial. The last 60 steps let the level settle
        // before the test acts.
        runUntil([] { return false; }, 90);
        if (menu() == "FTUE/how_to_play") tap(320, 803);
        runUntil([this] { return menu() != "FTUE/how_to_play"; }, 120);
        root_->loop().run(60);
    }
};

// The splash is waited for before the result, so the order is tested too: if the splash were
// skipped, the first wait would time out.
TEST_F(ResultFlowTest, AWinRunsGreatJobThenTheResultThenTheNextIntro) {
    play(1);
    win(30000);
    ASSERT_TRUE(runUntil([this] { return menu() == GameScene::GREAT_JOB_MONKEY_UINAME; }, 600)) << menu();
    ASSERT_TRUE(runUntil([this] { return menu() == OutroMenu::MENU_ID; }, 600)) << menu();
    root_->loop().run(60);
    shot("outro_won");
    // The selection still names the won level while the result is up. It is the tap on Next that
    // moves it on to LEVEL_2, checked below.
    EXPECT_EQ(MenuSession::get().selectLevelObj->name, "LEVEL_1");
    tap(445, 800); // Next
    ASSERT_TRUE(runUntil([this] { return menu() == "introMenu/Intro"; }, 120)) << menu();
    EXPECT_EQ(MenuSession::get().selectLevelObj->name, "LEVEL_2") << "the next level's intro";
    EXPECT_FALSE(GameScene::current()->outroShow());
}

// The one difference from a plain win is a friend's bubble used during play. That alone puts the
// send-bonus dialog in front of the result; a bubble that is merely waiting does not, as the brag
// test below shows.
TEST_F(ResultFlowTest, AWinWithAFriendsBubbleSendsTheBonusBeforeTheResult) {
    play(1);
    friendWithBubble("7", "Zuzana");
    // The bubble takes the first colour the factory has in use, so the test does not depend on
    // which colours level 1 is built with.
    const auto colors = GameGlobal::ballFactory->getBallColorsInUse();
    GameScene::current()->useFriendBubble(colors[0], "7");
    ASSERT_EQ(GameScene::current()->bffFriends().size(), 1u);
    // Taken before the win, since other updates may already be waiting. One used friend must then
    // add exactly one, so the check compares growth and not a fixed length.
    const size_t queued = GlobalValue::deltaManager->queueLength();
    win(30000);
    ASSERT_TRUE(runUntil([this] { return menu() == SendBonusMenu::MENU_ID; }, 600)) << menu();
    root_->loop().run(60);
    shot("send_bonus");
    tap(320, 815); // Send
    ASSERT_TRUE(runUntil([this] { return menu() == OutroMenu::MENU_ID; }, 120)) << menu();
    EXPECT_EQ(GlobalValue::deltaManager->queueLength(), queued + 1) << "the friend's update waits to be delivered";
    root_->loop().run(60);
    // The scene holds its menus as ILevelMenu; view() gives the display object behind it, and the
    // cast reaches the star by its component name.
    auto outro = std::dynamic_pointer_cast<OutroMenu>(GameScene::current()->curMenu()->view());
    ASSERT_TRUE(outro);
    EXPECT_EQ(outro->component("star_big3")->visible(), true);
    tap(445, 800);
    ASSERT_TRUE(runUntil([this] { return menu() == "introMenu/Intro"; }, 120)) << menu();
}

// Both friends have bubbles waiting but neither is used, so the result comes with no send-bonus
// dialog before it, and Next then finds friends who were beaten.
TEST_F(ResultFlowTest, BeatenFriendsBringTheRankAndBragDialogThenTheNextIntro) {
    play(1);
    friendWithBubble("7", "Zuzana");
    friendWithBubble("8", "Bartholomew");
    // The fixture starts as a player without social login, so social mode is switched on by hand
    // for the friends' ranking.
    GlobalValue::snManager->curMode = SNManager::MODE_SN;
    // Stands in for the server's top list and answers at once, inside the call. Id 9 is not
    // registered as a friend, though it has the highest value.
    OutroMenu::topListSource = [](const std::string&, uint32_t, std::function<void(const nlohmann::ordered_json&)> cb) {
        cb({{"errorCode", 0},
            {"records",
             {{{"qid", "9"}, {"value", 99999}}, {{"qid", "7"}, {"value", 12000}}, {{"qid", "8"}, {"value", 800}}}}});
    };
    win(30000);
    ASSERT_TRUE(runUntil([this] { return menu() == OutroMenu::MENU_ID; }, 600)) << menu();
    root_->loop().run(60);
    tap(445, 800);
    ASSERT_TRUE(runUntil([this] { return menu() == LeaderBoardBragMenu::MENU_ID; }, 120)) << menu();
    // With 30000 the player beats 7 (12000) and 8 (800). The 99999 of id 9 is left out because 9
    // is no friend; had it counted, the rank would be 2.
    EXPECT_EQ(LeaderBoardBragMenu::currentLevelRank, 1) << "first among the friends on the board";
    root_->loop().run(90);
    shot("brag");
    tap(455, 761); // Continue
    ASSERT_TRUE(runUntil([this] { return menu() == "introMenu/Intro"; }, 120)) << menu();
    EXPECT_EQ(MenuSession::get().selectLevelObj->name, "LEVEL_2");
}

// The result is opened directly in its lost form, so no level has to be played to a loss. Next
// sits at the same spot as after a win but leads out of the level scene.
TEST_F(ResultFlowTest, ALossLeadsToLevelNavigation) {
    play(1);
    OutroMenu::VIEW_TYPE = 0; // as the declined last offer sets it
    GameMain::getInstance().changeMenu(OutroMenu::MENU_ID, GameMain::GAME_SCENE);
    root_->loop().run(60);
    shot("outro_lost");
    tap(445, 800);
    ASSERT_TRUE(runUntil([this] { return inMenuScene("levelNavigation/LevelNavigation"); }, 600))
        << GameMain::getInstance().currentSceneName() << " " << GameMain::getInstance().currentMenuID();
}

// Level 5 closes its region in the built content. Next therefore opens the region map instead of
// an intro, with LEVEL_6 already selected and the new region flagged for unlocking.
TEST_F(ResultFlowTest, WinningTheLastLevelOfARegionLeadsToTheRegionMap) {
    play(5);
    win(30000);
    ASSERT_TRUE(runUntil([this] { return menu() == OutroMenu::MENU_ID; }, 600)) << menu();
    root_->loop().run(60);
    tap(445, 800);
    ASSERT_TRUE(runUntil([this] { return inMenuScene("regionNavigation/regionMenu"); }, 600))
        << GameMain::getInstance().currentSceneName() << " " << GameMain::getInstance().currentMenuID();
    EXPECT_EQ(MenuSession::get().selectLevelObj->name, "LEVEL_6");
    EXPECT_TRUE(MenuSession::get().unlockNewRegion);
}

TEST_F(ResultFlowTest, TheFriendBubblePanelLoadsAFriendsBubbleWithATap) {
    friendWithBubble("7", "Zuzana");
    GlobalValue::playerProManager->updatePowerupAddFriends(1);
    // The bubbles and runtime values are all set before play(), so they are in place when the
    // level and its panel are built.
    RuntimeManager::instance().initializeWithRuntimes(
        {{"MOBILE_BFF_PU_INFO", {{"bffName1", "Kiki"}, {"bffImage1", "assets/NPC_Image/image_01.png"}}}});
    play(1);
    auto* scene = GameScene::current();
    scene->showHUD_Panel(GameScene::BFF_HUD_UINAME);
    root_->loop().run(60);
    shot("bff_panel");
    auto hud = std::dynamic_pointer_cast<BubbleFromFriendsHUD>(scene->menus().at(GameScene::BFF_HUD_UINAME)->view());
    ASSERT_TRUE(hud && hud->bffPanel());
    // The waiting friend takes the first slot; the next one holds id 1, which this test never
    // registered as a friend.
    ASSERT_EQ(hud->bffPanel()->items()[0]->qid(), "7");
    EXPECT_EQ(hud->bffPanel()->items()[1]->qid(), "1");
    tap(262, 400); // the first slot's bubble
    ASSERT_EQ(scene->bffFriends().size(), 1u);
    EXPECT_EQ(scene->bffFriends()[0].qid, "7");
    // The panel closes with a slide, so its state is read only after the movement has had time to
    // end.
    root_->loop().run(60);
    EXPECT_FALSE(hud->panelShow()) << "the panel slid out";
}

} // namespace
