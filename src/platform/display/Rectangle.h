#pragma once
#include <algorithm>

#include "platform/display/Point.h"

namespace platform {

// Axis-aligned rectangle; width and height are never negative for the rectangles we build.
struct Rectangle {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    float left() const { return x; }
    float top() const { return y; }
    float right() const { return x + width; }
    float bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    // Left and top edges inside, right and bottom outside.
    bool contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool contains(const Point& p) const { return contains(p.x, p.y); }

    // Smallest rectangle holding both (an empty one still counts as a point).
    Rectangle united(const Rectangle& o) const {
        float l = std::min(x, o.x), t = std::min(y, o.y);
        float r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
        return {l, t, r - l, b - t};
    }
    // Overlap of both; zero-sized when they do not meet.
    Rectangle intersected(const Rectangle& o) const {
        float l = std::max(x, o.x), t = std::max(y, o.y);
        float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        if (r < l) r = l;
        if (b < t) b = t;
        return {l, t, r - l, b - t};
    }
    bool operator==(const Rectangle&) const = default;
};

} // namespace platform
