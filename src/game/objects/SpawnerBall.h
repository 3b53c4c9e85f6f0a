#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/objects/Ball.h"
#include "platform/MainLoop.h"

namespace pondaro {

struct GameTween;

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

    static constexpr double DEFAULT_WAIT_DURATION = 0.25;
    static constexpr int SPAWNER_SEARCH_ATTEMPTS = 100;
    static constexpr double DEFAULT_TRAVEL_DURATION = 1.5;
    static constexpr int COOL_DOWN_MS = 2000;

    // One pick: offsets drawn in a disc of the radius around (col, row), clamped to columns
    // 0..width-1 and rows 1..length-1; at most attempts - 1 draws (attempts below 1 count as 1).
    static std::optional<std::pair<int, int>> searchCell(int col, int row, int radius, int attempts, int width,
                                                         int length, const std::function<bool(int, int)>& accept,
                                                         const std::function<double()>& draw);
    bool spawningEnabled() const { return _spawningEnabled; }
    bool isEnabled() const { return _isEnabled; }
    bool coolingDown() const { return _spawnTimerDelay != 0; }
    int ballsLeftToEnable() const { return _ballsLeftToEnable; }
    int searchAttempts() const { return _searchAttemps; }
    int numberSpawned() const { return _numberSpawned; }
    std::pair<int, int> destination() const { return {_destRackX, _destRackY}; }

protected:
    // A spawner kind of its own: its bonus type and its live art's clip.
    SpawnerBall(std::string bonusBall, const std::string& clip);

    virtual bool selectSpawnLocation();
    void onSpawnerMouthOpen();
    void playMouth();
    void swapPicture(bool frozen);
    void listenTurns(bool on);
    void listenLaunches(bool on);
    // A throw of a ball of that type from the spawner into the cell.
    void throwBall(const std::string& type, int col, int row, bool spawned, bool changer, int shadowOffset);
    // The picks of a volley (mega and hazard kinds), each thrown on its own tween.
    bool pickVolley(const std::function<bool(int, int)>& accept, const std::function<void(int, int, int)>& onThrow);

    std::shared_ptr<pellix::Animation> liveAnim_;
    std::shared_ptr<pellix::Animation> frozenAnim_;
    platform::ListenerToken turnToken_;
    platform::ListenerToken launchToken_;
    platform::EventDispatcher* listenTarget_ = nullptr;
    std::vector<std::shared_ptr<GameTween>> throws_;

    bool _spawningEnabled = true;
    bool _isEnabled = true;
    std::shared_ptr<GameTween> _spawnedTweenObject;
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
