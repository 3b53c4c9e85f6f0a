#include "game/objects/PaintBall.h"

namespace pondaro {

// Least body: the behaviour of this kind is filled in with its subsystem.
PaintBall::PaintBall() {
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
}
PaintBall::~PaintBall() = default;


} // namespace pondaro
