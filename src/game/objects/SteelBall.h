#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/objects/Ball.h"

namespace pondaro {

// A shot that blasts five bubbles; keeps 0.8 of its speed at a rim.
class SteelBall : public Ball {
public:
    SteelBall();
    ~SteelBall() override;

    void initialize() override;
};

} // namespace pondaro
