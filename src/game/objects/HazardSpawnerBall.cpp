#include "game/objects/HazardSpawnerBall.h"

namespace pondaro {

// Least body: the behaviour of this kind is filled in with its subsystem.
HazardSpawnerBall::HazardSpawnerBall() {
    _bonusBall = "spawner_ball";
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
}
HazardSpawnerBall::~HazardSpawnerBall() = default;

void HazardSpawnerBall::initialize() { SpawnerBall::initialize(); }
bool HazardSpawnerBall::selectSpawnLocation() { return false; }
void HazardSpawnerBall::OnSpawnBallDelayComplete(int, int) {}

} // namespace pondaro
