#pragma once
#include <cstdint>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/Matrix.h"
#include "platform/display/Rectangle.h"

namespace platform {

// Rotated and scaled texture quads drawn straight into a 32-bit ARGB frame on the CPU, bilinear
// or nearest. The headless painter uses it where SDL's software renderer is slow (its filtered
// rotation copies and rotates every quad through two scratch pictures) or inexact (its geometry
// samples nearest and maps texels unevenly). Samples never leave the texels of the region.
class TransformedBlit {
public:
    // The frame: rows of `stride` pixels; only [x0, x1) x [y0, y1) is written.
    struct Target {
        uint32_t* pixels;
        int stride;
        int x0, y0, x1, y1;
    };
    // A root texture's pixels, premultiplied, and the texels the region may use (inclusive).
    struct Source {
        const uint32_t* pixels;
        int width, height;
        int rx0, ry0, rx1, ry1;
    };

    static std::vector<uint32_t> premultiplied(const Bitmap& bitmap);
    // In place.
    static void premultiply(uint32_t* pixels, size_t count);
    // `m` maps the texture's own space to frame pixels (finite, invertible); the region's texels
    // are placed at `drawRect`, with `region` their place in the root. `k` scales the source
    // (0..256, the object alpha). The frame is blended over as premultiplied colour.
    static void draw(const Target& target, const Source& source, const Matrix& m, const Rectangle& drawRect,
                     const Rectangle& region, uint32_t k, bool bilinear);
};

} // namespace platform
