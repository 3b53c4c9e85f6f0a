#include "game/objects/SteelBall.h"

namespace pondaro {

// Least body: the behaviour of this kind is filled in with its subsystem.
SteelBall::SteelBall() {
    _bonusBall = "steel_ball";
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
}
SteelBall::~SteelBall() = default;

void SteelBall::initialize() {
    Ball::initialize();
    rotAllowed = true;
}

} // namespace pondaro
