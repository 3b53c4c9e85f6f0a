#include "game/objects/CoinBall.h"

namespace pondaro {

CoinBall::CoinBall() {
    _bonusBall = "coin";
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
    takeOwnArt("ball_coin", false);
}
CoinBall::~CoinBall() = default;

void CoinBall::initialize() {
    Ball::initialize();
    rotAllowed = true;
}

} // namespace pondaro
