#include "game/objects/PaintBall.h"

namespace pondaro {

PaintBall::PaintBall() {
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
    takeOwnArt("ball_paint", false);
}
PaintBall::~PaintBall() = default;


} // namespace pondaro
