/*
 * Throws a volley of two balls into empty rack cells that touch at least one ball.
 * selectSpawnLocation() supplies the cell test and the landing callback, and the callback draws
 * the type of each ball at that moment through throwType().
 */
#include "game/objects/HazardSpawnerBall.h"

#include "game/definition/LevelDef.h"
#include "game/managers/LootTableManager.h"
#include "game/objects/BallRack.h"
#include "game/objects/SpecialSupport.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "pellix/display/Animation.h"
#include "platform/ScriptValue.h"

namespace pondaro {

// The plain spawner's bonus type and art.
HazardSpawnerBall::HazardSpawnerBall() = default;

HazardSpawnerBall::~HazardSpawnerBall() = default;

void HazardSpawnerBall::initialize() {
    SpawnerBall::initialize();
    // Set after the base initialize so that these values replace the plain spawner's.
    _searchAttemps = 200;
    _spawnRadius = 5;
    _spawnInitialTime = 0.01;
    _numberSpawned = 2;
    _spawnInterval = 0.25;
}

bool HazardSpawnerBall::selectSpawnLocation() {
    BallRack* rack = _rack;
    return pickVolley(
        [rack](int c, int r) { return !rack->getBallAt(c, r) && !rack->getBallsAroundArray(c, r).empty(); },
        [this](int c, int r, int) { OnSpawnBallDelayComplete(c, r); });
}

std::optional<std::string> HazardSpawnerBall::throwType(double draw) {
    LevelDef* def = GameGlobal::world ? GameGlobal::world->levelDef() : nullptr;
    // A level without a chance never draws: NaN compares as not less.
    double chance = def ? platform::script::toNumber(nlohmann::json(def->hazardSpawnerChance())) : NAN;
    if (def && def->hazardSpawnerChance().empty()) chance = NAN;
    // The negated test sends NaN to the plain ball, so def is not null beyond this line. With a
    // chance of 25, a draw of 0.12 gives 12 and spins the table, while 0.25 gives 25 and stays
    // plain.
    if (!(draw * 100 < chance)) return Ball::TYPE_STANDARD;
    return LootTableManager::doSpin(def->hazardSpawnerLoot());
}

void HazardSpawnerBall::OnSpawnBallDelayComplete(int column, int row) {
    if (!_spawningEnabled) return;
    auto type = throwType(special::random());
    if (!type) return;
    throwBall(*type, column, row, false, false, 1);
}

} // namespace pondaro
