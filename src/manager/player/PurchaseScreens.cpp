#include "manager/player/PurchaseScreens.h"

#include "app/GameMain.h"
#include "manager/PlayerProManager.h"
#include "objects/RegionObject.h"
#include "platform/ScriptValue.h"
#include "scene/CommonScene.h"
#include "ui/CashCoinMenu.h"
#include "ui/PromotionMenu.h"

namespace pondaro {

void PurchaseScreens::completePurchase() {
    ++purchaseCompletions_;
    auto* main = GameMain::instanceOrNull();
    if (purchaseType_ == PlayerProManager::CASHCOINS_PURCHASE) {
        CashCoinMenu::showTween = false;
        if (main) main->changeMenu("cashAndCoinMenu/CashCoins");
    } else if (purchaseType_ == PlayerProManager::PROMOTION_PURCHASE) {
        PromotionMenu::showTween = false;
        if (main) main->changeMenu("newBuyerPromotion/about_02");
    }
}

void PurchaseScreens::refreshMapScreens() {
    auto* main = GameMain::instanceOrNull();
    if (!main || main->currentSceneName() != GameMain::GAME_MENU_SCENE) return;
    const std::string menu = main->currentMenuID();
    if (menu == "regionNavigation/regionMenu" || menu == "levelNavigation/LevelNavigation") main->changeMenu(menu);
}

int PurchaseScreens::selectedRegion() {
    return CommonScene::selectRegionObj ? CommonScene::selectRegionObj->regionIndex : 0;
}

int PurchaseScreens::selectedLevel() {
    return CommonScene::selectLevelObj ? CommonScene::selectLevelObj->levelIndex : 0;
}

std::optional<std::string> PurchaseScreens::selectedLevelName() {
    if (!CommonScene::selectLevelObj) return std::nullopt;
    return CommonScene::transformLevelName(CommonScene::selectLevelObj->name);
}

void PurchaseScreens::showRegionUnlock() { CommonScene::unlockNewRegion = true; }

std::string PurchaseScreens::levelName(const std::string& name) { return CommonScene::transformLevelName(name); }

int PurchaseScreens::levelNumber(const std::string& name) {
    return platform::script::toInt32(platform::script::toNumber(levelName(name)));
}

} // namespace pondaro
