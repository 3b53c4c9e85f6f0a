#include "game/objects/RotatorBall.h"

#include "game/events/GameEvent.h"

namespace pondaro {

// Least body: the behaviour of this kind is filled in with its subsystem.
RotatorBall::RotatorBall() {
    _bonusBall = "fruit";
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
}
RotatorBall::~RotatorBall() = default;

void RotatorBall::cleanUp() { Ball::cleanUp(); }
void RotatorBall::initialize() { Ball::initialize(); }
void RotatorBall::remove() { Ball::remove(); }
void RotatorBall::init() { _rotation = rotation(); }
void RotatorBall::setRotationDirection(int direction) { _rotationDirection = direction == ROTATE_RIGHT ? ROTATE_RIGHT : ROTATE_LEFT; }
void RotatorBall::onTurnComplete(GameEvent&) {}
void RotatorBall::rotateNeighborBalls(Ball*, int, int, bool) {}
void RotatorBall::doTheRotate() {}

} // namespace pondaro
