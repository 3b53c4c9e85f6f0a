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

// A tab on the left edge that slides in the bubbles-from-friends panel.
class BubbleFromFriendsPanel;

class BubbleFromFriendsHUD : public BaseUI, public ILevelMenu {
public:
    static constexpr double TWEEN_DURATION = 0.3;

    // Built from the clip of that UI name in the menu-timeline resource.
    BubbleFromFriendsHUD(std::shared_ptr<pellix::BaseResource> resource, const std::string& uiName);
    ~BubbleFromFriendsHUD() override;

    const std::string& uiName() const override { return BaseUI::uiName(); }
    void setData(const std::any& data) override { BaseUI::setData(data); }
    void toTop() override { BaseUI::toTop(); }
    std::shared_ptr<platform::DisplayObject> view() override { return shared_from_this(); }
    void dispose() override;
    void init() override;

    bool panelShow() const { return _panelShow; }
    const std::shared_ptr<BubbleFromFriendsPanel>& bffPanel() const { return _bffPanel; }
    bool tabLocked() const { return !_tabButtonTouchable; }
    void showBffPanel();
    void hideBffPanel();
    void removeBffPanel();
    // The lock rule, again (on "updateproperty").
    void applyLock();

protected:
    void onTouch(platform::Event& event) override;
    void onTabTouch(platform::Event& event);
    std::shared_ptr<platform::DisplayObject> _panel;
    std::shared_ptr<BubbleFromFriendsPanel> _bffPanel;
    std::shared_ptr<platform::DisplayObject> _tab;
    double _panel_show_X = 0;
    double _panel_hide_X = 0;
    bool _panelShow = false;
    bool _tabButtonTouchable = false;
};

} // namespace pondaro
