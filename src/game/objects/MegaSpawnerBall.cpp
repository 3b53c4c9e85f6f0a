/*
 * Sets the limits for a spawner that throws standard balls and decides which cells they may be
 * aimed at. pickVolley() does the choosing, given a test for a cell and a callback that makes the
 * throw.
 */
#include "game/objects/MegaSpawnerBall.h"

#include "game/objects/BallRack.h"
#include "game/objects/SpecialSupport.h"
#include "pellix/display/Animation.h"

namespace pondaro {

MegaSpawnerBall::MegaSpawnerBall() : SpawnerBall("mega_spawner_ball", "ball_mega_spawner") {}

MegaSpawnerBall::~MegaSpawnerBall() = default;

void MegaSpawnerBall::initialize() {
    // The base runs first, so the values set below are the ones that stand.
    SpawnerBall::initialize();
    // A count below 1 would never end the search: it reads as 1 (no draw at all).
    _searchAttemps = std::max(special::settingInt("MEGA_SEARCH_ATTEMPTS", 30), 1);
    _spawnRadius = special::settingInt("MEGA_SPAWN_RADIUS", 5);
    _spawnInitialTime = special::settingInt("MEGA_SPAWN_INITIAL_TIME", 0);
    _numberSpawned = special::settingInt("MEGA_NUMBER_SPAWNED", 8);
    _spawnInterval = 2.0 / 15;
}

bool MegaSpawnerBall::selectSpawnLocation() {
    BallRack* rack = _rack;
    return pickVolley(
        [rack](int c, int r) {
            Ball* b = rack->getBallAt(c, r);
            // An empty cell gives null and is turned down.
            return b && (b->name() == Ball::TYPE_STANDARD || b->name() == Ball::TYPE_CLOCK);
        },
        [this](int c, int r, int k) { OnSpawnBallDelayComplete(c, r, k); });
}

void MegaSpawnerBall::OnSpawnBallDelayComplete(int column, int row, int index) {
    // Checked at the throw itself, so switching spawning off after the cells were picked still
    // stops it.
    if (!_spawningEnabled) return;
    throwBall(Ball::TYPE_STANDARD, column, row, false, true, index + 1);
}

} // namespace pondaro
