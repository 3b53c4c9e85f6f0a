#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/objects/BallRef.h"
#include "platform/EventDispatcher.h"

namespace pondaro {

class Ball;
class BallRack;
class GameWorldLevel;

// Records what each shot does to the rack and the level's counters, and takes the last one back.
class GameRackUndoManager {
public:
    GameRackUndoManager();
    ~GameRackUndoManager();

    // A new empty history bound to the current rack and world.
    void gameReset();
    void pushBall(Ball* ball, bool wasPopped = true, bool recolored = false, int newRackX = -1, int newRackY = -1,
                  const std::string& extraFlag = "");
    bool undoMove(bool replaceLauncherBall = true);
    void undoMoves(int count, std::function<void()> onComplete = nullptr);
    bool isUndoing() const { return _undoing; }
    bool canLaunch() const { return !_undoing; }
    void setSkipPushingToLauncher(bool value) { _skipPushingToLauncher = value; }
    void dispose();

    unsigned resetCount() const { return _resetCount; }

protected:
    BallRack* _rack = nullptr;
    GameWorldLevel* _world = nullptr;
    std::vector<std::vector<nlohmann::json>> _stack;
    std::vector<nlohmann::json>* _currentTurn = nullptr;
    bool _shotInProgress = false;
    bool _undoing = false;
    bool _skipPushingToLauncher = false;
    BallRef _launchedBall;
    unsigned _resetCount = 0;
    std::vector<platform::ListenerToken> tokens_;
};

} // namespace pondaro
