/*
 * Turns a menu id into a menu object through a static map of factories, with a generic menu for
 * ids that have none. serveLevelMenus ties this table to LevelMenuRegistry: it registers makers
 * there, and each maker comes back to create when its menu is asked for. The class is thus looked
 * up at creation time, so a factory registered after serveLevelMenus still takes effect.
 */
#include "ui/base/MenuClassTable.h"

#include <map>

#include "manager/GlobalValue.h"
#include "pellix/resource/ResourceManager.h"
#include "pellix/resource/VffResource.h"
#include "platform/ResetList.h"
#include "ui/base/BaseUI.h"
#include "ui/base/LevelMenuAdapter.h"
#include "ui/base/LevelMenuRegistry.h"

namespace pondaro {

namespace {
std::map<std::string, MenuClassTable::Factory>& table() {
    static std::map<std::string, MenuClassTable::Factory> t;
    return t;
}
} // namespace

void MenuClassTable::registerMenu(const std::string& menuId, Factory factory) { table()[menuId] = std::move(factory); }

bool MenuClassTable::hasClass(const std::string& menuId) { return table().count(menuId) != 0; }

std::shared_ptr<BaseUI> MenuClassTable::create(const std::string& menuId, std::shared_ptr<pellix::VffResource> pack) {
    auto it = table().find(menuId);
    if (it != table().end()) return it->second(std::move(pack), menuId);
    // The last argument marks a dialog: "levelNavigation/LevelNavigation" passes false,
    // "pauseMenu/pauseMenu" passes true.
    return BaseUI::create<GenericMenu>(std::move(pack), menuId, !isFullScreen(menuId));
}

bool MenuClassTable::isFullScreen(const std::string& menuId) {
    return menuId == "logionMenu/loginMenu" || menuId == "regionNavigation/regionMenu" ||
           menuId == "levelNavigation/LevelNavigation";
}

const std::vector<std::string>& MenuClassTable::levelMenuIds() {
    static const std::vector<std::string> ids = {"outroMenu/Outro_page",
                                                 "pauseMenu/pauseMenu",
                                                 "sendBonuMenu/sendBonuMenu",
                                                 "ranOutBubblesMenu/ranOutBubbles",
                                                 "greatJob/greatJob_monkey",
                                                 "leaderBoardBrag/leaderboard02",
                                                 "confirmationMenu/Do_you_want",
                                                 "helpMenu/what",
                                                 "settingMenu/setting",
                                                 "cashAndCoinMenu/CashCoins",
                                                 "outOfEnergy/OutOfEnergy",
                                                 "outOfCashAndCoins/OutOfCash",
                                                 "introMenu/Intro",
                                                 "bubbleFromFriends/bubblesFromFriends",
                                                 "FTUE/how_to_play",
                                                 "FTUE/power_ups_unlocked",
                                                 "about/about"};
    return ids;
}

void MenuClassTable::serveLevelMenus() {
    for (const auto& id : levelMenuIds()) {
        // A maker registered earlier for the id is kept. A second call therefore finds the ids
        // taken and adds nothing.
        if (LevelMenuRegistry::has(id)) continue;
        LevelMenuRegistry::registerMenu(id, [](const std::string& resourceId, const std::string& uiName) {
            // The pack is fetched when the menu is made, not when the maker is registered; without
            // a resource manager, create gets a null pack.
            auto pack = GlobalValue::resManager
                            ? GlobalValue::resManager->getReferenceAs<pellix::VffResource>(resourceId)
                            : nullptr;
            // The UI name is the key in this table; the resource id only selects the pack and is
            // then stored on the menu.
            auto menu = create(uiName, pack);
            menu->setResourceId(resourceId);
            return std::make_shared<LevelMenuAdapter>(menu);
        });
    }
}

void MenuClassTable::resetForTests() { table().clear(); }

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "MenuClassTable", [] { MenuClassTable::resetForTests(); });
} // namespace

} // namespace pondaro
