#pragma once
#include <any>
#include <memory>
#include <string>

#include "ui/base/BaseUI.h"
#include "ui/base/ILevelMenu.h"

namespace pellix {
class BaseResource;
} // namespace pellix

namespace pondaro {

// A piece of the level's HUD: a screen of the menu-timeline pack that the level scene holds as
// one of its menus.
class LevelHUD : public BaseUI, public ILevelMenu {
public:
    // Built from the clip of that UI name in the menu-timeline resource.
    LevelHUD(std::shared_ptr<pellix::BaseResource> resource, const std::string& uiName);

    const std::string& uiName() const override { return BaseUI::uiName(); }
    void setData(const std::any& data) override { BaseUI::setData(data); }
    void toTop() override { BaseUI::toTop(); }
    std::shared_ptr<platform::DisplayObject> view() override { return shared_from_this(); }
};

} // namespace pondaro
