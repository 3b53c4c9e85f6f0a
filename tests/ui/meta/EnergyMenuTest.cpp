// The out-of-energy dialog over the intro: offers, refusals into the store and back, the
// countdown and the ask area.
#include "manager/MenuSession.h"
#include "ui/meta/MetaScreensSupport.h"

#include "backends/sdl/SdlPainter.h"
#include "manager/SlotMachineManager.h"
#include "platform/display/Bitmap.h"
#include "platform/display/DisplayKit.h"
#include "platform/display/Image.h"
#include "platform/display/TouchEvent.h"
#include "ui/CashCoinMenu.h"
#include "ui/EnergyMenu.h"
#include "ui/IntroMenu.h"

namespace {

using namespace metatest;

// Plays the out-of-energy dialog as a player meets it: a login with a chosen energy, cash and
// refill start, the intro waiting beneath, then a tap on an offer, the close button or the back
// key. Each test then checks what was spent and gained and which menu is current. Where the player
// lands depends on the static flag IntroMenu::outOfEnergy: while it stands, closing the store
// leads back to this dialog. The login has to come before openFromIntro, which sets the intro's
// flags and opens both menus.
class EnergyMenuTest : public MetaScreensTest {
protected:
    // The intro waiting for energy opens the dialog, as its play button does.
    std::shared_ptr<EnergyMenu> openFromIntro() {
        // Both flags are static and outlive a single intro, so they are set on each call, before
        // the intro is shown.
        IntroMenu::isPopup = true;
        IntroMenu::outOfEnergy = true;
        main().changeMenu("introMenu/Intro");
        settle();
        open(EnergyMenu::MENU_ID);
        auto dialog = menu<EnergyMenu>(EnergyMenu::MENU_ID);
        EXPECT_TRUE(dialog);
        return dialog;
    }
    // Item 1 fills the bar with 15 energy for 9 cash; item 2 adds 3 energy for 2 cash. The result
    // is null when the dialog has no such offer.
    std::shared_ptr<platform::DisplayObject> priceButton(const std::shared_ptr<EnergyMenu>& d, int item) {
        auto offer = d->componentAs<pellix::VffClip>("energyItem_" + std::to_string(item));
        return offer ? offer->getProperty("GetCashCoins_button_green_ani") : nullptr;
    }
};

// Over the intro the dialog covers it whole: the intro's ribbon, its help and its close button
// do not show around the dialog (two ribbons and two close buttons did).
TEST_F(EnergyMenuTest, OverTheIntroOnlyTheDialogsRibbonAndCloseButtonShow) {
    // A refill start of now keeps a refill from falling due during the test; the other tests that
    // need a steady energy count do the same.
    ASSERT_NO_FATAL_FAILURE(login(blobWith({{"energy", 0}, {"refillEnergyStartTime", EnergyManager::nowSeconds()}})));
    auto dialog = openFromIntro();
    ASSERT_TRUE(dialog && shown(dialog));
    auto intro = menu<IntroMenu>("introMenu/Intro");
    ASSERT_TRUE(intro && intro->stage());
    auto frame = [this] {
        root_->displayKit()->renderFrame();
        return platform::Bitmap(platform::SdlPainter::headlessOf(*root_->displayKit())->frame());
    };
    const platform::Bitmap over = frame();
    // Only the intro's visibility differs between the two pictures, so a difference between them
    // comes from the intro showing through.
    intro->setVisible(false);
    const platform::Bitmap alone = frame();
    intro->setVisible(true);
    // Where the intro shows anything, hiding it changes the picture.
    int showing = 0;
    for (int y = 0; y < over.height; ++y)
        for (int x = 0; x < over.width; ++x) {
            const uint32_t a = over.pixel(x, y), b = alone.pixel(x, y);
            int worst = 0;
            // Compares the three low colour bytes and keeps the largest gap; the top byte is left
            // out. For 0x102030 against 0x102050 the gap is 0x20 = 32, which is over 24 and
            // counts, while small blending differences do not.
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
            if (worst > 24) ++showing;
        }
    // One pixel in 500 may differ: a frame of 320 by 480 would allow 307.
    EXPECT_LE(showing, over.width * over.height / 500) << showing << " pixels of the intro show around the dialog";
}

TEST_F(EnergyMenuTest, TheFullBarForNineCashLeavesElevenAndReturnsToTheIntro) {
    ASSERT_NO_FATAL_FAILURE(
        login(blobWith({{"energy", 0}, {"cash", 20}, {"refillEnergyStartTime", EnergyManager::nowSeconds()}})));
    auto dialog = openFromIntro();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->backMenuId(), "introMenu/Intro");
    screenshot("energy_offers");
    ASSERT_NO_FATAL_FAILURE(tap(priceButton(dialog, 1)));
    settle();
    // 20 cash less the price of 9 leaves 11, and the bar goes from 0 to 15. The purchase also
    // clears the waiting flag and stops the countdown.
    EXPECT_EQ(ppm().myCash(), 11);
    EXPECT_EQ(energy().myEnergy(), 15);
    EXPECT_FALSE(IntroMenu::outOfEnergy);
    EXPECT_FALSE(shown(dialog));
    EXPECT_EQ(currentMenu(), "introMenu/Intro");
    EXPECT_FALSE(dialog->countdownRunning());
}

TEST_F(EnergyMenuTest, RefusedOffersOpenTheStoresCashViewWhichComesBackHere) {
    struct Case {
        int energy;
        int cash;
        int item;
        const char* why;
    };
    for (const Case& c : {Case{0, 1, 1, "too little cash for 15"}, Case{0, 1, 2, "too little cash for 3"}}) {
        SCOPED_TRACE(c.why);
        // Rebuilds the fixture by hand so that each case logs in from its own blob, untouched by
        // the case before. The last SetUp is matched by the TearDown the test framework runs
        // itself.
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(login(blobWith(
            {{"energy", c.energy}, {"cash", c.cash}, {"refillEnergyStartTime", EnergyManager::nowSeconds()}})));
        auto dialog = openFromIntro();
        ASSERT_TRUE(dialog);
        ASSERT_NO_FATAL_FAILURE(tap(priceButton(dialog, c.item)));
        settle();
        EXPECT_EQ(ppm().myCash(), c.cash) << "nothing spent";
        EXPECT_EQ(energy().myEnergy(), c.energy) << "nothing added";
        EXPECT_EQ(currentMenu(), CashCoinMenu::MENU_ID);
        EXPECT_EQ(CashCoinMenu::VIEW_TYPE, CashCoinMenu::CASH_VIEW);
        auto store = menu<CashCoinMenu>(CashCoinMenu::MENU_ID);
        ASSERT_TRUE(store);
        // The store remembers this dialog as its way back, so closing it gives the player another
        // chance at the offers.
        EXPECT_EQ(store->backMenuId(), EnergyMenu::MENU_ID);
        ASSERT_NO_FATAL_FAILURE(tap(store->component("button_close")));
        settle();
        EXPECT_EQ(currentMenu(), EnergyMenu::MENU_ID) << "the intro still waits for energy";
        EXPECT_TRUE(shown(dialog));
    }
}

// A friend's gift brought the bar to 3: the full bar would pass 15 and is refused like a
// shortage of cash; the intro no longer waits, so the store closes onto the bare scene.
TEST_F(EnergyMenuTest, AtEnergyThreeTheFullBarIsRefusedIntoTheStore) {
    ASSERT_NO_FATAL_FAILURE(
        login(blobWith({{"energy", 3}, {"cash", 50}, {"refillEnergyStartTime", EnergyManager::nowSeconds()}})));
    auto dialog = openFromIntro();
    ASSERT_TRUE(dialog);
    // 50 cash would cover the price of 9, but 3 + 15 = 18 is over the limit of 15, so the refusal
    // comes from the energy alone.
    ASSERT_NO_FATAL_FAILURE(tap(priceButton(dialog, 1)));
    settle();
    EXPECT_EQ(ppm().myCash(), 50);
    EXPECT_EQ(energy().myEnergy(), 3);
    EXPECT_EQ(currentMenu(), CashCoinMenu::MENU_ID);
    // openFromIntro had set this flag, so it was cleared on the way here without a purchase.
    EXPECT_FALSE(IntroMenu::outOfEnergy) << "3 energy covers a game";
    auto store = menu<CashCoinMenu>(CashCoinMenu::MENU_ID);
    ASSERT_TRUE(store);
    ASSERT_NO_FATAL_FAILURE(tap(store->component("button_close")));
    settle();
    EXPECT_FALSE(shown(store));
    EXPECT_FALSE(shown(dialog));
    EXPECT_FALSE(MenuSession::get().menuMask && MenuSession::get().menuMask->parent()) << "the mask is taken off";
}

TEST_F(EnergyMenuTest, AtEnergyThreeTheSmallOfferStillSells) {
    ASSERT_NO_FATAL_FAILURE(
        login(blobWith({{"energy", 3}, {"cash", 5}, {"refillEnergyStartTime", EnergyManager::nowSeconds()}})));
    auto dialog = openFromIntro();
    ASSERT_TRUE(dialog);
    ASSERT_NO_FATAL_FAILURE(tap(priceButton(dialog, 2)));
    settle();
    // 3 + 3 = 6 stays within 15, so the sale goes through and 5 - 2 = 3 cash remain.
    EXPECT_EQ(energy().myEnergy(), 6);
    EXPECT_EQ(ppm().myCash(), 3);
    EXPECT_EQ(currentMenu(), "introMenu/Intro");
}

TEST_F(EnergyMenuTest, TheCountdownShowsTheTimeToTheNextRefillNeverBelowZero) {
    // 754 seconds are 12 * 60 + 34. A negative rest, as when the refill time has passed, is shown
    // as zero.
    EXPECT_EQ(EnergyMenu::formatTime(754), "00:12:34");
    EXPECT_EQ(EnergyMenu::formatTime(900), "00:15:00");
    EXPECT_EQ(EnergyMenu::formatTime(-40), "00:00:00");
    EXPECT_EQ(EnergyMenu::formatTime(3 * 3600 + 5), "03:00:05");
}

TEST_F(EnergyMenuTest, ARefillDueWithinASecondClosesTheDialogWithoutShowingIt) {
    ASSERT_NO_FATAL_FAILURE(login(blobWith({{"energy", 0}, {"cash", 20}})));
    // The refill period has long passed since this start.
    ppm().setRefillEnergyStartTime(EnergyManager::nowSeconds() - energy().energyRefillPeriod() + 1);
    IntroMenu::isPopup = true;
    main().changeMenu("introMenu/Intro");
    settle();
    // Calls changeMenu directly and steps the frames below itself, so that the slide is watched
    // from its first frame.
    main().changeMenu(EnergyMenu::MENU_ID);
    auto dialog = menu<EnergyMenu>(EnergyMenu::MENU_ID);
    ASSERT_TRUE(dialog);
    bool everInPlace = false;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        // Sampled on every frame, since a dialog that slid in and out again would look the same at
        // the end. An x below 320 counts as having come in.
        everInPlace = everInPlace || (shown(dialog) && dialog->x() < 320);
    }
    EXPECT_FALSE(everInPlace) << "it never slid in";
    EXPECT_FALSE(shown(dialog));
    EXPECT_EQ(currentMenu(), "introMenu/Intro");
}

TEST_F(EnergyMenuTest, TheAskAreaFollowsTheConnectionAndTheFriendsCoolDowns) {
    ASSERT_NO_FATAL_FAILURE(login(blobWith({{"energy", 0}, {"refillEnergyStartTime", EnergyManager::nowSeconds()}})));
    auto dialog = openFromIntro();
    ASSERT_TRUE(dialog);
    // Not connected: only the connect button.
    EXPECT_TRUE(dialog->component("button_bff")->visible());
    EXPECT_FALSE(dialog->component("button_askFriendsForEnergy")->visible());
    EXPECT_FALSE(dialog->component("askEnergyBtnMask")->visible());
    // Connected with nobody to ask: the ask button covered and inert.
    ASSERT_NO_FATAL_FAILURE(tap(dialog->component("button_close")));
    settle();
    // Sets the mode directly instead of logging in to the network. The intro and the dialog are
    // then opened again so that the ask area is laid out for the new mode.
    GlobalValue::snManager->curMode = SNManager::MODE_SN;
    main().changeMenu("introMenu/Intro");
    settle();
    open(EnergyMenu::MENU_ID);
    EXPECT_FALSE(dialog->component("button_bff")->visible());
    EXPECT_TRUE(dialog->component("button_askFriendsForEnergy")->visible());
    // The button stays visible under its mask, so it has to be made untouchable as well.
    EXPECT_FALSE(dialog->component("button_askFriendsForEnergy")->touchable());
    EXPECT_TRUE(dialog->component("askEnergyBtnMask")->visible());
    screenshot("energy_ask_covered");
}

TEST_F(EnergyMenuTest, CloseAndBackKeyReturnToTheIntroAndStopTheCountdown) {
    ASSERT_NO_FATAL_FAILURE(login(blobWith({{"energy", 0}, {"refillEnergyStartTime", EnergyManager::nowSeconds()}})));
    // Both ways out must end alike. The second pass opens the dialog again after the first has
    // closed it, which also shows that the countdown restarts.
    for (bool back : {false, true}) {
        auto dialog = openFromIntro();
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->countdownRunning());
        if (back)
            backKey();
        else
            ASSERT_NO_FATAL_FAILURE(tap(dialog->component("button_close")));
        settle();
        EXPECT_FALSE(shown(dialog));
        EXPECT_EQ(currentMenu(), "introMenu/Intro");
        EXPECT_FALSE(dialog->countdownRunning());
        // Leaving without buying keeps the flag, unlike the purchase of the full bar, which clears
        // it.
        EXPECT_TRUE(IntroMenu::outOfEnergy) << "still waiting";
    }
}

} // namespace
