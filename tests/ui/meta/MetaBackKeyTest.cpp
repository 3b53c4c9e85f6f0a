// The back key on each meta screen opened over the region map: the screen slides out and the
// map is the menu again.
#include "ui/meta/MetaScreensSupport.h"

#include "ui/CashCoinMenu.h"
#include "ui/EnergyMenu.h"
#include "ui/OutCashAndCoinsMenu.h"
#include "ui/PayoutTableMenu.h"
#include "ui/SettingMenu.h"
#include "ui/SlotMachineScreen.h"

namespace {

using namespace metatest;

class MetaBackKeyTest : public MetaScreensTest {};

TEST_F(MetaBackKeyTest, EveryMetaScreenLeavesOnTheBackKey) {
    ASSERT_NO_FATAL_FAILURE(login(blobWith({{"energy", 0}, {"refillEnergyStartTime", EnergyManager::nowSeconds()}})));
    main().changeMenu("regionNavigation/regionMenu");
    settle();
    CashCoinMenu::VIEW_TYPE = CashCoinMenu::CASH_VIEW;
    OutCashAndCoinsMenu::viewType = 1;
    for (const std::string& id : {CashCoinMenu::MENU_ID, SettingMenu::MENU_ID, SlotMachineScreen::MENU_ID,
                                  OutCashAndCoinsMenu::MENU_ID, EnergyMenu::MENU_ID, PayoutTableMenu::MENU_ID}) {
        SCOPED_TRACE(id);
        open(id);
        auto screen = menuScene()->menu(id);
        ASSERT_TRUE(screen && shown(screen));
        backKey();
        settle();
        EXPECT_FALSE(shown(screen));
        if (id != PayoutTableMenu::MENU_ID && id != OutCashAndCoinsMenu::MENU_ID) {
            EXPECT_EQ(currentMenu(), "regionNavigation/regionMenu");
        }
        // What the out-of-currency and payout dialogs leave behind: the map, once asked for.
        main().changeMenu("regionNavigation/regionMenu");
        settle();
    }
}

} // namespace

namespace {

// The state bar over the map opens the store on its cash or coin view, the settings and the
// slot machine with its own buttons; each comes back to the map.
TEST_F(MetaBackKeyTest, TheStateBarsButtonsOpenTheMetaScreensAndTheyReturnToTheMap) {
    // Far enough for the slot machine's button to unlock.
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (int i = 0; i < 10; ++i) levels.push_back({{"isLocked", false}, {"highScore", 1000}, {"stars", 2}});
    ASSERT_NO_FATAL_FAILURE(login(blobWith({{"levelsInfo", levels}, {"lastSlotTime", EnergyManager::nowSeconds()}})));
    main().changeMenu("regionNavigation/regionMenu");
    settle();
    // The map's own openings (a promotion) are closed first.
    for (int i = 0; i < 4 && currentMenu() != "regionNavigation/regionMenu"; ++i) {
        backKey();
        settle();
    }
    ASSERT_EQ(currentMenu(), "regionNavigation/regionMenu");
    auto bar = menuScene()->menu("stateMenu/stateUI");
    ASSERT_TRUE(bar && shown(bar));
    struct Case {
        const char* button;
        std::string opens;
        unsigned view;
    };
    for (const Case& c : {Case{"button_addCash", CashCoinMenu::MENU_ID, CashCoinMenu::CASH_VIEW},
                          Case{"button_addCoin", CashCoinMenu::MENU_ID, CashCoinMenu::COIN_VIEW},
                          Case{"button_option", SettingMenu::MENU_ID, 0},
                          Case{"button_SlotMachine_small", SlotMachineScreen::MENU_ID, 0}}) {
        SCOPED_TRACE(c.button);
        ASSERT_NO_FATAL_FAILURE(tap(bar->component(c.button)));
        settle();
        EXPECT_EQ(currentMenu(), c.opens);
        if (c.view) {
            EXPECT_EQ(CashCoinMenu::VIEW_TYPE, c.view);
        }
        auto screen = menuScene()->menu(c.opens);
        ASSERT_TRUE(screen && shown(screen));
        ASSERT_NO_FATAL_FAILURE(tap(std::dynamic_pointer_cast<BaseUI>(screen)->component("button_close")));
        settle();
        EXPECT_FALSE(shown(screen));
        EXPECT_EQ(currentMenu(), "regionNavigation/regionMenu");
    }
}

} // namespace
