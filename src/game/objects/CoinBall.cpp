/*
 * Sets up the coin, allowing rotation after Ball::initialize() has done its own setup.
 */
#include "game/objects/CoinBall.h"

namespace pondaro {

CoinBall::CoinBall() : Ball("coin", "ball_coin", false) {}
CoinBall::~CoinBall() = default;

void CoinBall::initialize() {
    Ball::initialize();
    rotAllowed = true;
}

} // namespace pondaro
