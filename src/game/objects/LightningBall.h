/*
 * Declares a ball that resolves its hit on launch and then keeps a bolt on screen until a timer
 * ends. The constants are defaults that the constructor passes to the settings lookup; the members
 * hold the values in use.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/objects/Ball.h"

namespace platform {
class Sprite;
}

namespace pondaro {

struct GameTween;

// A shot that strikes along a ray instead of flying.
class LightningBall : public Ball {
public:
    LightningBall();
    ~LightningBall() override;

    void remove() override;
    void newLaunch(const Vector2& dir) override;

    static constexpr double LIGHTNING_HIT_DURATION = 0.5;
    static constexpr double LIGHTNING_MISS_DURATION = 0.5;
    static constexpr int LIGHTNING_MAX_BALLS = 5;
    static constexpr double LIGHTNING_RAY_LENGTH = 400;

    // The aim's angle in [0, 2 pi), y pointing down.
    static double aimAngle(const Vector2& dir);
    bool lightningHit() const { return _lightningHit; }

protected:
    void onBoltUpdate();
    void onBoltEnd();

    // Set by newLaunch() and read by onBoltEnd() to choose between a completed turn and a miss.
    bool _lightningHit = false;
    double hitDuration_ = LIGHTNING_HIT_DURATION;
    double missDuration_ = LIGHTNING_MISS_DURATION;
    double rayLength_ = LIGHTNING_RAY_LENGTH;
    int maxBalls_ = LIGHTNING_MAX_BALLS;
    std::shared_ptr<pellix::Animation> bolt_;
    // Carries the position and rotation, so bolt_ needs only its own scale and offset.
    std::shared_ptr<platform::Sprite> boltHolder_;
    std::shared_ptr<platform::DisplayObject> flash_;
    int flicker_ = 0;
    int _nextFrameToggle = 4;
    std::shared_ptr<GameTween> boltTween_;
};

} // namespace pondaro
