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

// The "On Fire" sign, shown while fire mode runs.
class BallFireHUD : public BaseUI, public ILevelMenu {
public:
    // Built from the clip of that UI name in the menu-timeline resource.
    BallFireHUD(std::shared_ptr<pellix::BaseResource> resource, const std::string& uiName);
    ~BallFireHUD() override;

    const std::string& uiName() const override { return BaseUI::uiName(); }
    void setData(const std::any& data) override { BaseUI::setData(data); }
    void toTop() override { BaseUI::toTop(); }
    std::shared_ptr<platform::DisplayObject> view() override { return shared_from_this(); }
    void dispose() override;
    void init() override;

    void setUp(unsigned fireShots);
    void removeBall();
    void updateFireTimer(const std::string& text);
    unsigned fireBallsRemaining() const { return _fireBallsRemaining; }

protected:
    unsigned _fireBallsRemaining = 0;
};

} // namespace pondaro
