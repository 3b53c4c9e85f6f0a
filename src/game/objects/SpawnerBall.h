#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/objects/Ball.h"
#include "platform/MainLoop.h"

namespace pondaro {

class BallRack;
class GameEvent;

// Throws a plain bubble next to other bubbles at the end of every other turn.
class SpawnerBall : public Ball {
public:
    SpawnerBall();
    ~SpawnerBall() override;

    void initialize() override;
    void remove() override;
    void disableBall() override;

    void enableBall();
    void setSpawningEnabled(bool value);
    void onTurnComplete(GameEvent& event);
    void spawnBall();

protected:
    virtual bool selectSpawnLocation();
    void onSpawnerMouthOpen();

    bool _spawningEnabled = true;
    bool _isEnabled = true;
    std::shared_ptr<platform::Tween> _spawnedTweenObject;
    BallRack* _rack = nullptr;
    int _destRackX = 0;
    int _destRackY = 0;
    platform::TimerId _spawnTimerDelay = 0;
    bool _standardSpawnerType = false;
    int _ballsLeftToEnable = 0;
    bool _spawnThisTurn = false;
    int _searchAttemps = 200;
    int _spawnRadius = 5;
    double _spawnInitialTime = 0.01;
    int _numberSpawned = 2;
    double _spawnInterval = 0.25;
};

} // namespace pondaro
