/*
 * Connects purchases and unlocks to the menus. The purchase type stored beforehand picks the
 * screen that completePurchase reopens, while the region and level readers look up the shared
 * MenuSession afresh on each call. Navigation is skipped when there is no current Navigator, but
 * the completion count and the session flags change all the same.
 */
#include "manager/player/PurchaseScreens.h"

#include "kit/Navigator.h"
#include "manager/MenuSession.h"
#include "manager/PlayerProManager.h"
#include "objects/RegionObject.h"
#include "platform/ScriptValue.h"

namespace pondaro {

void PurchaseScreens::completePurchase() {
    ++purchaseCompletions_;
    auto* main = Navigator::current();
    if (purchaseType_ == PlayerProManager::CASHCOINS_PURCHASE) {
        // Cleared before changeMenu, so the flag is already false when the menu is opened.
        MenuSession::get().cashCoinShowTween = false;
        if (main) main->changeMenu("cashAndCoinMenu/CashCoins");
    } else if (purchaseType_ == PlayerProManager::PROMOTION_PURCHASE) {
        MenuSession::get().promotionShowTween = false;
        if (main) main->changeMenu("newBuyerPromotion/about_02");
    }
}

void PurchaseScreens::refreshMapScreens() {
    auto* main = Navigator::current();
    if (!main || main->currentSceneName() != Navigator::GAME_MENU_SCENE) return;
    // Held in a local string because the same ID is handed back to changeMenu, which reopens the
    // menu already showing.
    const std::string menu = main->currentMenuID();
    if (menu == "regionNavigation/regionMenu" || menu == "levelNavigation/LevelNavigation") main->changeMenu(menu);
}

int PurchaseScreens::selectedRegion() {
    return MenuSession::get().selectRegionObj ? MenuSession::get().selectRegionObj->regionIndex : 0;
}

int PurchaseScreens::selectedLevel() {
    return MenuSession::get().selectLevelObj ? MenuSession::get().selectLevelObj->levelIndex : 0;
}

std::optional<std::string> PurchaseScreens::selectedLevelName() {
    if (!MenuSession::get().selectLevelObj) return std::nullopt;
    return MenuSession::transformLevelName(MenuSession::get().selectLevelObj->name);
}

void PurchaseScreens::showRegionUnlock() { MenuSession::get().unlockNewRegion = true; }

std::string PurchaseScreens::levelName(const std::string& name) { return MenuSession::transformLevelName(name); }

// "LEVEL_12" becomes the text "12", then the number 12; text that is no number becomes NaN, which
// toInt32 turns into 0.
int PurchaseScreens::levelNumber(const std::string& name) {
    return platform::script::toInt32(platform::script::toNumber(levelName(name)));
}

} // namespace pondaro
