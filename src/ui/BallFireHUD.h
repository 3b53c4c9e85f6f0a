#pragma once
#include <memory>
#include <string>

#include "game/ports/FireSign.h"
#include "ui/LevelHUD.h"

namespace pellix {
class BaseResource;
class VffClip;
} // namespace pellix

namespace pondaro {

// The "On Fire" sign, shown while fire mode runs.
class BallFireHUD : public LevelHUD, public FireSign {
public:
    // Built from the clip of that UI name in the menu-timeline resource.
    BallFireHUD(std::shared_ptr<pellix::BaseResource> resource, const std::string& uiName);
    ~BallFireHUD() override;

    void dispose() override;
    void init() override;

    void setUp(unsigned fireShots) override;
    void removeBall() override;
    void updateFireTimer(const std::string& text) override;
    std::shared_ptr<platform::DisplayObject> view() override { return LevelHUD::view(); }
    unsigned fireBallsRemaining() const { return _fireBallsRemaining; }

protected:
    unsigned _fireBallsRemaining = 0;
};

} // namespace pondaro
