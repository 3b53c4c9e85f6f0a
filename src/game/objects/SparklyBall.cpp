#include "game/objects/SparklyBall.h"

namespace pondaro {

SparklyBall::SparklyBall() {
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
    takeOwnArt("sparkly", true);
}
SparklyBall::~SparklyBall() = default;


} // namespace pondaro
