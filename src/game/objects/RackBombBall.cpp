/*
 * Starts a bomb's life counter when it enters the rack: attaching runs the base attach first, then
 * tries to start the count.
 */
#include "game/objects/RackBombBall.h"

#include "game/objects/BallRack.h"
#include "game/objects/SpecialSupport.h"
#include "game/world/GameGlobal.h"
#include "pellix/display/Animation.h"

namespace pondaro {

RackBombBall::RackBombBall() : Ball("rackbomb_ball") {
    _textX = 0;
    _textY = 0;
    _textScale = 1;
    anim = special::animation("BallAnimation", "ball_bomb");
}

RackBombBall::~RackBombBall() = default;

void RackBombBall::dispose() {
    Ball::dispose();
    _numLives = 0;
}

void RackBombBall::remove() { Ball::remove(); }

void RackBombBall::attachToRack(double xPosition, double yPosition, int paramRackX, int paramRackY, bool resetCounter) {
    Ball::attachToRack(xPosition, yPosition, paramRackX, paramRackY, resetCounter);
    startRackBomb(resetCounter);
}

void RackBombBall::startRackBomb(bool resetCounter) {
    // Boxed in on all six sides a bomb waits until it is moved.
    if (!resetCounter && GameGlobal::ballRack && GameGlobal::ballRack->getBallsAroundArray(_rackX, _rackY).size() >= 6)
        return;
    // A nonzero count is left as it is, even when resetCounter is true, which skips only the
    // boxed-in test above. dispose() sets it back to 0, so a later attach can start a new count.
    if (_numLives != 0) return;
    int lives = special::settingInt("rackBombLives", 6);
    _numLives = lives;
    startLifeCounter(lives);
}

} // namespace pondaro
