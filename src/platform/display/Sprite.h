#pragma once
#include <optional>

#include "platform/display/DisplayObjectContainer.h"

namespace platform {

// The plain container, with an optional clip rectangle in its own space.
class Sprite : public DisplayObjectContainer {
public:
    const std::optional<Rectangle>& clipRect() const { return clipRect_; }
    void setClipRect(std::optional<Rectangle> r) { clipRect_ = r; }

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(const Point& localPoint, bool forTouch = true) override;

protected:
    void paint(Painter& painter, const Matrix& matrix, float alpha) override;

private:
    std::optional<Rectangle> clipRect_;
};

} // namespace platform
