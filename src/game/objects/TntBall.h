#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/objects/Ball.h"

namespace pondaro {

class BallRack;

// A racked charge that blasts when a shot touches it.
class TntBall : public Ball {
public:
    TntBall();
    ~TntBall() override;

    void cleanUp() override;
    void onCollide(Ball* ballHittingMe) override;

    static constexpr int DEFAULT_TNT_BALL_TO_EXPLODE = 6;

protected:
    BallRack* _rack = nullptr;
};

} // namespace pondaro
