#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/Painter.h"

namespace platform {

// The headless renderer: draws into a CPU image of the screen's size. Textured quads may be
// rotated and scaled (bilinear sampling by default, nearest on request; pixel-aligned draws
// copy texels exactly), solid quads, clip rectangles and alpha blending. The frame buffer is
// kept premultiplied; frame() answers the last finished frame with straight alpha.
class SoftwarePainter : public Painter {
public:
    SoftwarePainter(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // Takes effect at the next frame; the last frame is dropped.
    void resize(int width, int height);

    void setSmoothing(bool bilinear) { smoothing_ = bilinear; }
    bool smoothing() const { return smoothing_; }

    void beginFrame(uint32_t clearArgb) override;
    void endFrame() override;
    void drawTexture(const Texture& texture, const Matrix& matrix, float alpha) override;
    void drawQuad(float w, float h, uint32_t argb, const Matrix& matrix, float alpha) override;

    // The last finished frame (an empty screen-sized image before the first one).
    const Bitmap& frame() const;
    // Throws ImageError naming the file.
    void savePNG(const std::string& path) const;
    uint64_t framesDrawn() const { return frames_; }

private:
    struct PixelBox {
        int x0, y0, x1, y1; // [x0, x1) x [y0, y1)
    };
    PixelBox clipBox() const;
    const std::vector<uint32_t>* premultiplied(const Texture& texture);

    int width_, height_;
    bool smoothing_ = true;
    std::vector<uint32_t> back_;  // being drawn, premultiplied
    std::vector<uint32_t> front_; // last finished, premultiplied
    mutable Bitmap frame_;
    mutable bool frameStale_ = true;
    uint64_t frames_ = 0;
};

} // namespace platform
