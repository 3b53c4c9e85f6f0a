#include "game/objects/RackBombBall.h"

namespace pondaro {

// Least body: the behaviour of this kind is filled in with its subsystem.
RackBombBall::RackBombBall() {
    _bonusBall = "rackbomb_ball";
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
}
RackBombBall::~RackBombBall() = default;

void RackBombBall::dispose() { Ball::dispose(); }
void RackBombBall::remove() { Ball::remove(); }
void RackBombBall::attachToRack(double xPosition, double yPosition, int paramRackX, int paramRackY, bool resetCounter) {
    Ball::attachToRack(xPosition, yPosition, paramRackX, paramRackY, resetCounter);
}
void RackBombBall::startRackBomb(bool) { startLifeCounter(4); }

} // namespace pondaro
