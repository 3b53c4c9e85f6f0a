#pragma once
#include <memory>
#include <string>

namespace pellix {
class Animation;
class AnimationResource;
} // namespace pellix

namespace pondaro {

class Ball;

// The pictures of a ball, all from the shared "BallAnimation" pack: a kind's own art, the new
// skin of a painted ball, and letting art go. No state: a ball holds its art in `anim` and its
// bitmap; without the pack (headless tools) a ball simply has none.
class BallArt {
public:
    static std::shared_ptr<pellix::AnimationResource> resource();
    // A fresh instance of that clip, or null when the pack or the clip is not loaded.
    static std::shared_ptr<pellix::Animation> instance(const std::string& name);
    // A kind's own art, made once per pooled object: a still picture becomes the bitmap, a
    // playing one the animation; centred on the ball.
    static void takeOwnArt(Ball& ball, const std::string& name, bool playing);
    // The bitmap "ball_" + colour in place of the old bitmap (or, without one, the animation).
    static void repaint(Ball& ball, const std::string& color);
    // Off its parent, released and forgotten.
    static void release(std::shared_ptr<pellix::Animation>& art);
};

} // namespace pondaro
