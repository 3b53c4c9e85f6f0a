#include "game/objects/CloudBall.h"

#include "game/objects/Cloud.h"

namespace pondaro {

// Least body: the behaviour of this kind is filled in with its subsystem.
CloudBall::CloudBall() {
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
}
CloudBall::~CloudBall() = default;

void CloudBall::remove() { Ball::remove(); }
void CloudBall::cleanUp() { Ball::cleanUp(); }
void CloudBall::postRackAddInit() {}
void CloudBall::disableBall() {}

} // namespace pondaro
