/*
 * Declares a ball with a repeating countdown, two enabling flags and a result code for each
 * outcome of adding a row.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/objects/Ball.h"

namespace pondaro {

class BallRack;
class GameEvent;

// Counts turns down and then pushes a new row into the rack.
class AdderBall : public Ball {
public:
    AdderBall();
    ~AdderBall() override;

    void initialize() override;
    void remove() override;
    void disableBall() override;
    void onLifeUpdate(GameEvent& event) override;

    void enableBall();
    void setRowAddingEnabled(bool value);
    bool onNeighborRackBump(Ball* hittingBall);
    void onBallLaunched(platform::Event& event);
    void onTurnComplete(GameEvent& event);
    virtual void addComponents();
    // Checks in order; one of the ADD_ROW_ results.
    int addRowToRack();
    int counter() const { return _counter; }
    bool rowAddingEnabled() const { return _rowAddingEnabled; }

    static constexpr double DEFAULT_SCALE = 1;
    // Compare with ADD_ROW_OK rather than testing for truth: the refusals are negative and so also
    // count as true.
    static constexpr int ADD_ROW_OK = 1;
    static constexpr int ADD_ROW_NO_RACK_OR_EDITOR_MODE = -1;
    static constexpr int ADD_ROW_NOT_PHYSICS_INACTIVE = -2;
    static constexpr int ADD_ROW_NOT_VALID_SPAWNER = -3;
    static constexpr double TEXT_X = 0;
    static constexpr double TEXT_Y = 0;
    static constexpr double TEXT_SCALE = 1.2;
    // The countdown length: base + int(r * maxRandom).
    static int drawLength();

protected:
    // Set to the length a countdown starts with; the count tested for zero is _numLives.
    int _counter = 0;
    // True once the first countdown has started in this use; until then onLifeUpdate() adds no
    // row.
    bool _addedLifeCounter = false;
    BallRack* _rack = nullptr;
    bool _isEnabled = true;
    bool _rowAddingEnabled = true;

    void stopListening(bool all);
    std::vector<platform::ListenerToken> tokens_;
    platform::ListenerToken slideToken_;
    // Only compared with the current scene's bus, never called through.
    platform::EventDispatcher* listenTarget_ = nullptr;
};

} // namespace pondaro
