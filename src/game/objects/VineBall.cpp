/*
 * Shows a vine segment as a still picture and picks its reaction by the type of the ball that hits
 * it.
 */
#include "game/objects/VineBall.h"

#include "game/objects/SpecialSupport.h"
#include "game/objects/VineRootBall.h"
#include "pellix/display/Animation.h"

namespace pondaro {

VineBall::VineBall() : Ball("vine_ball") {
    if (auto art = special::animation("BallAnimation", "ball_vine")) {
        // The end frame of the growing head, so the segment looks like the tip it takes over from.
        art->gotoAndStop(VineRootBall::HEAD_ANIM_END_FRAME);
        setBitmap(art);
    }
}

VineBall::~VineBall() = default;

std::string VineBall::chooseReaction(const std::string& ballType) {
    if (ballType == TYPE_STANDARD || ballType == TYPE_COCONUT || ballType == TYPE_STEEL || ballType == TYPE_PAINT)
        return REACT_NOTHING;
    if (ballType == TYPE_FIRE || ballType == TYPE_LIGHTNING) return REACT_SPECIAL;
    if (ballType == TYPE_RAINBOW) return REACT_NOTHING;
    // Types not named above get the base ball's reaction.
    return Ball::chooseReaction(ballType);
}

void VineBall::reactSpecial(Ball*) {}

} // namespace pondaro
