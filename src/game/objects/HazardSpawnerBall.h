#pragma once
#include <memory>
#include <optional>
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

public:
    // The type of one throw: a plain ball, or by the level's chance a draw of its loot table
    // (none when the table gives nothing).
    static std::optional<std::string> throwType(double draw);
};

} // namespace pondaro
