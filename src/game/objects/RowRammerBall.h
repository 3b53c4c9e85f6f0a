/*
 * Declares a Ball subclass that overrides the base life-cycle calls, takes turn-complete events,
 * and keeps its listener tokens, two BallRef references and the coordinates of two cells.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/objects/Ball.h"

namespace pondaro {

class GameEvent;

// Pushes its row sideways at the end of a turn.
class RowRammerBall : public Ball {
public:
    RowRammerBall();
    ~RowRammerBall() override;

    void cleanUp() override;
    void initialize() override;
    void remove() override;
    void rackInitialized() override;
    void makeZombie() override;
    std::string chooseReaction(const std::string& ballType) override;
    void onTurnComplete(GameEvent& event);

    bool isZombie() const { return _isZombie; }
    int moveDir() const { return _moveDir; }
    // Hands out a plain pointer; the BallRef member stays with this object.
    Ball* zombieLeft() const { return _zombieRackBall_l.get(); }
    Ball* zombieRight() const { return _zombieRackBall_r.get(); }

protected:
    bool _isZombie = false;
    BallRef _zombieRackBall_l;
    BallRef _zombieRackBall_r;
    int _moveDir = 1;
    bool _removed = false;

    void listen();
    void unlisten();
    void recordSideCells();
    bool sideCellsIntact() const;
    // -1 is outside the grid, so these name no cell until they are set.
    int leftX_ = -1, leftY_ = -1, rightX_ = -1, rightY_ = -1;
    std::vector<platform::ListenerToken> tokens_;
    // A plain pointer, which does not keep the dispatcher alive.
    platform::EventDispatcher* listenTarget_ = nullptr;
};

} // namespace pondaro
