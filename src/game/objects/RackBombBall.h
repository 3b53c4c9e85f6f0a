#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/objects/Ball.h"

namespace pondaro {

// A racked bomb that counts turns down and then blasts.
class RackBombBall : public Ball {
public:
    RackBombBall();
    ~RackBombBall() override;

    void dispose() override;
    void remove() override;
    void attachToRack(double xPosition, double yPosition, int paramRackX, int paramRackY,
                      bool resetCounter = false) override;

    void startRackBomb(bool resetCounter = false);
};

} // namespace pondaro
