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

    // Straight-alpha rows blended one to one over the frame, w x h pixels, with the arithmetic
    // of SDL's software blitter for a blended copy at full alpha (a texel of alpha 0 leaves the
    // frame, one of 255 replaces it, others add (c * a >> 8) + (f * (255 - a) >> 8) per channel,
    // 255 standing for the texel's alpha channel): the same pixels, several times faster.
    // With an object alpha k below 255, as SDL's blended copy with an alpha modulation: the
    // texel's alpha becomes a * k / 255, its colour is premultiplied by that (c * a / 255), and
    // the frame keeps f * (255 - a) / 255 of its own, alpha channel included.
    static void blendCopy(uint32_t* frame, int frameStride, const uint32_t* texels, int texelStride, int w, int h,
                          uint32_t k = 255);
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
