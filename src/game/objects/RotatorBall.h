#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/objects/Ball.h"

namespace pondaro {

class BallRack;
class GameEvent;

// Turns its six neighbours one place at the end of a turn.
class RotatorBall : public Ball {
public:
    RotatorBall();
    ~RotatorBall() override;

    void cleanUp() override;
    void initialize() override;
    void remove() override;

    static constexpr int ROTATE_RIGHT = 1;
    static constexpr int ROTATE_LEFT = 2;

    void init();
    void setRotationDirection(int direction);
    void onTurnComplete(GameEvent& event);
    void rotateNeighborBalls(Ball* rotator, int direction, int radius = 1, bool debug = false);
    void doTheRotate();

protected:
    double _rotation = 0;
    BallRack* _rack = nullptr;
    int _rotatedOnFrame = -1;
    int _rotationDirection = ROTATE_RIGHT;
};

} // namespace pondaro
