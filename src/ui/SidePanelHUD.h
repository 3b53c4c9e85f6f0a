#pragma once
#include <memory>
#include <string>

#include "ui/LevelHUD.h"

namespace pellix {
class BaseResource;
} // namespace pellix

namespace pondaro {

// A tab at one edge of the level that slides its panel in from that edge (the power-ups on the right,
// the friends' bubbles on the left). The tab locks by a rule of the subclass, re-checked on every
// "updateproperty" of the profile; while the panel is out the play field takes no touches.
class SidePanelHUD : public LevelHUD {
public:
    static constexpr double TWEEN_DURATION = 0.3;

    void dispose() override;

    bool panelShow() const { return _panelShow; }
    bool tabLocked() const { return !_tabButtonTouchable; }
    // The tab hides, the panel is added and slides in.
    void showPanel();
    // The panel slides out, then leaves as removePanel does.
    void hidePanel();
    // At once: the panel leaves, parked off the edge, and the tab shows again.
    void removePanel();
    // The lock rule, again (on "updateproperty").
    void applyLock();

protected:
    enum class Edge { Left, Right };
    struct Parts {
        std::string tab;       // the tab clip
        std::string tabButton; // its button timeline: 2 pressed, 1 up
        std::string lock;      // its lock picture
        Edge edge;
        bool moveLiftsButton; // a moving touch shows the button up again
    };

    SidePanelHUD(std::shared_ptr<pellix::BaseResource> resource, const std::string& uiName, Parts parts);

    // After BaseUI::init: takes the built panel (parked off the edge, off the display), readies the
    // tab and applies the lock rule.
    void setUpPanel(std::shared_ptr<platform::DisplayObject> panel);
    void onTabTouch(platform::Event& event);
    virtual bool locked() const = 0;
    virtual void onPanelShown() {}
    // A completed tap on the tab, locked or not.
    virtual void onTabTapped() {}

    Parts parts_;
    std::shared_ptr<platform::DisplayObject> _panel;
    std::shared_ptr<platform::DisplayObject> _tab;
    double _panel_show_X = 0;
    double _panel_hide_X = 0;
    bool _panelShow = false;
    bool _tabButtonTouchable = false;
};

} // namespace pondaro
