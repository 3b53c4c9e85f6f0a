/*
 * Hangs clips from the shared pack on a ball, as its animation or as a bitmap stopped on frame 0,
 * and takes old clips off again.
 */
#include "game/objects/BallArt.h"

#include "game/objects/Ball.h"
#include "game/world/LevelServices.h"
#include "pellix/display/Animation.h"
#include "pellix/resource/AnimationResource.h"

namespace pondaro {

std::shared_ptr<pellix::AnimationResource> BallArt::resource() {
    return LevelServices::get().animationResource("BallAnimation");
}

std::shared_ptr<pellix::Animation> BallArt::instance(const std::string& name) {
    auto pack = resource();
    if (!pack || !pack->hasAnimation(name)) return nullptr;
    return pack->getInstance(name);
}

void BallArt::takeOwnArt(Ball& ball, const std::string& name, bool playing) {
    auto art = instance(name);
    if (!art) return;
    if (playing) {
        ball.anim = art;
    } else {
        art->gotoAndStop(0);
        ball.setBitmap(art);
    }
    // Half the size is taken off both ways, so the clip's middle falls on the ball's origin.
    art->setX(-art->width() / 2);
    art->setY(-art->height() / 2);
    ball.addChild(art);
}

void BallArt::repaint(Ball& ball, const std::string& color) {
    auto art = instance("ball_" + color);
    // Checked before anything is released, so a colour without a clip leaves the old picture in
    // place.
    if (!art) return;
    art->gotoAndStop(0);
    if (ball._bitmap)
        release(ball._bitmap);
    else if (ball.anim)
        release(ball.anim);
    ball.setBitmap(art);
    art->setX(-art->width() / 2);
    art->setY(-art->height() / 2);
    ball.addChild(art);
}

void BallArt::release(std::shared_ptr<pellix::Animation>& art) {
    if (!art) return;
    art->removeFromParent();
    art->remove();
    // The pointer came in by reference, so this empties the caller's own field.
    art.reset();
}

} // namespace pondaro
