#pragma once
#include <memory>
#include <string>

#include "ui/SidePanelHUD.h"

namespace pondaro {

// A tab on the left edge that slides in the bubbles-from-friends panel.
class BubbleFromFriendsPanel;

class BubbleFromFriendsHUD : public SidePanelHUD {
public:
    // Built from the clip of that UI name in the menu-timeline resource.
    BubbleFromFriendsHUD(std::shared_ptr<pellix::BaseResource> resource, const std::string& uiName);
    ~BubbleFromFriendsHUD() override;

    void dispose() override;
    void init() override;

    const std::shared_ptr<BubbleFromFriendsPanel>& bffPanel() const { return _bffPanel; }
    void showBffPanel() { showPanel(); }
    void hideBffPanel() { hidePanel(); }
    void removeBffPanel() { removePanel(); }

protected:
    // The tab is a "button" part: its touches come here in place of the plain button behaviour.
    void onTouch(platform::Event& event) override { onTabTouch(event); }
    bool locked() const override;
    void onPanelShown() override;
    std::shared_ptr<BubbleFromFriendsPanel> _bffPanel;
};

} // namespace pondaro
