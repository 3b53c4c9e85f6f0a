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

protected:
    int _counter = 0;
    bool _addedLifeCounter = false;
    BallRack* _rack = nullptr;
    bool _isEnabled = true;
    bool _rowAddingEnabled = true;
};

} // namespace pondaro
