#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/objects/Ball.h"

namespace pondaro {

// Pushes its row sideways at the end of a turn.
class RowRammerBall : public Ball {
public:
    RowRammerBall();
    ~RowRammerBall() override;

    void cleanUp() override;
    void remove() override;
    void rackInitialized() override;
    void makeZombie() override;
    std::string chooseReaction(const std::string& ballType) override;

protected:
    bool _isZombie = false;
    BallRef _zombieRackBall_l;
    BallRef _zombieRackBall_r;
    int _moveDir = 1;
    bool _removed = false;
};

} // namespace pondaro
