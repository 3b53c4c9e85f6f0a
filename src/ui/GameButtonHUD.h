#pragma once
#include <memory>
#include <string>

#include "ui/LevelHUD.h"

namespace pellix {
class BaseResource;
class VffClip;
} // namespace pellix

namespace pondaro {

// The help and pause buttons.
class GameButtonHUD : public LevelHUD {
public:
    // Built from the clip of that UI name in the menu-timeline resource.
    GameButtonHUD(std::shared_ptr<pellix::BaseResource> resource, const std::string& uiName);
    ~GameButtonHUD() override;

    void dispose() override;
    void init() override;

    // Pauses the level, then opens the gameplay help ("button_help") or the pause menu.
    void onRelease(const std::string& buttonName);

protected:
    void onTouchEnded(platform::Event& event) override;
};

} // namespace pondaro
