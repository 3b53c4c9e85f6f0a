#include "game/objects/SteelBall.h"

namespace pondaro {

SteelBall::SteelBall() {
    _bonusBall = "steel_ball";
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
    takeOwnArt("ball_steel", false);
}
SteelBall::~SteelBall() = default;

void SteelBall::initialize() {
    Ball::initialize();
    rotAllowed = true;
}

} // namespace pondaro
