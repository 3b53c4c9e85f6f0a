/*
 * Sets up the steel shot as a Ball and allows its rotation after the base initialize.
 */
#include "game/objects/SteelBall.h"

namespace pondaro {

SteelBall::SteelBall() : Ball("steel_ball", "ball_steel", false) {}
SteelBall::~SteelBall() = default;

void SteelBall::initialize() {
    Ball::initialize();
    rotAllowed = true;
}

} // namespace pondaro
