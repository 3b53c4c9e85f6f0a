/*
 * Applies the optional clip rectangle to bounds, hit tests and drawing, each time by narrowing
 * what DisplayObjectContainer does.
 */
#include "platform/display/Sprite.h"

#include "platform/display/Painter.h"

namespace platform {

Rectangle Sprite::getBounds(const DisplayObject* targetSpace) const {
    Rectangle r = DisplayObjectContainer::getBounds(targetSpace);
    if (!clipRect_) return r;
    return r.intersected(getTransformationMatrix(targetSpace).transformRect(*clipRect_));
}

DisplayObject* Sprite::hitTest(const Point& localPoint, bool forTouch) {
    // Tested before the children, so a child reaching outside the clip cannot be hit there.
    if (clipRect_ && !clipRect_->contains(localPoint)) return nullptr;
    return DisplayObjectContainer::hitTest(localPoint, forTouch);
}

void Sprite::paint(Painter& painter, const Matrix& matrix, float alpha) {
    if (!clipRect_) {
        DisplayObjectContainer::paint(painter, matrix, alpha);
        return;
    }
    painter.pushClipRect(matrix.transformRect(*clipRect_));
    DisplayObjectContainer::paint(painter, matrix, alpha);
    // Must match the push, or objects painted later would be clipped too.
    painter.popClipRect();
}

} // namespace platform
