#include "game/objects/TntBall.h"

#include "game/objects/BallRack.h"
#include "game/objects/SpecialSupport.h"
#include "game/world/GameGlobal.h"
#include "pellix/display/Animation.h"

namespace pondaro {

TntBall::TntBall() : Ball("tnt_ball") {
    if (auto art = special::animation("BallAnimation", "tnt_ball")) {
        art->gotoAndStop(0);
        setBitmap(art);
    }
    if (GameGlobal::world) _rack = GameGlobal::ballRack;
}

TntBall::~TntBall() = default;

void TntBall::cleanUp() {
    Ball::cleanUp();
    _rack = nullptr;
}

void TntBall::onCollide(Ball*) {
    // The pool may be made before the rack exists: take the level's rack when it is there.
    if (!_rack && GameGlobal::world) _rack = GameGlobal::ballRack;
    if (!_rack) return;
    special::playSound("sfx_fire_04");
    // The rack ends the shot's resolution after a detonation (one turn end, no miss).
    _rack->bombDetonate(this, true, special::settingInt("numTNTBallsToExplode", DEFAULT_TNT_BALL_TO_EXPLODE));
}

} // namespace pondaro
