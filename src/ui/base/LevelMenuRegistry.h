#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ui/base/ILevelMenu.h"

namespace pondaro {

// Makers of the in-level menus by UI name ("outroMenu/Outro_page", ...). The level-screen
// classes register here, so the game scene makes them without knowing their classes.
class LevelMenuRegistry {
public:
    // (menu-timeline resource id, UI name) -> the menu.
    using Maker = std::function<std::shared_ptr<ILevelMenu>(const std::string& resourceId, const std::string& uiName)>;

    static void registerMenu(const std::string& uiName, Maker maker);
    // nullptr when no class is registered for the UI name.
    static std::shared_ptr<ILevelMenu> create(const std::string& uiName, const std::string& resourceId);
    static bool has(const std::string& uiName);
    static void resetForTests();

private:
    static std::map<std::string, Maker>& table();
};

} // namespace pondaro
