#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/objects/Ball.h"

namespace pondaro {

// A shot that strikes along a ray instead of flying.
class LightningBall : public Ball {
public:
    LightningBall();
    ~LightningBall() override;

    void remove() override;
    void newLaunch(const Vector2& dir) override;

protected:
    bool _lightningHit = false;
};

} // namespace pondaro
