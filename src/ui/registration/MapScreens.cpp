/*
 * Enters six map-side screens in MenuClassTable and sets two pieces of static state that they use.
 */
#include "manager/SNManager.h"
#include "pellix/Pellix.h"
#include "ui/AboutMenu.h"
#include "ui/LevelNavigationMenu.h"
#include "ui/LoginMenu.h"
#include "ui/PromotionMenu.h"
#include "ui/RegionMenu.h"
#include "ui/ScreenRegistration.h"
#include "ui/StateMenu.h"
#include "ui/base/MenuClassTable.h"

namespace pondaro::screens {

namespace {
template <class T>
void add(const std::string& menuId) {
    MenuClassTable::registerMenu(menuId, [](std::shared_ptr<pellix::VffResource> pack, const std::string& id) {
        return BaseUI::create<T>(std::move(pack), id);
    });
}
} // namespace

void registerMapScreens() {
    // The centre is half the production size: 800 x 600 gives (400, 300). Without a current Pellix
    // the point keeps its earlier value.
    if (auto* root = pellix::Pellix::current())
        RegionMenu::CENTER_POINT = {float(root->productionWidth) * 0.5f, float(root->productionHeight()) * 0.5f};
    add<LoginMenu>("logionMenu/loginMenu");
    add<RegionMenu>("regionNavigation/regionMenu");
    add<LevelNavigationMenu>("levelNavigation/LevelNavigation");
    add<StateMenu>("stateMenu/stateUI");
    add<AboutMenu>("about/about");
    add<PromotionMenu>("newBuyerPromotion/about_02");
    // Resets a static flag, so it works whether or not an AboutMenu exists when the contact ends.
    SNManager::onContactEnded = [] { AboutMenu::isContacting = false; };
}

} // namespace pondaro::screens
