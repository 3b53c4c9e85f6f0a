#include "game/objects/HiveBall.h"

#include "game/events/GameEvent.h"

namespace pondaro {

// Least body: the behaviour of this kind is filled in with its subsystem.
HiveBall::HiveBall() {
    _bonusBall = "hive_ball";
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
}
HiveBall::~HiveBall() = default;

void HiveBall::setPosition2D(double px, double py) { Ball::setPosition2D(px, py); }
void HiveBall::setPosition(double px, double py, double pz) { Ball::setPosition(px, py, pz); }
void HiveBall::initialize() { Ball::initialize(); }
void HiveBall::remove() { Ball::remove(); }
void HiveBall::onCollide(Ball*) {}
void HiveBall::update(double delta) { Ball::update(delta); }
void HiveBall::projectBall(double xPos, double yPos, const Vector2& dir) { Ball::projectBall(xPos, yPos, dir); }
Ball* HiveBall::dropBall() { return Ball::dropBall(); }
void HiveBall::onLifeUpdate(GameEvent& event) { Ball::onLifeUpdate(event); }
void HiveBall::cancelAttack() { _cancelAttack = true; }
void HiveBall::setBeeVisibleState(bool) {}

} // namespace pondaro
