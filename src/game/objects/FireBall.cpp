#include "game/objects/FireBall.h"

namespace pondaro {

FireBall::FireBall() {
    _bonusBall = "fruit";
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
    takeOwnArt("fire_ball", true);
}
FireBall::~FireBall() = default;


} // namespace pondaro
