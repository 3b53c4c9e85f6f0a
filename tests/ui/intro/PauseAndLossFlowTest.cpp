// In a level of the whole game: the pause (its button, the back key, leaving the app, twice in
// one pause, restart, settings, main menu) and the last-chance offer after a loss (countdown,
// close, back key, buying with and without the cash, the poacher's text, leaving the app over
// it with the count held, and no tick once it is disposed).
#include "manager/MenuSession.h"
#include "ui/intro/IntroFixture.h"

#include "game/objects/BallRack.h"
#include "kit/TimerManager.h"
#include "platform/Storage.h"
#include "platform/display/Stage.h"
#include "platform/sdk/SdkEconomyHandler.h"
#include "scene/GameScene.h"
#include "ui/CashCoinItem.h"
#include "ui/CashCoinMenu.h"
#include "ui/DesperateBuyMenu.h"
#include "ui/OutroMenu.h"
#include "ui/PauseMenu.h"

namespace introtest {
namespace {

constexpr int SECOND = 31; // frames of one second at the level's 30 per second, with room

// Every test starts in level 1, already in play and with no menu over it. The helpers work on
// whatever dialog the scene shows at that moment, so a test first waits for the dialog by its id
// and then reads it through pause() or offer().
class PauseAndLossFlowTest : public IntroFixture {
protected:
    void SetUp() override {
        IntroFixture::SetUp();
        // A skip or a failed assertion in the base set-up only returns from that function, so it
        // is asked for here before anything uses the game.
        if (IsSkipped() || HasFatalFailure()) return;
        installPrices(nullptr);
        ASSERT_TRUE(openIntro(1));
        play();
        ASSERT_EQ(menu(), "");
    }
    GameScene& scene() { return *GameScene::current(); }
    std::shared_ptr<PauseMenu> pause() { return shownAs<PauseMenu>(GameScene::PAUSE_MENU_UINAME); }
    std::shared_ptr<DesperateBuyMenu> offer() { return shownAs<DesperateBuyMenu>(GameScene::RUN_OUT_BUBBLES_UINAME); }
    // Gives up after n frames and returns false instead of failing, so callers wrap it in
    // ASSERT_TRUE. The empty id stands for no menu, which is how the tests wait for the level
    // itself to come back.
    bool waitFor(const std::string& id, int n = 120) {
        return runUntil([this, id] { return menu() == id; }, n);
    }
    // The level is lost for that reason, as its play mode reports it.
    void lose(int reason) {
        // The bubble counter goes to zero first, so that the level's state agrees with the loss
        // reported on the next line. The 20 frames at the end stay below one second, so a test
        // that reads the count right after this still finds 10.
        GameGlobal::world->setBubbleCounter(0);
        scene().showOutro(0, false, reason);
        ASSERT_TRUE(waitFor(GameScene::RUN_OUT_BUBBLES_UINAME)) << menu();
        frames(20); // slid up
    }
    std::string count() { return text(offer()->component("txt_money02"), ""); }
    // An empty path reads the part itself, any other path is looked up below it. A part that isn't
    // found gives "<missing>", so a comparison fails with a readable text instead of a null
    // access.
    static std::string text(const std::shared_ptr<platform::DisplayObject>& part, const std::string& path) {
        auto p = path.empty() ? part : ClipPath::find(part.get(), path);
        return p ? BaseUI::partText(p.get()) : "<missing>";
    }
};

TEST_F(PauseAndLossFlowTest, ThePauseButtonSlidesInAndResumeGoesOnWithTheLevel) {
    tap(616, 26); // the HUD's pause button
    ASSERT_TRUE(waitFor(GameScene::PAUSE_MENU_UINAME)) << menu();
    EXPECT_TRUE(scene().gamePause());
    EXPECT_TRUE(PauseMenu::deactiveShow);
    // Has to be read as soon as the menu is reported, while the dialog is still on its way; 30
    // frames later it stands at 0.
    EXPECT_GT(pause()->x(), 100) << "it slides in from the right";
    frames(30);
    EXPECT_NEAR(pause()->x(), 0, 1);
    shot("pause");
    EXPECT_EQ(text(pause()->component("title_txt_levelName"), ""), GlobalValue::locString("$intro_outro_title") + " 1");
    tap(320, 372); // Resume
    ASSERT_TRUE(waitFor("", 60)) << menu();
    EXPECT_FALSE(scene().gamePause());
    EXPECT_FALSE(PauseMenu::deactiveShow);
}

// The first key press reaches the running level and pauses it, the second reaches the dialog and
// resumes. One frame is enough for the dialog to stand at its final place, unlike the way through
// the button.
TEST_F(PauseAndLossFlowTest, TheBackKeyPausesAtOnceAndAgainGoesOn) {
    platform::AppEvents::instance().backKey();
    frames(1);
    ASSERT_EQ(menu(), GameScene::PAUSE_MENU_UINAME);
    EXPECT_TRUE(scene().gamePause());
    EXPECT_NEAR(pause()->x(), 0, 1) << "no slide";
    platform::AppEvents::instance().backKey(); // the pause dialog takes it
    ASSERT_TRUE(waitFor("", 60)) << menu();
    EXPECT_FALSE(scene().gamePause());
    EXPECT_FALSE(PauseMenu::deactiveShow);
}

TEST_F(PauseAndLossFlowTest, LeavingTheAppTwiceInOnePauseOpensItOnce) {
    auto& app = platform::AppEvents::instance();
    app.deactivate();
    frames(1);
    ASSERT_EQ(menu(), GameScene::PAUSE_MENU_UINAME);
    // Kept to compare with the dialog after the second leave: the same object must still be
    // showing.
    auto first = pause();
    app.activate();
    frames(10);
    app.deactivate();
    frames(1);
    app.activate();
    frames(5);
    EXPECT_EQ(menu(), GameScene::PAUSE_MENU_UINAME);
    EXPECT_EQ(pause(), first);
    EXPECT_NEAR(pause()->x(), 0, 1) << "still standing, not slid in again";
    EXPECT_TRUE(scene().gamePause());
    // A single Resume must lead back to the level, however often the app was left during the
    // pause.
    tap(320, 372);
    ASSERT_TRUE(waitFor("", 60)) << menu();
    EXPECT_FALSE(scene().gamePause());
}

TEST_F(PauseAndLossFlowTest, RestartOpensTheIntroWithTheLevelPausedAndItsCloseGoesOn) {
    tap(588, 48);
    ASSERT_TRUE(waitFor(GameScene::PAUSE_MENU_UINAME));
    frames(30);
    tap(320, 472); // Restart
    ASSERT_TRUE(waitFor("introMenu/Intro", 60)) << menu();
    // The two flags part here: the level stays paused under the intro, while deactiveShow is
    // already cleared because the pause dialog is gone. replayGame marks the intro as opened from
    // a running level, and closing it must clear that mark again.
    EXPECT_TRUE(scene().gamePause());
    EXPECT_TRUE(MenuSession::get().replayGame);
    EXPECT_FALSE(PauseMenu::deactiveShow);
    frames(30);
    tap(568, 72); // Close
    ASSERT_TRUE(waitFor("", 60)) << menu();
    EXPECT_FALSE(scene().gamePause()) << "fewer than two plays in the scene: the level goes on";
    EXPECT_FALSE(MenuSession::get().replayGame);
    EXPECT_TRUE(GameScene::current()) << "the same level";
}

TEST_F(PauseAndLossFlowTest, SettingsAndMainMenuLeaveTheLevelPaused) {
    struct Case {
        float y;
        const char* next;
    };
    for (const Case& c : {Case{572, "settingMenu/setting"}, Case{672, "confirmationMenu/Do_you_want"}}) {
        SCOPED_TRACE(c.next);
        // Both cases run in the same level, so the second one finds the first one's screen still
        // open and the level still paused. Menu, pause and flag are put back by hand, so that the
        // next tap meets a running level. In the first round there is no menu and nothing to undo.
        if (menu() != "") {
            GameMain::getInstance().changeMenu("");
            scene().setGamePause(false);
            PauseMenu::deactiveShow = false;
        }
        tap(588, 48);
        ASSERT_TRUE(waitFor(GameScene::PAUSE_MENU_UINAME)) << menu();
        frames(30);
        tap(320, c.y);
        ASSERT_TRUE(waitFor(c.next, 60)) << menu();
        EXPECT_TRUE(scene().gamePause());
    }
}

TEST_F(PauseAndLossFlowTest, ALossCountsDownFromTenToTheResult) {
    lose(GameGlobal::GAME_LOST_REASON_OUT_OF_BUBBLE);
    EXPECT_EQ(text(offer()->component("lose_txt"), ""), GlobalValue::locString("$lose_describe1"));
    EXPECT_EQ(text(offer()->component("button_PowerUps_ani"), "button_PowerUps/button_txt"),
              GlobalValue::locString("$bubbles for"));
    EXPECT_EQ(count(), "10");
    EXPECT_NE(offer()->timerId, -1);
    shot("desperate_buy");
    // With the 20 frames spent in lose() this makes about 51 frames, past the first tick at 30 and
    // short of the second at 60, so the count goes from 10 to 9 and no further.
    frames(SECOND);
    EXPECT_EQ(count(), "9");
    // Set to another value beforehand, so that the 0 found later must have been written by the
    // loss and can't be left over.
    OutroMenu::VIEW_TYPE = 1;
    ASSERT_TRUE(waitFor(GameScene::OUTRO_MENU_UINAME, 10 * SECOND)) << menu();
    EXPECT_EQ(OutroMenu::VIEW_TYPE, 0) << "the lost view";
    EXPECT_TRUE(scene().outroShow()) << "the countdown's way leaves it set";
    // A timerId of -1 means that no countdown is registered any more.
    EXPECT_EQ(offer()->timerId, -1);
    EXPECT_EQ(offer()->count(), DesperateBuyMenu::RUN_OUT_TIMER);
}

TEST_F(PauseAndLossFlowTest, CloseAndTheBackKeyLeadToTheResult) {
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const std::vector<Case> cases = {{"close", [this] { tap(566, 164); }},
                                     {"back key", [] { platform::AppEvents::instance().backKey(); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case ends on the result screen with the level over. Closing the menu and
        // clearing the game-over flag lets the second case lose the same level again.
        if (menu() != "") {
            GameMain::getInstance().changeMenu("");
            GameGlobal::world->setGameOverFlag(false);
        }
        lose(GameGlobal::GAME_LOST_REASON_OUT_OF_BUBBLE);
        // Lets the countdown tick once, so that a running timer is what gets stopped.
        frames(SECOND);
        c.act();
        // Thirty frames are far fewer than the nine counts still left, so the result can only come
        // from the action and not from the countdown. Unlike the countdown's way, this one leaves
        // outroShow cleared.
        ASSERT_TRUE(waitFor(GameScene::OUTRO_MENU_UINAME, 30)) << menu();
        EXPECT_FALSE(scene().outroShow());
        EXPECT_EQ(offer()->timerId, -1) << "the countdown stopped";
    }
}

TEST_F(PauseAndLossFlowTest, BuyingPlaysOnAtAHigherNextPriceAndWithoutCashTheStoreOpens) {
    auto& profile = *GlobalValue::playerProManager;
    lose(GameGlobal::GAME_LOST_REASON_SET_UP_PORCHER);
    EXPECT_EQ(text(offer()->component("button_PowerUps_ani"), "button_PowerUps/button_txt"),
              GlobalValue::locString("$freeFromTrap"));
    shot("desperate_buy_trap");
    // Price and cash are read before the tap because buying changes both: the cash falls by this
    // price and the next offer costs one more.
    const int price = profile.desperateBuyNeedCash();
    const int cash = profile.myCash();
    ASSERT_GE(cash, price);
    EXPECT_EQ(text(offer()->component("button_PowerUps_ani"), "button_PowerUps/txt_money02"), std::to_string(price));
    tap(320, 565); // buy
    EXPECT_EQ(profile.myCash(), cash - price);
    EXPECT_EQ(profile.desperateBuyNeedCash(), price + 1);
    // Both marks of the loss must be gone, or the level could not go on once the offer has slid
    // down.
    EXPECT_FALSE(scene().outroShow());
    EXPECT_FALSE(GameGlobal::world->gameOver());
    ASSERT_TRUE(waitFor("", 30)) << "it slides down and the level goes on: " << menu();

    // Again, now short of cash: the store's cash page, the countdown held.
    ASSERT_TRUE(profile.spendCashIfPossible(profile.myCash(), "test"));
    lose(GameGlobal::GAME_LOST_REASON_OUT_OF_BUBBLE);
    frames(2 * SECOND);
    // After two seconds the count is below 10, so the later comparison tells a held countdown from
    // one that was set back to its start.
    const int held = offer()->count();
    tap(320, 565);
    ASSERT_TRUE(waitFor("cashAndCoinMenu/CashCoins", 30)) << menu();
    EXPECT_EQ(CashCoinMenu::VIEW_TYPE, 2);
    EXPECT_EQ(offer()->timerId, -1);
    frames(2 * SECOND);
    EXPECT_EQ(offer()->count(), held);
    EXPECT_EQ(profile.myCash(), 0);
}

// Out of cash in the level, the store opens; a purchase there is granted and the store given back
// at once, in front of its mask, although the level holds every save back until it ends; the
// purchase stays open with the economy until its grant is on the server.
TEST_F(PauseAndLossFlowTest, APurchaseInTheLevelGivesTheStoreBackAtOnce) {
    auto& profile = *GlobalValue::playerProManager;
    ASSERT_TRUE(profile.spendCashIfPossible(profile.myCash(), "test"));
    lose(GameGlobal::GAME_LOST_REASON_OUT_OF_BUBBLE);
    tap(320, 565);
    ASSERT_TRUE(waitFor(CashCoinMenu::MENU_ID, 30)) << menu();
    frames(SECOND);
    auto store = shownAs<CashCoinMenu>(CashCoinMenu::MENU_ID);
    ASSERT_TRUE(store && store->row(1));
    // Taps the middle of a part's bounds in stage coordinates, so the test doesn't depend on where
    // the store places its rows and buttons. The part must be on the stage, since its bounds are
    // measured against it.
    auto tapOn = [this](const std::shared_ptr<platform::DisplayObject>& o) {
        ASSERT_TRUE(o && o->stage());
        auto b = o->getBounds(o->stage());
        tap(b.x + b.width / 2, b.y + b.height / 2);
        frames(2);
    };
    // Must be set before the tap that starts the purchase. The cash was spent down to 0 above, so
    // the 10 found afterwards is exactly what was granted.
    platform::SdkEconomyHandler::setPurchaseModeOverride("approve");
    // The first cash row of the shipped catalog: 10 cash.
    tapOn(std::dynamic_pointer_cast<pellix::VffClip>(store->row(1)->clip())->getProperty("button_getCashCoins"));
    frames(SECOND);
    EXPECT_EQ(profile.myCash(), 10);
    ASSERT_TRUE(store->parent());
    // Later children are drawn over earlier ones, so the last index, numChildren() - 1, is the
    // frontmost place.
    EXPECT_EQ(store->parent()->getChildIndex(store.get()), int(store->parent()->numChildren()) - 1)
        << "in front of the mask, touchable";
    // Read from storage and not from the running economy, because the record on disk is what shows
    // that the purchase is still open although its cash is already there.
    auto pending =
        platform::Storage::readFile(platform::Storage::storagePath(platform::SdkEconomyHandler::PENDING_FILE));
    ASSERT_TRUE(pending);
    EXPECT_NE(pending->find("transactionIdentifier"), std::string::npos) << "open until the server holds the grant";
    shot("store_after_purchase");
    tapOn(store->component("button_close"));
    // Waits for the store to go and not for the offer to come, so a dead button and a wrong way
    // back fail on different lines.
    EXPECT_TRUE(runUntil([this] { return menu() != CashCoinMenu::MENU_ID; }, 2 * SECOND)) << "the close button works";
    EXPECT_EQ(menu(), GameScene::RUN_OUT_BUBBLES_UINAME) << "back to the offer it came from";
    frames(SECOND);
    shot("store_closed");
}

TEST_F(PauseAndLossFlowTest, LeavingTheAppOverTheOfferHoldsTheCountAndResumeBringsItBack) {
    lose(GameGlobal::GAME_LOST_REASON_OUT_OF_BUBBLE);
    // 93 frames and the 20 of lose() make 113, which holds the ticks at 30, 60 and 90: 10 - 3 = 7.
    frames(3 * SECOND);
    const int before = offer()->count();
    EXPECT_EQ(before, 7);
    auto& app = platform::AppEvents::instance();
    app.deactivate();
    frames(1);
    ASSERT_EQ(menu(), GameScene::PAUSE_MENU_UINAME);
    // The pause remembers which menu it covered, and Resume goes back to that one. The second
    // leave below finds the pause dialog itself showing and must not put its name here, or the
    // offer would not come back. Resume empties the name again.
    EXPECT_EQ(PauseMenu::activeBackMenuName, GameScene::RUN_OUT_BUBBLES_UINAME);
    app.activate();
    frames(3 * SECOND);
    EXPECT_EQ(offer()->count(), before) << "held while paused";
    app.deactivate(); // twice in one pause
    frames(1);
    app.activate();
    EXPECT_EQ(menu(), GameScene::PAUSE_MENU_UINAME);
    tap(320, 372); // Resume
    ASSERT_TRUE(waitFor(GameScene::RUN_OUT_BUBBLES_UINAME, 60)) << menu();
    EXPECT_EQ(text(offer()->component("lose_txt"), ""), GlobalValue::locString("$lose_describe1"))
        << "its loss text stays";
    EXPECT_EQ(count(), std::to_string(before));
    // 36 frames reach past one tick and end before a second one, so the count falls by exactly
    // one, from 7 to 6.
    frames(SECOND + 5);
    EXPECT_EQ(offer()->count(), before - 1) << "counting on";
    EXPECT_TRUE(PauseMenu::activeBackMenuName.empty());
}

TEST_F(PauseAndLossFlowTest, ADisposedOfferTicksNoMore) {
    lose(GameGlobal::GAME_LOST_REASON_OUT_OF_BUBBLE);
    // Holding the dialog and its timer id here lets both be asked after dispose(), whatever
    // dispose() does to its own fields.
    auto dialog = offer();
    const int id = dialog->timerId;
    ASSERT_NE(id, -1);
    // Checked before the disposal too, so that the false below means removed and not never
    // registered.
    EXPECT_TRUE(GlobalValue::timer->hasCallBack(id));
    dialog->dispose();
    EXPECT_FALSE(GlobalValue::timer->hasCallBack(id));
    // Time for two ticks: a callback that was still alive would bring the count down to 8.
    frames(2 * SECOND);
    EXPECT_EQ(dialog->count(), 10);
}

} // namespace
} // namespace introtest
