#pragma once
#include <string>

#include "game/components/vector/Vector2.h"

namespace pondaro {

class Ball;

// How one ball moves: the flight along its shot path up to the rack, the fall under gravity
// with its bounces off the walls, the top edge, the birds and the basket rims, the fountain, the
// bump in its cell; and the moves that start them (launch, drop out of the rack, throw, the
// bonus-round switch). Holds the bump in progress; everything else is the ball's own record.
class BallMotion {
public:
    explicit BallMotion(Ball& ball) : ball_(ball) {}
    BallMotion(const BallMotion&) = delete;
    BallMotion& operator=(const BallMotion&) = delete;

    // The per-frame steps of the physics modes.
    void flight(double delta);
    void fall(double delta, bool fountain);
    void bump(double delta);

    void launch(const Vector2& dir);
    void launchAlongPath(const Vector2& dir);
    void startBump(double force, double deltaX, double deltaY);
    void capBump();
    Ball* drop();
    void project(double xPos, double yPos, const Vector2& dir);
    void bonusRoundSwitch(double xPos, double yPos, const std::string& bonusBallType);

    const Vector2& bumpOffset() const { return bumpOffset_; }
    double bumpTimeLeft() const { return bumpTimeLeft_; }

private:
    // The throw of a dropped ball (or its bonus ball) with a random kick.
    void startFall(double kx, double ky);

    Ball& ball_;
    Vector2 bumpOffset_;
    Vector2 bumpPosition_;
    double bumpTime_ = 0;
    double bumpTimeLeft_ = 0;
};

} // namespace pondaro
