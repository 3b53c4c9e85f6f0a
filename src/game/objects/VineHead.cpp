/*
 * Draws the tip of a vine as one clip centred on the object's origin, so the owner can place and
 * turn it about its middle.
 */
#include "game/objects/VineHead.h"

#include "game/objects/SpecialSupport.h"
#include "pellix/display/Animation.h"

namespace pondaro {

VineHead::VineHead() : GameObject("") {
    setTouchable(false);
    anim_ = special::animation("BallAnimation", "ball_vine");
    if (anim_) {
        anim_->gotoAndStop(0);
        anim_->setX(-anim_->width() / 2);
        anim_->setY(-anim_->height() / 2);
        addChild(anim_);
    }
}

VineHead::~VineHead() = default;

void VineHead::setState(int frame) {
    frame_ = frame;
    // A negative frame is recorded without moving the clip.
    if (anim_ && frame >= 0) anim_->gotoAndStop(frame);
}

void VineHead::remove() {
    // A second call finds no clip and returns.
    if (!anim_) return;
    anim_->removeFromParent();
    anim_->remove();
    anim_.reset();
}

} // namespace pondaro
