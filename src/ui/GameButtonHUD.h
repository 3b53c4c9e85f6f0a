#pragma once
#include <any>
#include <memory>
#include <string>

#include "scene/ILevelMenu.h"
#include "ui/base/BaseUI.h"

namespace pellix {
class BaseResource;
class VffClip;
} // namespace pellix

namespace pondaro {

// The help and pause buttons.
class GameButtonHUD : public BaseUI, public ILevelMenu {
public:
    // Built from the clip of that UI name in the menu-timeline resource.
    GameButtonHUD(std::shared_ptr<pellix::BaseResource> resource, const std::string& uiName);
    ~GameButtonHUD() override;

    const std::string& uiName() const override { return BaseUI::uiName(); }
    void setData(const std::any& data) override { BaseUI::setData(data); }
    void toTop() override { BaseUI::toTop(); }
    std::shared_ptr<platform::DisplayObject> view() override { return shared_from_this(); }
    void dispose() override;
    void init() override;

    // Pauses the level, then opens the gameplay help ("button_help") or the pause menu.
    void onRelease(const std::string& buttonName);

protected:
    void onTouchEnded(platform::Event& event) override;
};

} // namespace pondaro
