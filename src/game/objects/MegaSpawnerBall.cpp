#include "game/objects/MegaSpawnerBall.h"

namespace pondaro {

// Least body: the behaviour of this kind is filled in with its subsystem.
MegaSpawnerBall::MegaSpawnerBall() {
    _bonusBall = "mega_spawner_ball";
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
}
MegaSpawnerBall::~MegaSpawnerBall() = default;

void MegaSpawnerBall::initialize() { SpawnerBall::initialize(); }
bool MegaSpawnerBall::selectSpawnLocation() { return false; }
void MegaSpawnerBall::OnSpawnBallDelayComplete(int, int, int) {}

} // namespace pondaro
