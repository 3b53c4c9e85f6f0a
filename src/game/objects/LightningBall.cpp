#include "game/objects/LightningBall.h"

namespace pondaro {

// Least body: the behaviour of this kind is filled in with its subsystem.
LightningBall::LightningBall() {
    _bonusBall = "fruit";
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
}
LightningBall::~LightningBall() = default;

void LightningBall::remove() { Ball::remove(); }
void LightningBall::newLaunch(const Vector2& dir) { Ball::newLaunch(dir); }

} // namespace pondaro
