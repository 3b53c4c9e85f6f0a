#pragma once
#include <memory>
#include <string>

#include "ui/SidePanelHUD.h"

namespace pondaro {

// A tab on the right edge that slides in the in-game power-up panel.
class PowerUpHUD : public SidePanelHUD {
public:
    // Built from the clip of that UI name in the menu-timeline resource.
    PowerUpHUD(std::shared_ptr<pellix::BaseResource> resource, const std::string& uiName);
    ~PowerUpHUD() override;

    void init() override;

    void showPowerUps() { showPanel(); }
    void hidePowerUps() { hidePanel(); }
    void removePowerUps() { removePanel(); }

protected:
    bool locked() const override;
    void onTabTapped() override;
};

} // namespace pondaro
