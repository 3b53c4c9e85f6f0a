#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/gamemode/GameMode.h"

namespace platform {
class TextField;
}

namespace pondaro {

class GameWorldLevel;

// The play mode: combos, bee attacks, the end of a won or lost level.
class GMPlay : public GameMode {
public:
    static constexpr double DELAY_TIME_SHOW_DESPERATE_BUY = 1.8;

    explicit GMPlay(GameWorldLevel* gameWorld);
    ~GMPlay() override;

    void begin() override;
    void update() override;
    void cleanup() override;

    void endBeeAttack();
    void removeDelayShowDesperateBuyTimer();

    int numConsecutiveFruitDrops() const { return _numConsecutiveFruitDrops; }
    int numConsecutiveSuccessfulPoppedTurns() const { return _numConsecutiveSuccessfulPoppedTurns; }

protected:
    GameWorldLevel* _gameWorld;
    int _numConsecutiveFruitDrops = 0;
    int _numConsecutiveSuccessfulPoppedTurns = 0;
    int _delayShowDesperateBuyTimer = -1;
    std::shared_ptr<platform::TextField> _bonusTxt;
    int _bonusTimer = -1;
    std::vector<nlohmann::json> _launcherQueueTable;
};

} // namespace pondaro
