#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/components/vector/Vector2.h"
#include "game/objects/BallRef.h"
#include "platform/EventDispatcher.h"
#include "platform/LivenessToken.h"

namespace pondaro {

class Ball;
class BallRack;
class GameWorldLevel;
struct GameTween;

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

    static inline const std::string UNDO_WEB_ADDED = "webAdded";
    static inline const std::string UNDO_WEB_REMOVED = "webRemoved";

    // What the undo asks of the scene and the fire mode. Empty entries fall back to the scene
    // (the launcher ball's position, GameScene::addUndoBall) and the fire mode (its drop count).
    struct Hooks {
        std::function<void()> giveShotBack;
        std::function<Vector2()> launcherPosition;
        std::function<void(int)> setConsecutiveDrops;
    };
    Hooks hooks;

    // The recorded shots, oldest first, and the current turn's ball records.
    size_t moveCount() const { return moves_.size(); }
    nlohmann::json lastMove() const;
    size_t turnRecordCount() const { return turnList_ ? turnList_->size() : 0; }
    const std::vector<nlohmann::json>* turnRecords() const { return turnList_.get(); }
    int runningFlights() const { return runningFlights_; }
    bool shotInProgress() const { return _shotInProgress; }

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

    struct MoveRecord {
        nlohmann::json fields;
        std::shared_ptr<std::vector<nlohmann::json>> balls;
        bool hasLaunchedCell = false;
        int launchedRackX = -1;
        int launchedRackY = -1;
    };
    void onLaunched(Ball* ball);
    void onTurnComplete();
    void onRackHitMiss();
    void setUndoing(bool value);
    void flyIntoCell(Ball* ball, const nlohmann::json& record, const std::shared_ptr<MoveRecord>& move);
    void flyToLauncher(Ball* ball, const nlohmann::json& record, const std::shared_ptr<MoveRecord>& move);
    void refillTopRow();
    void undoStep();
    Vector2 launcherPosition() const;
    std::vector<std::shared_ptr<MoveRecord>> moves_;
    std::shared_ptr<MoveRecord> currentMove_;
    std::shared_ptr<std::vector<nlohmann::json>> turnList_;
    bool launchedPopped_ = false;
    long launchedMissIndex_ = -1;
    int runningFlights_ = 0;
    int chainCount_ = 0;
    bool shutDown_ = false;
    platform::ListenerToken chainToken_;
    platform::EventDispatcher* scene_ = nullptr;
    platform::LivenessToken alive_;
};

} // namespace pondaro
