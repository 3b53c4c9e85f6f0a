#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pellix {
class VffResource;
}

namespace pondaro {

class BaseUI;

// The one table from menu id to menu class, shared by the menu and game scene routers. A class
// registers itself when it is built; until then the id gets a GenericMenu showing its timeline.
class MenuClassTable {
public:
    using Factory =
        std::function<std::shared_ptr<BaseUI>(std::shared_ptr<pellix::VffResource> pack, const std::string& menuId)>;
    // A later registration replaces an earlier one.
    static void registerMenu(const std::string& menuId, Factory factory);
    static bool hasClass(const std::string& menuId);
    // The registered class, else a GenericMenu (a dialog unless the id is a full-screen menu).
    static std::shared_ptr<BaseUI> create(const std::string& menuId, std::shared_ptr<pellix::VffResource> pack);
    // The title, the region map and the level navigation.
    static bool isFullScreen(const std::string& menuId);
    // The level scene's menu ids without a class of their own get this table's menus, so every
    // route of the level scene runs too.
    static void serveLevelMenus();
    static const std::vector<std::string>& levelMenuIds();
    static void resetForTests();
};

} // namespace pondaro
