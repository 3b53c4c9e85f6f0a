/*
 * Passes fixed arguments to Ball's constructor and adds no behaviour of its own.
 */
#include "game/objects/FireBall.h"

namespace pondaro {

FireBall::FireBall() : Ball("fruit", "fire_ball", true) {}
FireBall::~FireBall() = default;

} // namespace pondaro
