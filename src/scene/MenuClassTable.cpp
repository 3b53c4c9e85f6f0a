/*
 * Makes a menu from its id: a registered factory builds it if there is one, otherwise a
 * GenericMenu is created.
 */
#include "scene/MenuClassTable.h"

#include <map>

#include "ui/base/BaseUI.h"

namespace pondaro {

namespace {
// Built on first use, so a registration made during static initialisation finds the map ready.
std::map<std::string, MenuClassTable::Factory>& table() {
    static std::map<std::string, MenuClassTable::Factory> t;
    return t;
}
} // namespace

// A second registration under the same id replaces the first.
void MenuClassTable::registerMenu(const std::string& menuId, Factory factory) { table()[menuId] = std::move(factory); }

bool MenuClassTable::hasClass(const std::string& menuId) { return table().count(menuId) != 0; }

std::shared_ptr<BaseUI> MenuClassTable::create(const std::string& menuId, std::shared_ptr<pellix::VffResource> pack) {
    auto it = table().find(menuId);
    if (it != table().end()) return it->second(std::move(pack), menuId);
    // The last argument is true for menus that do not fill the screen.
    return BaseUI::create<GenericMenu>(std::move(pack), menuId, !isFullScreen(menuId));
}

bool MenuClassTable::isFullScreen(const std::string& menuId) {
    return menuId == "logionMenu/loginMenu" || menuId == "regionNavigation/regionMenu" ||
           menuId == "levelNavigation/LevelNavigation";
}

void MenuClassTable::resetForTests() { table().clear(); }

} // namespace pondaro
