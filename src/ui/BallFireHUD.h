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

// The "On Fire" sign, shown while fire mode runs.
class BallFireHUD : public platform::Sprite, public ILevelMenu {
public:
    // Built from the clip of that UI name in the menu-timeline resource.
    BallFireHUD(std::shared_ptr<pellix::BaseResource> resource, const std::string& uiName);
    ~BallFireHUD() override;

    const std::string& uiName() const override { return uiName_; }
    void setData(const std::any& data) override;
    void toTop() override;
    std::shared_ptr<platform::DisplayObject> view() override;
    void dispose() override;

    void setUp(unsigned fireShots);
    void removeBall();
    void updateFireTimer(const std::string& text);

protected:
    std::string uiName_;
    std::shared_ptr<pellix::BaseResource> resource_;
    std::shared_ptr<pellix::VffClip> clip_;
    unsigned _fireBallsRemaining = 0;
};

} // namespace pondaro
