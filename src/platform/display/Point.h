#pragma once

namespace platform {

// A 2D point (or vector) in some display object's coordinate space.
struct Point {
    float x = 0;
    float y = 0;
    bool operator==(const Point&) const = default;
};

} // namespace platform
