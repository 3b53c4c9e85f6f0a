/*
 * Declares the mode that follows a level from its first shot to its win or loss. Besides the
 * begin, update and cleanup calls of a GameMode, it is driven by handlers that each take a
 * platform::Event. Streak counters, the bee attack's state and two timer ids are kept as members,
 * so they carry over from one event or frame to the next.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/gamemode/GameMode.h"
#include "platform/EventDispatcher.h"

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

    bool canFire() const;
    void onGameOver(platform::Event& event);
    void onLevelWon(platform::Event& event);
    void onLevelLost(platform::Event& event);
    void onFruitDropped(platform::Event& event);
    void onBubblesPoppedThisTurn(platform::Event& event);
    void onRackHitMiss(platform::Event& event);
    void onBallEndDrop(platform::Event& event);

    int numConsecutiveFruitDrops() const { return _numConsecutiveFruitDrops; }
    int numConsecutiveSuccessfulPoppedTurns() const { return _numConsecutiveSuccessfulPoppedTurns; }

protected:
    GameWorldLevel* _gameWorld;
    int _numConsecutiveFruitDrops = 0;
    int _numConsecutiveSuccessfulPoppedTurns = 0;
    // Starts at -1, the value GameMode::stopBonusLaunch also uses for an id with no callback
    // pending.
    int _delayShowDesperateBuyTimer = -1;
    std::shared_ptr<platform::TextField> _bonusTxt;
    int _bonusTimer = -1;
    // Has the type GameMode::queueFruitBonus fills through its reference parameter: one JSON
    // object per ball to launch.
    std::vector<nlohmann::json> _launcherQueueTable;
    bool _beesAttacking = false;
    double _beesAttackingTimer = 0;
    int _beesAttackingLaunchCount = 3;
    int _beesLauncherTwitchCount = 0;

private:
    void onBeesAttacking();
    void beeAttackStep();
    void startFruitBonus();
    void scheduleDesperateBuy();
    void endGameNow();
    bool hasStar() const;
    void birdsLeave();
};

} // namespace pondaro
