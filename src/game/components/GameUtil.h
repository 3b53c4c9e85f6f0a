#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "game/components/vector/Vector2.h"
#include "platform/Random.h"

namespace pondaro {

// Geometry, easing and random numbers for the whole level.
class GameUtil {
public:
    static Vector2 getBezierPointV2(const Vector2& a, const Vector2& b, const Vector2& c, double t);
    static Vector2 getBezierPointExV2(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d, double t);
    // When min is above max the result is max.
    static double clamp(double value, double min, double max) { return std::min(std::max(value, min), max); }
    template <class T, class V>
    static bool arrayContainsValue(const std::vector<T>& array, const V& value) {
        return std::find(array.begin(), array.end(), value) != array.end();
    }
    static double getEaseInOut(double t);

    // [0, 1). Visual draws take the effects stream, gameplay draws the board stream (or the one
    // named), so that --seed repeats a whole level.
    static double getRandom(const std::string& stream = platform::Random::EFFECTS);
    static double getSeededRandom(const std::string& stream = platform::Random::BOARD);
    static void setGameSeed();

    static void resetForTests();
};

} // namespace pondaro
