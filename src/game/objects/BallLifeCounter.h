#pragma once
#include <memory>
#include <string>

#include "platform/EventDispatcher.h"

namespace platform {
class TextField;
}

namespace pondaro {

class Ball;
class GameEvent;
struct GameTween;

// The number a counting special (hive, adder, rack bomb) shows on itself: it drops by one at
// the end of each shot while the ball is on screen, pulses while lives remain, and sets the
// bomb off at zero. The value itself is the ball's `_numLives`; this holds the text, the pulse
// and the turn it last ticked on.
class BallLifeCounter {
public:
    explicit BallLifeCounter(Ball& ball) : ball_(ball) {}
    BallLifeCounter(const BallLifeCounter&) = delete;
    BallLifeCounter& operator=(const BallLifeCounter&) = delete;

    void start(int lives);
    void stop();
    void tick();
    void setText(const std::string& text);
    void setTextVisible(bool visible);
    // A new use of the ball: it has not ticked yet.
    void reset() { lifeCounterTurn_ = 0; }
    // The text and its pulse gone for good, the turn listener too.
    void end();

    const std::shared_ptr<platform::TextField>& counterText() const { return counterText_; }

private:
    void stopListening();
    // One pulse: 1 to 1.5 and back in 0.5 s, again while lives remain.
    void startPulse();
    void centreCounterText();

    Ball& ball_;
    int lifeCounterTurn_ = 0;
    std::shared_ptr<platform::TextField> counterText_;
    std::shared_ptr<GameTween> pulse_;
    platform::EventDispatcher* lifeScene_ = nullptr;
    platform::ListenerToken lifeToken_;
};

} // namespace pondaro
