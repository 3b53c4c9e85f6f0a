#pragma once
#include <any>
#include <memory>
#include <string>

#include "platform/display/Sprite.h"
#include "scene/ILevelMenu.h"

namespace pellix {
class BaseResource;
class VffClip;
}

namespace pondaro {

// A tab on the right edge that slides in the in-game power-up panel.
class PowerUpHUD : public platform::Sprite, public ILevelMenu {
public:
    static constexpr double TWEEN_DURATION = 0.3;

    // Built from the clip of that UI name in the menu-timeline resource.
    PowerUpHUD(std::shared_ptr<pellix::BaseResource> resource, const std::string& uiName);
    ~PowerUpHUD() override;

    const std::string& uiName() const override { return uiName_; }
    void setData(const std::any& data) override;
    void toTop() override;
    std::shared_ptr<platform::DisplayObject> view() override;
    void dispose() override;

    bool panelShow() const { return _panelShow; }
    void showPowerUps();
    void hidePowerUps();
    void removePowerUps();

protected:
    std::string uiName_;
    std::shared_ptr<pellix::BaseResource> resource_;
    std::shared_ptr<pellix::VffClip> clip_;
    double _panel_show_X = 0;
    double _panel_hide_X = 0;
    bool _panelShow = false;
    bool _tabButtonTouchable = false;
};

} // namespace pondaro
