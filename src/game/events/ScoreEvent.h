#pragma once
#include <cmath>
#include <limits>
#include <string>

#include "platform/EventDispatcher.h"

namespace pondaro {

// The level score changed by deltaScore; x and y are NaN when the sender gives no place.
class ScoreEvent : public platform::Event {
public:
    static inline const std::string SCORE = "score";

    ScoreEvent(unsigned levelScore, int deltaScore, double x = std::numeric_limits<double>::quiet_NaN(),
               double y = std::numeric_limits<double>::quiet_NaN())
        : platform::Event(SCORE), levelScore(levelScore), deltaScore(deltaScore), x(x), y(y) {}

    unsigned levelScore;
    int deltaScore;
    double x;
    double y;
};

} // namespace pondaro
