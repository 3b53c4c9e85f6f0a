#pragma once
#include <memory>

#include "platform/display/DisplayObject.h"
#include "platform/display/Texture.h"

namespace platform {

// Shows one texture at its frame size (scaled by the object's scale).
class Image : public DisplayObject {
public:
    explicit Image(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // The local size follows the new texture.
    void setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }

protected:
    void paint(Painter& painter, const Matrix& matrix, float alpha) override;
    Rectangle localRect() const override;

private:
    std::shared_ptr<Texture> texture_;
};

} // namespace platform
