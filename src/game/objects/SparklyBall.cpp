#include "game/objects/SparklyBall.h"

namespace pondaro {

// Least body: the behaviour of this kind is filled in with its subsystem.
SparklyBall::SparklyBall() {
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
}
SparklyBall::~SparklyBall() = default;


} // namespace pondaro
