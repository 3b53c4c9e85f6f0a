#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/LivenessToken.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Painter.h"

struct SDL_Renderer;

namespace platform {

// The window renderer: SDL_Renderer (accelerated where the system offers it). A texture is
// uploaded the first time it is drawn, and again after a refill, into the texture's GPU slot;
// quads of any transform go through SDL_RenderGeometry. Projection output is in the window's
// logical pixels (the device screen), which SDL scales to the window.
class SdlPainter : public Painter {
public:
    explicit SdlPainter(SDL_Renderer* renderer);
    ~SdlPainter() override;
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    void setSmoothing(bool bilinear) { smoothing_ = bilinear; }
    // Reads every finished frame back into memory (for --screenshot in a window).
    void setKeepLastFrame(bool keep) { keepLastFrame_ = keep; }
    const std::optional<Bitmap>& lastFrame() const { return lastFrame_; }

    void beginFrame(uint32_t clearArgb) override;
    void endFrame() override;
    void drawTexture(const Texture& texture, const Matrix& matrix, float alpha) override;
    void drawQuad(float w, float h, uint32_t argb, const Matrix& matrix, float alpha) override;

protected:
    void clipChanged() override;

private:
    void* upload(const Texture& texture);

    SDL_Renderer* renderer_;
    // Texture handles outlive nothing: their deleters check this before freeing.
    LivenessToken alive_;
    bool smoothing_ = true;
    bool keepLastFrame_ = false;
    bool reportedUploadError_ = false;
    std::optional<Bitmap> lastFrame_;
};

} // namespace platform
