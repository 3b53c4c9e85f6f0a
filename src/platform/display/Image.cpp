/*
 * Draws one texture and reports its size as the local rectangle.
 */
#include "platform/display/Image.h"

#include <stdexcept>

#include "platform/display/Painter.h"

namespace platform {

Image::Image(std::shared_ptr<Texture> texture) : texture_(std::move(texture)) {
    if (!texture_) throw std::invalid_argument("Image: null texture");
}

void Image::paint(Painter& painter, const Matrix& matrix, float alpha) {
    // The constructor refuses null but setTexture() does not, so painting and measuring both
    // check.
    if (texture_) painter.drawTexture(*texture_, matrix, alpha);
}

Rectangle Image::localRect() const {
    return texture_ ? Rectangle{0, 0, texture_->width(), texture_->height()} : Rectangle{};
}

} // namespace platform
