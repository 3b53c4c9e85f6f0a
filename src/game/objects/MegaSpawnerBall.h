#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/objects/SpawnerBall.h"

namespace pondaro {

// Throws colour changers at plain bubbles near it.
class MegaSpawnerBall : public SpawnerBall {
public:
    MegaSpawnerBall();
    ~MegaSpawnerBall() override;

    void initialize() override;

protected:
    bool selectSpawnLocation() override;
    void OnSpawnBallDelayComplete(int column, int row, int index);
};

} // namespace pondaro
