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

// A tab on the left edge that slides in the bubbles-from-friends panel.
class BubbleFromFriendsHUD : public platform::Sprite, public ILevelMenu {
public:
    static constexpr double TWEEN_DURATION = 0.3;

    // Built from the clip of that UI name in the menu-timeline resource.
    BubbleFromFriendsHUD(std::shared_ptr<pellix::BaseResource> resource, const std::string& uiName);
    ~BubbleFromFriendsHUD() override;

    const std::string& uiName() const override { return uiName_; }
    void setData(const std::any& data) override;
    void toTop() override;
    std::shared_ptr<platform::DisplayObject> view() override;
    void dispose() override;

    bool panelShow() const { return _panelShow; }
    void showBffPanel();
    void hideBffPanel();
    void removeBffPanel();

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
