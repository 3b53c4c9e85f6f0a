#pragma once
#include <string>

#include "platform/EventDispatcher.h"

namespace pondaro {

class Ball;
class Hummingbird;

// A falling ball bounced off a bird; both are valid while the event is delivered.
class BallHitHummingbirdEvent : public platform::Event {
public:
    static inline const std::string BALL_HIT_HUMMINGBIRD = "ballHitHummingbird";

    BallHitHummingbirdEvent(Ball* ball, Hummingbird* hummingbird)
        : platform::Event(BALL_HIT_HUMMINGBIRD), ball(ball), hummingbird(hummingbird) {}

    Ball* ball;
    Hummingbird* hummingbird;
};

} // namespace pondaro
