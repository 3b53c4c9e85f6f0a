#include "game/objects/VineBall.h"

namespace pondaro {

// Least body: the behaviour of this kind is filled in with its subsystem.
VineBall::VineBall() {
    _bonusBall = "vine_ball";
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
}
VineBall::~VineBall() = default;

std::string VineBall::chooseReaction(const std::string& ballType) { return Ball::chooseReaction(ballType); }
void VineBall::reactSpecial(Ball*) {}

} // namespace pondaro
