#pragma once
#include <memory>

#include "game/components/vector/Vector2.h"
#include "platform/EventDispatcher.h"

namespace pellix {
class Animation;
}
namespace platform {
class DisplayObject;
}

namespace pondaro {

class Ball;
struct GameTween;

// A ball's flight in an arc into a rack cell (a spawner's launch): the rise and fall with its
// growing and shrinking scale, the shadow running straight below it, and what the ball does
// where it lands (takes the cell, paints the ball there, or drops).
class BallLaunchArc {
public:
    explicit BallLaunchArc(Ball& ball) : ball_(ball) {}
    BallLaunchArc(const BallLaunchArc&) = delete;
    BallLaunchArc& operator=(const BallLaunchArc&) = delete;

    void start(double startX, double startY, int destRackX, int destRackY, double duration, bool triggerSound,
               int shadowOffset);
    // A new use of the ball: no rack drop seen.
    void reset() { rackDropped_ = false; }
    // The tween dropped without landing, the shadow gone.
    void cancel();
    void stopListening();

    bool inFlight() const { return arcTween_ != nullptr; }
    const std::shared_ptr<platform::DisplayObject>& shadow() const { return shadow_; }

private:
    void update(double t);
    void landed();

    Ball& ball_;
    bool rackDropped_ = false;
    std::shared_ptr<platform::DisplayObject> shadow_;
    std::shared_ptr<pellix::Animation> shadowArt_;
    std::shared_ptr<GameTween> arcTween_;
    platform::EventDispatcher* arcScene_ = nullptr;
    platform::ListenerToken arcDropToken_;
    Vector2 arcStart_;
    Vector2 arcMid_;
    Vector2 arcEnd_;
    int arcDestX_ = -1;
    int arcDestY_ = -1;
    double arcSavedZ_ = 0;
};

} // namespace pondaro
