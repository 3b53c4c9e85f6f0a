#include "game/objects/VineRootBall.h"

#include "game/objects/VineHead.h"

namespace pondaro {

// Least body: the behaviour of this kind is filled in with its subsystem.
VineRootBall::VineRootBall() {
    _bonusBall = "vineroot_ball";
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
}
VineRootBall::~VineRootBall() = default;

void VineRootBall::dispose() { Ball::dispose(); }
void VineRootBall::initialize() { Ball::initialize(); }
void VineRootBall::remove() { Ball::remove(); }
void VineRootBall::update(double delta) { Ball::update(delta); }
std::string VineRootBall::chooseReaction(const std::string& ballType) { return Ball::chooseReaction(ballType); }
void VineRootBall::wither() {}
void VineRootBall::witherVinesWithBrokenLinks() {}
nlohmann::json VineRootBall::buildUndoState() const { return nullptr; }
void VineRootBall::restoreState() {}

} // namespace pondaro
