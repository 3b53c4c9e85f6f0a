#include "game/objects/SpawnerBall.h"

#include "game/events/GameEvent.h"

namespace pondaro {

// Least body: the behaviour of this kind is filled in with its subsystem.
SpawnerBall::SpawnerBall() {
    _bonusBall = "spawner_ball";
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
}
SpawnerBall::~SpawnerBall() = default;

void SpawnerBall::initialize() { Ball::initialize(); }
void SpawnerBall::remove() { Ball::remove(); }
void SpawnerBall::disableBall() {}
void SpawnerBall::enableBall() { _isEnabled = true; }
void SpawnerBall::setSpawningEnabled(bool value) {
    if (_isEnabled) _spawningEnabled = value;
}
void SpawnerBall::onTurnComplete(GameEvent&) { spawnBall(); }
void SpawnerBall::spawnBall() {}
bool SpawnerBall::selectSpawnLocation() { return false; }
void SpawnerBall::onSpawnerMouthOpen() {}

} // namespace pondaro
