// A social player's won level in the whole game, driven by taps on named children through the
// touch processor: friends' bubbles from the side panel, the send-bonus dialog, the result, the
// rank-and-brag dialog and the next intro, with every name our screens bind present in their menus.
#include <gtest/gtest.h>

#include "app/GameMain.h"
#include "game/managers/GameScoreManager.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "manager/PlayerProManager.h"
#include "scene/GameScene.h"
#include "scene/LevelEntry.h"
#include "ui/LeaderBoardBragMenu.h"
#include "ui/OutroMenu.h"
#include "ui/SendBonusMenu.h"
#include "ui/base/BaseUI.h"
#include "ui/base/ILevelMenu.h"
#include "ui/harness/ScreenHarness.h"

namespace {

using namespace pondaro;

// In the scripted top list below, B stands above the player's 31000 and A beneath it, which puts
// the player second.
const std::string kFriendA = "100000000000002";
const std::string kFriendB = "100000000000003";

// Into level n as the map would; the level scene opens with no menu of its own.
void enterLevel(uitest::ScreenHarness& game, int n) {
    LevelEntry::arm(n);
    // Steps one frame at a time and stops as soon as the scene and the world both exist, after 900
    // frames at most. The assertion that follows reports the level entry's own error if they never
    // came.
    for (int i = 0; i < 900 && !(GameScene::current() && GameGlobal::world); ++i) game.frames(1);
    ASSERT_TRUE(GameScene::current() && GameGlobal::world) << LevelEntry::error();
    game.seconds(2);
    // An intro is left alone; any other menu is closed by changing to the empty name, so it cannot
    // cover the parts a test taps. With no menu open, the null pointer ends the condition before
    // the name is read.
    if (auto* menu = GameScene::current()->curMenu(); menu && menu->uiName() != "introMenu/Intro") {
        GameScene::current()->changeMenu("");
        game.seconds(0.5);
    }
}

// Reduces the recorded changes to their menu ids in order, so a whole sequence of screens can be
// compared in one check.
std::vector<std::string> ids(const std::vector<uitest::MenuChange>& changes) {
    std::vector<std::string> out;
    for (const auto& c : changes) out.push_back(c.menuId);
    return out;
}

// The friends are registered before the level is entered, so the side panel finds them when it is
// built. Each later step taps a child by name, which keeps the test independent of where the
// layout puts it.
TEST(ResultHarnessTest, ASocialWinWithFriendsBubblesRunsEveryScreenAfterTheLevel) {
    uitest::ScreenHarness game;
    ASSERT_EQ(game.startupError(), "");
    game.login();
    GlobalValue::playerProManager->setPlayerSNFriend(
        {{kFriendA, {{"firstName", "Ottilie"}, {"picSquare", "assets/NPC_Image/image_04.png"}}},
         {kFriendB, {{"firstName", "Maximiliano"}, {"picSquare", "assets/NPC_Image/image_05.png"}}}});
    enterLevel(game, 10);
    // The tab is open at level 10 in social mode; the panel shows the two friends waiting.
    ASSERT_TRUE(game.tap("button_tab_left"));
    game.seconds(0.5);
    EXPECT_EQ(BaseUI::partText(game.find("bff01/friend_name_txt").get()), "Ottilie");
    EXPECT_EQ(BaseUI::partText(game.find("bff02/friend_name_txt").get()), "Maximiliano");
    if (const char* dir = std::getenv("PONDARO_RESULT_SHOTS")) game.screenshot(std::string(dir) + "/harness_panel.png");
    ASSERT_TRUE(game.tap("bff01/button_bff_ball"));
    game.seconds(0.5);
    // The order of the used list matters: its first entry becomes slot friend01 in the dialog,
    // which is read further down.
    ASSERT_EQ(GameScene::current()->bffFriends().size(), 1u);
    EXPECT_EQ(GameScene::current()->bffFriends()[0].qid, kFriendA);

    // Answers inside the call with one friend above 31000 and one below: 50000, then the player,
    // then 9000. This gives rank 2 and the text 2nd.
    OutroMenu::topListSource = [](const std::string&, uint32_t, std::function<void(const nlohmann::ordered_json&)> cb) {
        cb({{"errorCode", 0},
            {"records", {{{"qid", kFriendB}, {"value", 50000}}, {{"qid", kFriendA}, {"value", 9000}}}}});
    };
    // Cleared just before the win, so the list checked at the end holds only what opened after the
    // level.
    game.clearMenuChanges();
    GameGlobal::world->scoreManager()->setLevelScore(31000);
    GameScene::current()->showOutro(31000, true);
    // Four seconds cover the splash, which goes by without a check here. Only the recorded list at
    // the end proves that it was shown.
    game.seconds(4);
    ASSERT_EQ(game.currentMenu(), SendBonusMenu::MENU_ID);
    // Nothing in this test sets 3200, so it is what the harness's player already had on record for
    // A. The loaded but unshot bubble adds 0 to it.
    EXPECT_EQ(BaseUI::partText(game.find("friend01/txt01").get()), "+3,200")
        << "the running total, the bubble never shot";
    ASSERT_TRUE(game.tap("button_SendBonusBubbles"));
    game.seconds(1.5);
    ASSERT_EQ(game.currentMenu(), OutroMenu::MENU_ID);
    ASSERT_TRUE(game.tap("button_next"));
    game.seconds(1.5);
    ASSERT_EQ(game.currentMenu(), LeaderBoardBragMenu::MENU_ID);
    EXPECT_EQ(LeaderBoardBragMenu::currentLevelRank, 2);
    EXPECT_EQ(BaseUI::partText(game.find("txt_rank").get()), "2nd");
    ASSERT_TRUE(game.tap("button_continueOnly"));
    game.seconds(1.5);
    EXPECT_EQ(game.currentMenu(), "introMenu/Intro");
    EXPECT_EQ(MenuSession::get().selectLevelObj->name, "LEVEL_11");
    // An exact comparison: a screen that is missing, repeated or out of order fails it.
    EXPECT_EQ(ids(game.menuChanges()),
              (std::vector<std::string>{GameScene::GREAT_JOB_MONKEY_UINAME, SendBonusMenu::MENU_ID, OutroMenu::MENU_ID,
                                        LeaderBoardBragMenu::MENU_ID, "introMenu/Intro"}));
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(game.bindingFaults().empty()) << game.bindingFaults().front();
}

// The back key must not move the selection on: LEVEL_10 stays selected, unlike after Next on a
// win.
TEST(ResultHarnessTest, TheBackKeyOnTheResultReplaysTheLevel) {
    uitest::ScreenHarness game;
    game.login();
    enterLevel(game, 10);
    OutroMenu::VIEW_TYPE = 0;
    game.open(OutroMenu::MENU_ID, GameMain::GAME_SCENE);
    game.seconds(1);
    game.clearMenuChanges();
    game.backKey();
    game.seconds(1);
    EXPECT_EQ(game.currentMenu(), "introMenu/Intro");
    EXPECT_EQ(MenuSession::get().selectLevelObj->name, "LEVEL_10");
    // Asserted first because front() on an empty list is undefined.
    ASSERT_FALSE(game.menuChanges().empty());
    EXPECT_EQ(game.menuChanges().front().menuId, "introMenu/Intro") << "the same level's intro, for a replay";
}

// A guest with no friend's bubble used, so four seconds after the win the result itself is up,
// with no send-bonus dialog in between.
TEST(ResultHarnessTest, AfterTheGamesLastLevelTheRegionMapOpens) {
    uitest::ScreenHarness game;
    game.login("24");
    enterLevel(game, 10);
    GameGlobal::world->scoreManager()->setLevelScore(31000);
    GameScene::current()->showOutro(31000, true);
    game.seconds(4);
    ASSERT_EQ(game.currentMenu(), OutroMenu::MENU_ID);
    // Level 10 is not the last one; the flag makes it count as such. It has to be set before Next
    // is tapped, because that tap decides between the next intro and the region map.
    GlobalValue::playerProManager->setOutOfContent(true); // the win used up the game's content
    game.clearMenuChanges();
    ASSERT_TRUE(game.tap("button_next"));
    game.seconds(1.5);
    ASSERT_FALSE(game.menuChanges().empty());
    EXPECT_EQ(game.menuChanges().front().menuId, "regionNavigation/regionMenu");
    EXPECT_EQ(game.menuChanges().front().sceneName, GameMain::GAME_MENU_SCENE);
}

} // namespace
