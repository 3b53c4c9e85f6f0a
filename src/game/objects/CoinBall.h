#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/objects/Ball.h"

namespace pondaro {

// A falling coin.
class CoinBall : public Ball {
public:
    CoinBall();
    ~CoinBall() override;

    void initialize() override;
};

} // namespace pondaro
