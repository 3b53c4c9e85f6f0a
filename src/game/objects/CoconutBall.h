#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/objects/Ball.h"

namespace pondaro {

// A shot that blasts four bubbles; keeps 0.75 of its speed at a rim.
class CoconutBall : public Ball {
public:
    CoconutBall();
    ~CoconutBall() override;

    void initialize() override;
};

} // namespace pondaro
