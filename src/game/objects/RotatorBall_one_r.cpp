/*
 * Fixes the inherited turn direction to ROTATE_RIGHT and adds nothing else.
 */
#include "game/objects/RotatorBall_one_r.h"

namespace pondaro {

RotatorBall_one_r::RotatorBall_one_r() { setRotationDirection(ROTATE_RIGHT); }
RotatorBall_one_r::~RotatorBall_one_r() = default;

} // namespace pondaro
