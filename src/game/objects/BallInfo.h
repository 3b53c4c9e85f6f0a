#pragma once
#include <string>

namespace pondaro {

class Ball;

// One planned move of a ball (the rotators use it).
struct BallInfo {
    int rackX;
    int rackY;
    int newRackX;
    int newRackY;
    Ball* ball;
    double newX;
    double newY;
    std::string id;
    std::string color;
    int counterValue;
    bool lastBall;
};

} // namespace pondaro
