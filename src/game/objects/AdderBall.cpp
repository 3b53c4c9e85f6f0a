#include "game/objects/AdderBall.h"

#include "game/events/GameEvent.h"

namespace pondaro {

// Least body: the behaviour of this kind is filled in with its subsystem.
AdderBall::AdderBall() {
    _bonusBall = "adder_ball";
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
}
AdderBall::~AdderBall() = default;

void AdderBall::initialize() { Ball::initialize(); }
void AdderBall::remove() { Ball::remove(); }
void AdderBall::disableBall() {}
void AdderBall::onLifeUpdate(GameEvent& event) { Ball::onLifeUpdate(event); }
void AdderBall::enableBall() { _isEnabled = true; }
void AdderBall::setRowAddingEnabled(bool value) {
    if (_isEnabled) _rowAddingEnabled = value;
}
bool AdderBall::onNeighborRackBump(Ball*) { return false; }
void AdderBall::onBallLaunched(platform::Event&) {}
void AdderBall::onTurnComplete(GameEvent&) {}
void AdderBall::addComponents() {}

} // namespace pondaro
