#pragma once
#include <cstdint>

#include "platform/display/DisplayObject.h"

namespace platform {

// A solid rectangle, w x h at the local origin.
class Quad : public DisplayObject {
public:
    // Colour 0xRRGGBB (a top byte is ignored); transparency comes from alpha.
    Quad(float w, float h, uint32_t color = 0xFFFFFF);
    uint32_t color() const { return color_; }
    void setColor(uint32_t c) { color_ = c & 0xFFFFFFu; }

protected:
    void paint(Painter& painter, const Matrix& matrix, float alpha) override;
    Rectangle localRect() const override { return {0, 0, w_, h_}; }

private:
    float w_, h_;
    uint32_t color_;
};

} // namespace platform
