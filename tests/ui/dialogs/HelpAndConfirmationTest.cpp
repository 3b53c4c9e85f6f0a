// The help, quit-confirmation, ask-bubbles and great-job screens in the running game: where each
// way of closing leads, the level's pause, and the back key on the dialog stack.
#include <gtest/gtest.h>

#include "app/GameMain.h"
#include "game/world/GameGlobal.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "manager/SNManager.h"
#include "objects/PlayerInfo.h"
#include "pellix/display/ImageLoader.h"
#include "pellix/display/VffClip.h"
#include "platform/display/Bitmap.h"
#include "scene/GameScene.h"
#include "ui/AskBubblesMenu.h"
#include "ui/GreatJobMenu.h"
#include "ui/HelpMenu.h"
#include "ui/PauseMenu.h"
#include "ui/base/DialogUI.h"
#include "ui/harness/ScreenHarness.h"

namespace {

using namespace pondaro;

// False as well when no level is running, so a false result means play is not held, not that a
// level exists.
bool paused() { return GameScene::current() && GameScene::current()->gamePause(); }

std::string lastMenu(const uitest::ScreenHarness& game) {
    return game.menuChanges().empty() ? "<none>" : game.menuChanges().back().menuId;
}

// A part that is absent counts as not shown, so the negative checks hold for both a missing and a
// hidden part.
bool shown(uitest::ScreenHarness& game, const std::string& path) {
    auto part = game.find(path);
    return part && uitest::ScreenHarness::visible(*part);
}

// Opened from the menu scene the help has no level to pause or explain: it shows the power-ups,
// has a close button instead of a continue button, and remembers the menu it came from.
TEST(HelpMenuInGame, FromTheIntroInTheMenuSceneShowsThePowerUpsAndReturnsToTheIntro) {
    uitest::ScreenHarness game;
    game.login();
    game.selectLevel(3);
    game.open("introMenu/Intro");
    game.seconds(1);
    ASSERT_TRUE(game.tap("button_help"));
    game.seconds(1.5);
    ASSERT_EQ(game.currentMenu(), "helpMenu/what");
    auto help = std::dynamic_pointer_cast<HelpMenu>(game.screen("helpMenu/what"));
    ASSERT_TRUE(help);
    EXPECT_EQ(help->backMenu(), "introMenu/Intro");
    EXPECT_TRUE(shown(game, "powerups_panel"));
    EXPECT_FALSE(shown(game, "button_next"));
    EXPECT_FALSE(shown(game, "gameplayDialogPanel"));
    EXPECT_EQ(BaseUI::partText(game.find("title_setting").get()), "POWERUPS HELP");
    // The four buyable power-ups in order: extra bubbles, friends, extended aim, scroll peek.
    const std::vector<std::pair<int, std::string>> items = {
        {4, "+5 EXTRA BUBBLES"}, {1, "+2 FRIEND BUBBLES"}, {3, "EXTENDED AIM"}, {7, "SCROLL PEEK"}};
    // The slots are named from 1, so index 0 is powerup_item1.
    for (size_t i = 0; i < items.size(); ++i) {
        auto item = std::dynamic_pointer_cast<pellix::VffClip>(
            game.find("powerups_panel/powerup_item" + std::to_string(i + 1)));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->currentFrame(), items[i].first);
        // The title part is called powerup_item1_title in all four slots, so it is looked up
        // inside the item; a search of the whole screen could not tell the slots apart.
        EXPECT_EQ(BaseUI::partText(game.find("powerup_item1_title", item.get()).get()), items[i].second);
    }
    // Clears the list so that the last menu seen below can only come from the close.
    game.clearMenuChanges();
    ASSERT_TRUE(game.tap("button_close"));
    game.seconds(1);
    EXPECT_EQ(lastMenu(game), "introMenu/Intro");
}

// Every way out of the help during play: resume only when it closes back to play.
TEST(HelpMenuInGame, DuringPlayItPausesAndEachCloseBackToPlayResumes) {
    struct Case {
        const char* name;
        bool backKey;
    };
    for (const Case& c : {Case{"continue button", false}, Case{"back key", true}}) {
        SCOPED_TRACE(c.name);
        // A harness of its own for each way out, so the second case does not start from a level
        // already paused and resumed.
        uitest::ScreenHarness game;
        game.login();
        game.enterLevel(3);
        game.seconds(1);
        ASSERT_TRUE(game.tap("button_help")) << "the level's help button";
        // Leaves time for the dialog to slide in; its buttons take no touches while it is
        // entering.
        game.seconds(1.5);
        EXPECT_TRUE(paused());
        EXPECT_TRUE(shown(game, "gameplayDialogPanel"));
        EXPECT_TRUE(shown(game, "button_next"));
        // During play the continue button takes the place of the close button, so exactly one of
        // the two is on show.
        EXPECT_FALSE(shown(game, "button_close"));
        EXPECT_EQ(BaseUI::partText(game.find("title_setting").get()), "HOW TO PLAY");
        EXPECT_EQ(BaseUI::partText(game.find("button_next/button_next/txt_ask_friends_for_energy").get()), "Continue");
        game.clearMenuChanges();
        if (c.backKey)
            game.backKey();
        else
            ASSERT_TRUE(game.tap("button_next"));
        game.seconds(1);
        // The empty id means that no menu follows: the level has the screen again and must be
        // running.
        EXPECT_EQ(lastMenu(game), "");
        EXPECT_FALSE(paused());
    }
}

// Pause -> Restart opens the level's intro; its help closes back to that intro, and the level
// stays paused under it (it used to resume behind the intro).
TEST(HelpMenuInGame, BackToAnIntroOverAPausedLevelTheLevelStaysPaused) {
    uitest::ScreenHarness game;
    game.login();
    game.enterLevel(3);
    game.seconds(1);
    ASSERT_TRUE(game.tap("button_pause"));
    game.seconds(1.5);
    // Restart goes through the intro, so from here two things lie over the level: the intro, and
    // then the help opened from it.
    ASSERT_TRUE(game.tap("button_restart"));
    game.seconds(1.5);
    ASSERT_EQ(lastMenu(game), "introMenu/Intro");
    ASSERT_TRUE(game.tap("button_help"));
    game.seconds(1.5);
    ASSERT_EQ(lastMenu(game), "helpMenu/what");
    // The level must be held by the help now and by the intro afterwards. Resuming on the close of
    // the help, as is right during play, would let the level run unseen behind the intro.
    EXPECT_TRUE(paused());
    ASSERT_TRUE(game.tap("button_close"));
    game.seconds(1);
    EXPECT_EQ(lastMenu(game), "introMenu/Intro");
    EXPECT_TRUE(paused()) << "the intro is up: play has not come back";
}

// The paused level stands well dimmed around the pause dialog, whichever way the pause came.
TEST(PauseMenuInGame, ThePausedLevelIsDimmedAroundTheDialog) {
    uitest::ScreenHarness game;
    game.login();
    game.enterLevel(3);
    game.seconds(1);
    // Brightness of a pixel from its red, green and blue parts; alpha is ignored. The weights add
    // up to 1, so white gives 255 and black 0.
    auto light = [](uint32_t argb) {
        return 0.3 * ((argb >> 16) & 0xFF) + 0.59 * ((argb >> 8) & 0xFF) + 0.11 * (argb & 0xFF);
    };
    // Outside the dialog's board: the top row, the side wall, the bottom corner.
    const std::pair<int, int> spots[] = {{51, 67}, {306, 67}, {20, 400}, {600, 880}};
    // Taken once, before the first pause, so both ways of pausing are measured against the same
    // picture of the running level.
    auto before = game.frameBitmap();
    ASSERT_TRUE(before);
    for (const char* way : {"pause button", "back key"}) {
        SCOPED_TRACE(way);
        if (std::string(way) == "pause button")
            ASSERT_TRUE(game.tap("button_pause"));
        else
            game.backKey();
        game.seconds(1.5);
        ASSERT_EQ(lastMenu(game), "pauseMenu/pauseMenu");
        auto after = game.frameBitmap();
        for (auto [x, y] : spots) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            // At most two fifths of the former brightness is left: a white pixel may reach 0.4 *
            // 255 + 2 = 104. The 2 leaves room for rounding where the level was almost black
            // already.
            EXPECT_LE(light(after->pixel(x, y)), 0.4 * light(before->pixel(x, y)) + 2);
        }
        // Goes back to play, because the second way of pausing needs a running level to start
        // from.
        ASSERT_TRUE(game.tap("button_resume"));
        game.seconds(1.5);
        EXPECT_FALSE(paused());
    }
}

TEST(HelpMenuInGame, FromThePowerUpPanelItClosesBackToPlay) {
    uitest::ScreenHarness game;
    game.login();
    game.enterLevel(10);
    game.seconds(1);
    ASSERT_TRUE(game.tap("button_powerups"));
    game.seconds(1);
    // The level has a help button of the same name, so the search is limited to the power-up
    // panel.
    ASSERT_TRUE(game.tap("button_help", game.find("ingame_powerup_bg_ani").get()));
    game.seconds(1.5);
    EXPECT_TRUE(paused());
    // From this panel the help shows the power-ups with a close button, as from the intro, yet it
    // lies over a running level and so must pause it and resume it on closing.
    EXPECT_TRUE(shown(game, "powerups_panel"));
    EXPECT_TRUE(shown(game, "button_close"));
    game.clearMenuChanges();
    ASSERT_TRUE(game.tap("button_close"));
    game.seconds(1);
    EXPECT_EQ(lastMenu(game), "");
    EXPECT_FALSE(paused());
}

// The blocks have a harness each and are independent. Together they cover the three ends of the
// quit question: back to play, back to the menu that lay under the pause, and out of the level.
TEST(ConfirmationMenuInGame, NoReturnsToPlayOrToTheCoveredMenuAndYesLeavesSettlingTheScrollPeek) {
    {
        SCOPED_TRACE("no after the pause button: straight back to play");
        uitest::ScreenHarness game;
        game.login();
        game.enterLevel(3);
        game.seconds(1);
        ASSERT_TRUE(game.tap("button_pause"));
        game.seconds(1.5);
        ASSERT_TRUE(game.tap("button_mainmenu"));
        game.seconds(1.5);
        ASSERT_EQ(game.currentMenu(), "confirmationMenu/Do_you_want");
        EXPECT_EQ(BaseUI::partText(game.find("txt_dialog").get()),
                  "Quit this level? The energy you spent will be lost.");
        game.clearMenuChanges();
        ASSERT_TRUE(game.tap("button_no_ani"));
        game.seconds(1);
        // "No" does not go back to the pause menu from which the question was asked, but straight
        // to the level.
        EXPECT_EQ(lastMenu(game), "");
        EXPECT_FALSE(paused());
        // The flag is static and so outlives this pause menu; left set, it would carry over to the
        // next one.
        EXPECT_FALSE(PauseMenu::deactiveShow);
    }
    {
        SCOPED_TRACE("no after leaving the app over the help: the help comes back without new data");
        uitest::ScreenHarness game;
        game.login();
        game.enterLevel(3);
        game.seconds(1);
        ASSERT_TRUE(game.tap("button_help"));
        game.seconds(1.5);
        // Leaving the app and coming back puts the pause menu over the help that was open, so this
        // time "no" has a covered menu to return to.
        game.deactivate();
        game.activate();
        game.seconds(1.5);
        ASSERT_EQ(game.currentMenu(), "pauseMenu/pauseMenu");
        ASSERT_TRUE(game.tap("button_mainmenu"));
        game.seconds(1.5);
        ASSERT_TRUE(game.tap("button_no_ani"));
        game.seconds(1.5);
        EXPECT_EQ(game.currentMenu(), "helpMenu/what");
        // The help is shown again without data, yet the gameplay panel must be up: it has to keep
        // what it was showing instead of falling back to another panel.
        EXPECT_EQ(game.menuChanges().back().dataText(), "<none>");
        EXPECT_TRUE(shown(game, "gameplayDialogPanel"));
    }
    {
        SCOPED_TRACE("yes with two scroll peeks and none used: one is left, off to the level navigation");
        uitest::ScreenHarness game;
        game.login();
        game.enterLevel(3);
        game.seconds(1);
        // Read before the quit, so the check is on the change and not on a fixed stock: whatever
        // the player had, one less must be left.
        const int before = GlobalValue::playerProManager->playerInfo()->myPowerupScrollPeak();
        ASSERT_TRUE(game.tap("button_pause"));
        game.seconds(1.5);
        ASSERT_TRUE(game.tap("button_mainmenu"));
        game.seconds(1.5);
        ASSERT_TRUE(game.tap("button_yes_ani"));
        game.seconds(3);
        EXPECT_EQ(GlobalValue::playerProManager->playerInfo()->myPowerupScrollPeak(), before - 1);
        bool wentToNavigation = false;
        // Looks through the whole list, since other menu changes may come before or after this
        // one. Menu and scene must match in the same entry.
        for (const auto& ch : game.menuChanges())
            wentToNavigation |= ch.menuId == "levelNavigation/LevelNavigation" && ch.sceneName == "gameMenu";
        EXPECT_TRUE(wentToNavigation);
    }
}

// The second dialog is opened over the first and both stay on the stage, so one key press must
// close the upper one and make the lower one the top again.
TEST(DialogStackInGame, TheBackKeyClosesOnlyTheDialogOnTopOfTheIntro) {
    uitest::ScreenHarness game;
    game.login();
    game.selectLevel(3);
    game.open("introMenu/Intro");
    game.seconds(1);
    auto intro = std::dynamic_pointer_cast<DialogUI>(game.screen("introMenu/Intro"));
    ASSERT_TRUE(intro);
    game.open("bubbleFromFriends/bubblesFromFriends");
    game.seconds(1);
    auto ask = std::dynamic_pointer_cast<DialogUI>(game.screen("bubbleFromFriends/bubblesFromFriends"));
    ASSERT_TRUE(ask);
    EXPECT_EQ(DialogUI::topDialog(), ask.get());
    game.clearMenuChanges();
    game.backKey();
    game.seconds(1);
    // stage() is null once a dialog has been taken off, while the local pointer still keeps it
    // alive for the check.
    EXPECT_FALSE(ask->stage()) << "the top dialog slid out";
    EXPECT_TRUE(intro->stage()) << "the intro below stays";
    EXPECT_EQ(lastMenu(game), "introMenu/Intro") << "the ask-bubbles dialog returns to where it was opened";
    EXPECT_EQ(DialogUI::topDialog(), intro.get());
}

// The ask-bubbles dialog lists the player's friends who play, with the pictures of their own
// records (the ones every friend screen shows), and says plainly when there is nobody to ask.
TEST(AskBubblesMenuInGame, ListsThePlayersFriendsWithTheirPicturesOrSaysThereAreNone) {
    uitest::ScreenHarness game;
    game.login();
    auto& profile = *GlobalValue::playerProManager;
    // Friends are keyed by id. One has a picture and the other an empty path, to cover both kinds
    // of portrait slot.
    profile.setPlayerSNFriend(
        {{"100000000000002", {{"firstName", "Ann"}, {"picSquare", "assets/Portraits/portrait_02.png"}}},
         {"100000000000003", {{"firstName", "Bartholomew"}, {"picSquare", ""}}}});
    game.open("bubbleFromFriends/bubblesFromFriends");
    game.seconds(1);
    auto ask = std::dynamic_pointer_cast<AskBubblesMenu>(game.screen("bubbleFromFriends/bubblesFromFriends"));
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->listed()[0], "100000000000002");
    EXPECT_EQ(ask->listed()[1], "100000000000003");
    // The list has a fixed number of slots; those beyond the two friends hold an empty id, which
    // goes with the hidden friend03 and select03.
    for (size_t i = 2; i < AskBubblesMenu::SLOT_NUM; ++i) EXPECT_EQ(ask->listed()[i], "") << i;
    EXPECT_EQ(BaseUI::partText(game.find("friend01/friend_name_txt").get()), "Ann");
    EXPECT_EQ(BaseUI::partText(game.find("friend02/friend_name_txt").get()), "Bartholomew");
    EXPECT_TRUE(shown(game, "friend02"));
    EXPECT_FALSE(shown(game, "friend03")) << "no placeholder friends";
    EXPECT_FALSE(shown(game, "select03"));
    EXPECT_FALSE(shown(game, "none_txt"));
    ASSERT_TRUE(ask->loader(0));
    // The picture path comes unchanged from the friend's record, and loaded() shows that the file
    // was really read.
    EXPECT_EQ(ask->loader(0)->url(), "assets/Portraits/portrait_02.png");
    EXPECT_TRUE(ask->loader(0)->loaded());
    // No loader at all and a hidden loader are both accepted as an empty frame.
    EXPECT_FALSE(ask->loader(1) && ask->loader(1)->visible()) << "Bartholomew has no picture: the empty frame";

    struct Case {
        const char* mode;
        const char* says;
    };
    // With nobody to list, the text depends on the current mode: one asks the player to connect,
    // the other says there are none.
    for (const Case& c : {Case{"1", "$askBubbles_none"}, Case{"24", "$askBubbles_connect"}}) {
        SCOPED_TRACE(c.mode);
        // Removes the friends set above, so that both modes meet an empty list.
        profile.playerInfo()->inGameFriends = nlohmann::ordered_json::object();
        GlobalValue::snManager->curMode = c.mode;
        // Refills the open dialog in place. The slots used before must be hidden again, not left
        // with the old names.
        ask->setData(std::any());
        EXPECT_FALSE(shown(game, "friend01"));
        EXPECT_FALSE(shown(game, "select01"));
        EXPECT_TRUE(shown(game, "none_txt"));
        EXPECT_EQ(BaseUI::partText(game.find("none_txt").get()), GlobalValue::locString(c.says));
    }
}

TEST(GreatJobMenuInGame, TheMonkeyRisesThenTheTextAndForThreeStarsTheSparkles) {
    uitest::ScreenHarness game;
    game.login();
    game.enterLevel(3);
    game.seconds(1);
    // Both star counts run in the same game, so the second splash must start again from its hidden
    // state after the first has played to its end.
    for (int stars : {1, 3}) {
        SCOPED_TRACE(stars);
        // The star count goes in as the menu's data and picks the frame of the monkey clip: 1 star
        // is frame 1, 3 stars frame 3.
        game.open("greatJob/greatJob_monkey", "", stars);
        auto splash = std::dynamic_pointer_cast<GreatJobMenu>(game.screen("greatJob/greatJob_monkey"));
        ASSERT_TRUE(splash);
        auto monkey = std::dynamic_pointer_cast<pellix::VffClip>(splash->component("win_monkey"));
        ASSERT_TRUE(monkey);
        EXPECT_EQ(monkey->currentFrame(), stars);
        EXPECT_FALSE(shown(game, "greatJob_text"));
        EXPECT_FALSE(shown(game, "stars"));
        EXPECT_FALSE(splash->component("win_star")->stage()) << "the star picture waits for the monkey";
        game.seconds(0.25);
        // y grows downwards, so a positive value is below the resting place: at 0.25 s the monkey
        // is still on its way up.
        EXPECT_GT(monkey->y(), 0);
        EXPECT_FALSE(shown(game, "stars"));
        game.seconds(0.5);
        // 0.75 s after opening. The text and the star picture come with the arrival at y = 0,
        // whatever the count.
        EXPECT_TRUE(splash->arrived());
        EXPECT_FLOAT_EQ(monkey->y(), 0);
        EXPECT_TRUE(shown(game, "greatJob_text"));
        EXPECT_EQ(BaseUI::partText(game.find("greatJob_text/txt_great_job").get()), "Great Job!");
        // The sparkles are for three stars alone: with 1 they must stay hidden even after the
        // arrival.
        EXPECT_EQ(shown(game, "stars"), stars == 3);
        EXPECT_TRUE(splash->component("win_star")->stage());
    }
}

} // namespace
