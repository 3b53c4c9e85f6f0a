#include "game/objects/FireBall.h"

namespace pondaro {

// Least body: the behaviour of this kind is filled in with its subsystem.
FireBall::FireBall() {
    _bonusBall = "fruit";
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
}
FireBall::~FireBall() = default;


} // namespace pondaro
