#pragma once
#include <any>
#include <memory>
#include <string>

namespace platform {
class DisplayObject;
}

namespace pondaro {

// What the game scene needs of an in-level menu or HUD piece (dialogs of the level screens,
// the HUD of the level flow): the menus implement it, the scene holds them by UI name.
class ILevelMenu {
public:
    virtual ~ILevelMenu() = default;
    virtual const std::string& uiName() const = 0;
    virtual void setData(const std::any& data) = 0;
    virtual void toTop() = 0;
    // The menu's display node, added to and taken off the scene.
    virtual std::shared_ptr<platform::DisplayObject> view() = 0;
    virtual void dispose() = 0;
};

} // namespace pondaro
