#pragma once
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/gamemode/GameMode.h"

namespace platform {
class TextField;
}

namespace pondaro {

class GameWorldLevel;

// The bonus round: the shots left fly as fruit.
class GMBonus : public GameMode {
public:
    GMBonus();
    ~GMBonus() override;

    void begin() override;
    void update() override;
    void cleanup() override;

protected:
    GameWorldLevel* _gameWorld;
    int _numDroppingBalls = 0;
    int _bonusTimer = -1;
    std::shared_ptr<platform::TextField> _bonusTxt;
    std::vector<nlohmann::json> _launcherQueueTable;
};

} // namespace pondaro
