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

// The same pass down kBlock neighbouring columns at once, row by row, so that each row is read
// whole instead of one value per cache line; every column keeps its own sums in the same order.
constexpr int kBlock = 16;
void boxColumns(float* data, int width, int height, int x0, int r, std::vector<double>& prefix) {
    const int cols = std::min(kBlock, width - x0);
    prefix.assign((size_t(height) + 1) * kBlock, 0.0);
    for (int i = 0; i < height; ++i) {
        const float* row = data + size_t(i) * width + x0;
        const double* before = &prefix[size_t(i) * kBlock];
        double* after = &prefix[(size_t(i) + 1) * kBlock];
        for (int c = 0; c < cols; ++c) after[c] = before[c] + row[c];
    }
    const double inv = 1.0 / (2 * r + 1);
    for (int i = 0; i < height; ++i) {
        const int lo = std::max(0, i - r), hi = std::min(height, i + r + 1);
        const double* top = &prefix[size_t(lo) * kBlock];
        const double* bottom = &prefix[size_t(hi) * kBlock];
        float* row = data + size_t(i) * width + x0;
        for (int c = 0; c < cols; ++c) row[c] = float((bottom[c] - top[c]) * inv);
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
            for (int x = 0; x < width; x += kBlock) boxColumns(values.data(), width, height, x, radiusY, prefix);
    }
}

} // namespace platform
