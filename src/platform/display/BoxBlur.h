#pragma once
#include <vector>

namespace platform {

// Separable box blur of a single-channel image; repeated passes approach a Gaussian.
// Outside the image counts as 0, so the effect of filters fades at the border.
class BoxBlur {
public:
    // Radius of the box for a blur amount in pixels (the filters' blurX / blurY).
    static int radiusFor(double blurAmount);
    // Blurs `values` (w x h, row-major) in place; a radius of 0 leaves that axis alone.
    static void blur(std::vector<float>& values, int width, int height, int radiusX, int radiusY, int passes);
};

} // namespace platform
