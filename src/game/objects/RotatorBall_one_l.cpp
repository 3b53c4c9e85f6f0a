#include "game/objects/RotatorBall_one_l.h"

#include "pellix/display/Animation.h"

namespace pondaro {

RotatorBall_one_l::RotatorBall_one_l() {
    setRotationDirection(ROTATE_LEFT);
    // Mirrored art; the factory shifts it half its width so it stays centred.
    if (bitmap()) bitmap()->setUserScaleX(-1);
}
RotatorBall_one_l::~RotatorBall_one_l() = default;

} // namespace pondaro
