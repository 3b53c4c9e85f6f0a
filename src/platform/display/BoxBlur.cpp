#include "platform/display/BoxBlur.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// One box pass along a line of n values spaced `stride` apart.
void boxLine(float* data, int n, int stride, int r, std::vector<double>& prefix) {
    prefix.assign(size_t(n) + 1, 0.0);
    for (int i = 0; i < n; ++i) prefix[size_t(i) + 1] = prefix[size_t(i)] + data[size_t(i) * stride];
    const double inv = 1.0 / (2 * r + 1);
    for (int i = 0; i < n; ++i) {
        int lo = std::max(0, i - r), hi = std::min(n, i + r + 1);
        data[size_t(i) * stride] = float((prefix[size_t(hi)] - prefix[size_t(lo)]) * inv);
    }
}

} // namespace

int BoxBlur::radiusFor(double blurAmount) {
    if (!(blurAmount > 0)) return 0;
    return std::min(255, int(std::lround(blurAmount / 2)));
}

void BoxBlur::blur(std::vector<float>& values, int width, int height, int radiusX, int radiusY, int passes) {
    if (width <= 0 || height <= 0 || values.size() < size_t(width) * size_t(height)) return;
    std::vector<double> prefix;
    for (int p = 0; p < passes; ++p) {
        if (radiusX > 0)
            for (int y = 0; y < height; ++y) boxLine(&values[size_t(y) * width], width, 1, radiusX, prefix);
        if (radiusY > 0)
            for (int x = 0; x < width; ++x) boxLine(&values[size_t(x)], height, width, radiusY, prefix);
    }
}

} // namespace platform
