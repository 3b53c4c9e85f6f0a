#include "game/objects/RotatorBall_one_l.h"

namespace pondaro {

RotatorBall_one_l::RotatorBall_one_l() { setRotationDirection(ROTATE_LEFT); }
RotatorBall_one_l::~RotatorBall_one_l() = default;

} // namespace pondaro
