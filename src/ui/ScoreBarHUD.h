#pragma once
#include <any>
#include <memory>
#include <string>

#include "platform/MainLoop.h"
#include "platform/display/Sprite.h"
#include "scene/ILevelMenu.h"

namespace pellix {
class BaseResource;
class VffClip;
}

namespace pondaro {

class GameWorldLevel;
// The level score with its star meter.
class ScoreBarHUD : public platform::Sprite, public ILevelMenu {
public:
    static constexpr double ONE_STAR_METER_WIDTH = 140;
    static constexpr double TWO_STAR_METER_WIDTH = 180;
    static constexpr double THREE_STAR_METER_WIDTH = 233;
    static constexpr double FULL_SCORE_METER_WIDTH = 250;
    static constexpr int TIMER_TICK = 50;

    // Built from the clip of that UI name in the menu-timeline resource.
    ScoreBarHUD(std::shared_ptr<pellix::BaseResource> resource, const std::string& uiName);
    ~ScoreBarHUD() override;

    const std::string& uiName() const override { return uiName_; }
    void setData(const std::any& data) override;
    void toTop() override;
    std::shared_ptr<platform::DisplayObject> view() override;
    void dispose() override;

    // Reads the three star values from the level world.
    void resetWorld();
    void disposeTimer();
    // Stars shown: a score that reaches a star value earns that star.
    unsigned myStarCount() const { return _myStarCount; }

protected:
    std::string uiName_;
    std::shared_ptr<pellix::BaseResource> resource_;
    std::shared_ptr<pellix::VffClip> clip_;
    int _seekScore = 0;
    int _curScore = 0;
    unsigned _score1 = 30000;
    unsigned _score2 = 33000;
    unsigned _score3 = 37000;
    unsigned _myStarCount = 0;
    GameWorldLevel* _world = nullptr;
    platform::TimerId _timer = 0;
};

} // namespace pondaro
