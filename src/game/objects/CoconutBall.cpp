#include "game/objects/CoconutBall.h"

namespace pondaro {

// Least body: the behaviour of this kind is filled in with its subsystem.
CoconutBall::CoconutBall() {
    _bonusBall = "coconut";
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
}
CoconutBall::~CoconutBall() = default;

void CoconutBall::initialize() {
    Ball::initialize();
    rotAllowed = true;
}

} // namespace pondaro
