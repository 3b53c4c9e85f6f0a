#pragma once
#include <memory>
#include <string>

#include "platform/MainLoop.h"
#include "ui/LevelHUD.h"

namespace pellix {
class BaseResource;
class VffClip;
} // namespace pellix

namespace pondaro {

class GameWorldLevel;
// The level score with its star meter.
class ScoreBarHUD : public LevelHUD {
public:
    static constexpr double ONE_STAR_METER_WIDTH = 140;
    static constexpr double TWO_STAR_METER_WIDTH = 180;
    static constexpr double THREE_STAR_METER_WIDTH = 233;
    static constexpr double FULL_SCORE_METER_WIDTH = 250;
    static constexpr int TIMER_TICK = 50;

    // Built from the clip of that UI name in the menu-timeline resource.
    ScoreBarHUD(std::shared_ptr<pellix::BaseResource> resource, const std::string& uiName);
    ~ScoreBarHUD() override;

    void dispose() override;
    void init() override;

    // Reads the three star values from the level world.
    void resetWorld();
    void disposeTimer();
    // Stars shown: a score that reaches a star value earns that star.
    unsigned myStarCount() const { return _myStarCount; }
    int shownScore() const { return _curScore; }
    double meterWidth() const { return _meterWidth; }
    bool easing() const { return _timer != 0; }
    // One step of the easing (the 50 ms timer calls it).
    void tick();

protected:
    void onScore(unsigned levelScore);
    void showScore();
    int _seekScore = 0;
    int _curScore = 0;
    unsigned _score1 = 30000;
    unsigned _score2 = 33000;
    unsigned _score3 = 37000;
    unsigned _myStarCount = 0;
    GameWorldLevel* _world = nullptr;
    platform::TimerId _timer = 0;
    double _meterWidth = 0;
    double _meterFullWidth = 0;
};

} // namespace pondaro
