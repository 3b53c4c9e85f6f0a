#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/objects/Ball.h"

namespace pondaro {

struct GameTween;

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

    static constexpr double DEFAULT_SCALE = 1;
    static constexpr double ROTATION_PER_UPDATE = 30;

    struct Move {
        Ball* ball;
        int fromX, fromY, toX, toY;
    };
    // The cell beside (col, row) along link k (0 upper left ... 5 lower right), by row parity.
    static std::pair<int, int> neighbourCell(int col, int row, int k);
    // The moves of one turn. A neighbour moves only when its new cell lies in the grid and is
    // free once the turn is done; top-row placeholders and top-row balls never move, so the
    // top row stays full.
    static std::vector<Move> planRotation(int col, int row, bool clockwise, int width, int length,
                                          const std::function<Ball*(int, int)>& at);
    bool rotatesRight() const { return _rotationDirection == ROTATE_RIGHT; }
    double accumulatedRotation() const { return _rotation; }

protected:
    double _rotation = 0;
    BallRack* _rack = nullptr;
    int _rotatedOnFrame = -1;
    int _rotationDirection = ROTATE_RIGHT;
    platform::ListenerToken turnToken_;
    platform::EventDispatcher* listenTarget_ = nullptr;
    std::vector<std::shared_ptr<GameTween>> slides_;
};

} // namespace pondaro
