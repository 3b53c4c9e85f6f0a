/*
 * Draws its colour fully opaque, leaving transparency to alpha; a size that is not above zero
 * becomes 0.
 */
#include "platform/display/Quad.h"

#include "platform/display/Painter.h"

namespace platform {

Quad::Quad(float w, float h, uint32_t color) : w_(w > 0 ? w : 0), h_(h > 0 ? h : 0), color_(color & 0xFFFFFFu) {}

void Quad::paint(Painter& painter, const Matrix& matrix, float alpha) {
    painter.drawQuad(w_, h_, 0xFF000000u | color_, matrix, alpha);
}

} // namespace platform
