#include "game/objects/CoconutBall.h"

namespace pondaro {

CoconutBall::CoconutBall() {
    _bonusBall = "coconut";
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
    takeOwnArt("ball_coconut", false);
}
CoconutBall::~CoconutBall() = default;

void CoconutBall::initialize() {
    Ball::initialize();
    rotAllowed = true;
}

} // namespace pondaro
