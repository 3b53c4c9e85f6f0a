#pragma once
#include <cmath>

#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

namespace platform {

// 2D affine transform:  x' = a*x + c*y + tx,  y' = b*x + d*y + ty.
struct Matrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix identity() { return {}; }
    static Matrix translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Matrix rotation(float radians) {
        float cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }

    // The transform that applies this one first, then `next` (so child.concat(parentToStage)
    // maps child space straight to stage space).
    Matrix concat(const Matrix& next) const {
        return {a * next.a + b * next.c,
                a * next.b + b * next.d,
                c * next.a + d * next.c,
                c * next.b + d * next.d,
                tx * next.a + ty * next.c + next.tx,
                tx * next.b + ty * next.d + next.ty};
    }

    float determinant() const { return a * d - b * c; }
    // A singular matrix (zero scale) inverts to a zero matrix; points then collapse to the origin.
    Matrix inverted() const {
        float det = determinant();
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }

    Point transformPoint(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    Point transformPoint(const Point& p) const { return transformPoint(p.x, p.y); }
    // Bounding box of the transformed rectangle.
    Rectangle transformRect(const Rectangle& r) const {
        Point p[4] = {transformPoint(r.x, r.y), transformPoint(r.right(), r.y), transformPoint(r.x, r.bottom()),
                      transformPoint(r.right(), r.bottom())};
        float l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (auto& q : p) {
            l = std::fmin(l, q.x);
            t = std::fmin(t, q.y);
            rr = std::fmax(rr, q.x);
            bb = std::fmax(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }
    bool operator==(const Matrix&) const = default;
};

} // namespace platform
