#pragma once
#include <memory>

#include "game/gamemode/GameMode.h"

namespace pondaro {

class Ball;
class BallFireHUD;

// "On Fire": consecutive dropping turns smoke, then grant fire shots for a while.
class GMFire : public GameMode {
public:
    static constexpr unsigned ON_FIRE_STATE_INACTIVE = 0;
    static constexpr unsigned ON_FIRE_STATE_SMOKING = 1;
    static constexpr unsigned ON_FIRE_STATE_ACTIVE = 2;
    static constexpr int CONSECUTIVE_DROPS_TO_SMOKE = 2;
    static constexpr int CONSECUTIVE_DROPS_TO_FIRE = 3;
    static constexpr double ON_FIRE_DEFAULT_DURATION = 30;
    static constexpr unsigned FIRE_BALL_COUNT_MAX = 3;
    static constexpr int FIRE_TRAIL_FADE_FRAMES = 10;

    GMFire();
    ~GMFire() override;

    void begin() override;
    void update() override;
    void cleanup() override;

    int numConsecutiveDrops() const { return _numConsecutiveDrops; }
    void setNumConsecutiveDrops(int value);
    Ball* fireBall() const { return _fireBall; }
    void setFireBall(Ball* ball);

    unsigned _fireBallsRemaining = 0;

protected:
    int _numConsecutiveDrops = 0;
    double _onFireDuration = ON_FIRE_DEFAULT_DURATION;
    double _onFireTimePassed = 0;
    int _onFireSecsRemaining = 0;
    bool _launchedFireBall = false;
    Ball* _fireBall = nullptr;
    double _fireBallPrevX = 0;
    double _fireBallPrevY = 0;
    double _fireTrailReleaseTimer = 0;
    std::shared_ptr<BallFireHUD> _fireSign;
    int _bumpFireTimer = -1;
};

} // namespace pondaro
