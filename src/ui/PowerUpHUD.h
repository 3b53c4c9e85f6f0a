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

// A tab on the right edge that slides in the in-game power-up panel.
class PowerUpHUD : public BaseUI, public ILevelMenu {
public:
    static constexpr double TWEEN_DURATION = 0.3;

    // Built from the clip of that UI name in the menu-timeline resource.
    PowerUpHUD(std::shared_ptr<pellix::BaseResource> resource, const std::string& uiName);
    ~PowerUpHUD() override;

    const std::string& uiName() const override { return BaseUI::uiName(); }
    void setData(const std::any& data) override { BaseUI::setData(data); }
    void toTop() override { BaseUI::toTop(); }
    std::shared_ptr<platform::DisplayObject> view() override { return shared_from_this(); }
    void dispose() override;
    void init() override;

    bool panelShow() const { return _panelShow; }
    bool tabLocked() const { return !_tabButtonTouchable; }
    void showPowerUps();
    void hidePowerUps();
    void removePowerUps();
    // The lock rule, again (on "updateproperty").
    void applyLock();

protected:
    void onTabTouch(platform::Event& event);
    std::shared_ptr<platform::DisplayObject> _panel;
    std::shared_ptr<platform::DisplayObject> _tab;
    double _panel_show_X = 0;
    double _panel_hide_X = 0;
    bool _panelShow = false;
    bool _tabButtonTouchable = false;
};

} // namespace pondaro
