#include "game/objects/PoacherBall.h"

namespace pondaro {

// Least body: the behaviour of this kind is filled in with its subsystem.
PoacherBall::PoacherBall() {
    _bonusBall = "poacher_ball";
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
}
PoacherBall::~PoacherBall() = default;

void PoacherBall::cleanUp() { Ball::cleanUp(); }
void PoacherBall::initialize() { Ball::initialize(); }
void PoacherBall::remove() { Ball::remove(); }
void PoacherBall::disableBall() {}
void PoacherBall::onCollide(Ball*) {}

} // namespace pondaro
