#pragma once
#include <string>

#include "platform/EventDispatcher.h"

namespace pondaro {

// A shot attached, blasted or painted `count` bubbles.
class BallHitRackEvent : public platform::Event {
public:
    static inline const std::string BALL_HIT_RACK = "ballHitRack";

    explicit BallHitRackEvent(unsigned count) : platform::Event(BALL_HIT_RACK), count(count) {}

    unsigned count;
};

} // namespace pondaro
