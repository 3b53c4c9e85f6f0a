#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/Matrix.h"
#include "platform/display/Rectangle.h"

namespace platform {

class Texture;

// The back end the draw traversal talks to. Matrices map an object's local space to stage
// space; the painter applies its projection (stage to pixels) on top. Colours are 0xAARRGGBB,
// straight alpha; `alpha` is the object's combined alpha (0..1), multiplied with the colour's.
class Painter {
public:
    virtual ~Painter() = default;

    virtual void beginFrame(uint32_t clearArgb) = 0;
    virtual void endFrame() = 0;
    // Draws texture.drawRect() of the texture (its region, placed inside its frame).
    virtual void drawTexture(const Texture& texture, const Matrix& matrix, float alpha) = 0;
    // A solid w x h rectangle at the local origin.
    virtual void drawQuad(float w, float h, uint32_t argb, const Matrix& matrix, float alpha) = 0;

    // Stage to pixels, set by whoever owns the view port.
    void setProjection(const Matrix& m) { projection_ = m; }
    const Matrix& projection() const { return projection_; }

    // Optional alpha stack for back ends that draw groups; the traversal passes alpha explicitly.
    void pushAlpha(float a) { alphas_.push_back(currentAlpha() * a); }
    void popAlpha() {
        if (!alphas_.empty()) alphas_.pop_back();
    }
    float currentAlpha() const { return alphas_.empty() ? 1.0f : alphas_.back(); }

    // Clip rectangles in stage coordinates; nested ones intersect.
    void pushClipRect(const Rectangle& stageRect) {
        clips_.push_back(clips_.empty() ? stageRect : clips_.back().intersected(stageRect));
        clipChanged();
    }
    void popClipRect() {
        if (clips_.empty()) return;
        clips_.pop_back();
        clipChanged();
    }
    bool hasClip() const { return !clips_.empty(); }
    const Rectangle& clipRect() const { return clips_.back(); }

protected:
    // Back ends that clip in hardware follow the stack here.
    virtual void clipChanged() {}
    void resetStacks() {
        alphas_.clear();
        clips_.clear();
    }

private:
    Matrix projection_;
    std::vector<float> alphas_;
    std::vector<Rectangle> clips_;
};

} // namespace platform
