#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// A CPU image: 32-bit ARGB pixels (0xAARRGGBB), straight (not premultiplied) alpha,
// rows top to bottom, `pixels.size() == width * height`.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Bitmap() = default;
    Bitmap(int w, int h, uint32_t fill = 0)
        : width(w > 0 ? w : 0), height(h > 0 ? h : 0), pixels(size_t(width) * size_t(height), fill) {}

    bool empty() const { return width == 0 || height == 0 || pixels.empty(); }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint32_t pixel(int x, int y) const { return inside(x, y) ? pixels[size_t(y) * width + x] : 0; }
    void setPixel(int x, int y, uint32_t argb) {
        if (inside(x, y)) pixels[size_t(y) * width + x] = argb;
    }
    // Frees the pixel memory (a texture made from this bitmap keeps its own copy).
    void release() {
        width = height = 0;
        std::vector<uint32_t>().swap(pixels);
    }
};

} // namespace platform
