#include "game/objects/TntBall.h"

namespace pondaro {

// Least body: the behaviour of this kind is filled in with its subsystem.
TntBall::TntBall() {
    _bonusBall = "tnt_ball";
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
}
TntBall::~TntBall() = default;

void TntBall::cleanUp() { Ball::cleanUp(); }
void TntBall::onCollide(Ball*) {}

} // namespace pondaro
