/*
 * Declares a mode that is driven by scene events and ticked through update(). The current state
 * lives in GameGlobal rather than in the object, while the streak, the countdown and the sprites
 * are kept here. A caller hands over the flying fire ball with setFireBall(), and
 * onFireBallTrailUpdate() follows it until it hits the rack, the streak is reset or its generation
 * changes.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/EventDispatcher.h"

#include "game/gamemode/GameMode.h"

namespace pondaro {

class Ball;
class FireSign;
} // namespace pondaro
namespace pellix {
class Animation;
}
namespace pondaro {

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

    void onBallHitRack(platform::Event& event);
    void onBallLaunched(platform::Event& event);
    void onRackHitMiss(platform::Event& event);
    void onGameOver(platform::Event& event);
    void onFruitDropped(platform::Event& event);
    void onSmokingStarted(platform::Event& event);
    void onSmokingEnded(platform::Event& event);
    void onFireStartRequested(platform::Event& event);
    void onFireEnded(platform::Event& event);
    void onFireCycleState(platform::Event& event);
    void onFireBallTrailUpdate();

    // Fire shots still to be launched; GameGlobal::onFireRemainingBalls mirrors it at the start
    // and after each fire launch.
    unsigned _fireBallsRemaining = 0;

protected:
    int _numConsecutiveDrops = 0;
    double _onFireDuration = ON_FIRE_DEFAULT_DURATION;
    // Seconds since the fire began, starting below zero to delay the countdown.
    double _onFireTimePassed = 0;
    // The last whole second handled, so the sign changes once per second and not once per frame.
    int _onFireSecsRemaining = 0;
    bool _launchedFireBall = false;
    // Not owned; compare fireBallGeneration_ before using it.
    Ball* _fireBall = nullptr;
    double _fireBallPrevX = 0;
    double _fireBallPrevY = 0;
    double _fireTrailReleaseTimer = 0;
    std::shared_ptr<FireSign> _fireSign;
    // -1 means that no callback is pending.
    int _bumpFireTimer = -1;
    std::shared_ptr<pellix::Animation> _fireEnviroSpriteL;
    std::shared_ptr<pellix::Animation> _fireEnviroSpriteR;

private:
    void endFire();
    void bumpFireBallStep();
    void sinkFlames();
    uint64_t fireBallGeneration_ = 0;
};

} // namespace pondaro
