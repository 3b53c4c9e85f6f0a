#include "game/objects/CoinBall.h"

namespace pondaro {

// Least body: the behaviour of this kind is filled in with its subsystem.
CoinBall::CoinBall() {
    _bonusBall = "coin";
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
}
CoinBall::~CoinBall() = default;

void CoinBall::initialize() {
    Ball::initialize();
    rotAllowed = true;
}

} // namespace pondaro
