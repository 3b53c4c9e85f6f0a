/*
 * Sets up the coconut shot; rotation is allowed after the base initialize, which therefore cannot
 * override it.
 */
#include "game/objects/CoconutBall.h"

namespace pondaro {

CoconutBall::CoconutBall() : Ball("coconut", "ball_coconut", false) {}
CoconutBall::~CoconutBall() = default;

void CoconutBall::initialize() {
    Ball::initialize();
    rotAllowed = true;
}

} // namespace pondaro
