#pragma once
#include <memory>

#include "game/gamemode/GameMode.h"

namespace platform {
class TextField;
}

namespace pondaro {

class GameWorldLevel;

// The three-star coin bonus.
class GMCoinBonus : public GameMode {
public:
    GMCoinBonus();
    ~GMCoinBonus() override;

    void begin() override;
    void update() override;
    void cleanup() override;

protected:
    GameWorldLevel* _gameWorld;
    int _numDroppingBalls = 0;
    int _bonusTimer = -1;
    std::shared_ptr<platform::TextField> _bonusTxt;
};

} // namespace pondaro
