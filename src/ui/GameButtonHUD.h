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

// The help and pause buttons.
class GameButtonHUD : public platform::Sprite, public ILevelMenu {
public:
    // Built from the clip of that UI name in the menu-timeline resource.
    GameButtonHUD(std::shared_ptr<pellix::BaseResource> resource, const std::string& uiName);
    ~GameButtonHUD() override;

    const std::string& uiName() const override { return uiName_; }
    void setData(const std::any& data) override;
    void toTop() override;
    std::shared_ptr<platform::DisplayObject> view() override;
    void dispose() override;

    void onRelease(const std::string& buttonName);

protected:
    std::string uiName_;
    std::shared_ptr<pellix::BaseResource> resource_;
    std::shared_ptr<pellix::VffClip> clip_;
};

} // namespace pondaro
