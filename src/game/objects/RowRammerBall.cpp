#include "game/objects/RowRammerBall.h"

namespace pondaro {

// Least body: the behaviour of this kind is filled in with its subsystem.
RowRammerBall::RowRammerBall() {
    _bonusBall = "fruit";
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
}
RowRammerBall::~RowRammerBall() = default;

void RowRammerBall::cleanUp() { Ball::cleanUp(); }
void RowRammerBall::remove() { Ball::remove(); }
void RowRammerBall::rackInitialized() {}
void RowRammerBall::makeZombie() {}
std::string RowRammerBall::chooseReaction(const std::string& ballType) { return Ball::chooseReaction(ballType); }

} // namespace pondaro
