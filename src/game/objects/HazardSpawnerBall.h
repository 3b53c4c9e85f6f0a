#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/objects/SpawnerBall.h"

namespace pondaro {

// Throws two bubbles, each possibly a hazard from the loot table.
class HazardSpawnerBall : public SpawnerBall {
public:
    HazardSpawnerBall();
    ~HazardSpawnerBall() override;

    void initialize() override;

protected:
    bool selectSpawnLocation() override;
    void OnSpawnBallDelayComplete(int column, int row);
};

} // namespace pondaro
