#pragma once
#include <cmath>

namespace pondaro {

// A plain 2D value; every operation that gives a vector makes a new one.
class Vector2 {
public:
    Vector2(double x = 0, double y = 0) : x(x), y(y) {}

    static Vector2 lerp(const Vector2& first, const Vector2& second, double alpha) {
        return {first.x * (1 - alpha) + second.x * alpha, first.y * (1 - alpha) + second.y * alpha};
    }
    static double dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }

    Vector2 cloneVec2() const { return {x, y}; }
    double length() const { return std::sqrt(x * x + y * y); }
    // Scales to the given length; a zero vector stays zero.
    void normalize(double thickness = 1) {
        double l = length();
        if (l == 0) return;
        x = x / l * thickness;
        y = y / l * thickness;
    }
    Vector2 add(const Vector2& v) const { return {x + v.x, y + v.y}; }
    Vector2 subtract(const Vector2& v) const { return {x - v.x, y - v.y}; }
    bool operator==(const Vector2&) const = default;

    double x;
    double y;
};

} // namespace pondaro
