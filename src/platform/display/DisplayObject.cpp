/*
 * Computes a tree node's geometry and runs its draw entry and disposal. Matrices are rebuilt from
 * the fields on each call, so setters have nothing to invalidate. Bounds and the global
 * conversions rest on walking the parent chain, while drawing passes the parent's matrix and alpha
 * down instead.
 */
#include "platform/display/DisplayObject.h"

#include <cmath>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Painter.h"
#include "platform/display/Stage.h"

namespace platform {

DisplayObject::~DisplayObject() = default;

DisplayObject* DisplayObject::base() {
    DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

Stage* DisplayObject::stage() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    // Gives nullptr when the topmost ancestor is not a Stage, as in a detached subtree.
    return dynamic_cast<Stage*>(const_cast<DisplayObject*>(o));
}

float DisplayObject::width() const { return getBounds(parent_).width; }
float DisplayObject::height() const { return getBounds(parent_).height; }

void DisplayObject::setWidth(float w) {
    // Measuring at scale 1 makes the result independent of the old scale: an unrotated object 50
    // wide asked for 100 gets scale 2.
    setScaleX(1);
    float actual = width();
    if (actual != 0) setScaleX(w / actual);
}

void DisplayObject::setHeight(float h) {
    setScaleY(1);
    float actual = height();
    if (actual != 0) setScaleY(h / actual);
}

Matrix DisplayObject::transformationMatrix() const {
    float cs = 1, sn = 0;
    if (rotation_ != 0) {
        cs = std::cos(rotation_);
        sn = std::sin(rotation_);
    }
    Matrix m{scaleX_ * cs, scaleX_ * sn, -scaleY_ * sn, scaleY_ * cs, 0, 0};
    // Places the pivot exactly at (x, y). With x 100, pivotX 10, scale 2 and no rotation, tx is
    // 80, and local 10 lands on 80 + 20 = 100.
    m.tx = x_ - (pivotX_ * m.a + pivotY_ * m.c);
    m.ty = y_ - (pivotX_ * m.b + pivotY_ * m.d);
    return m;
}

namespace {
// From the object's space to the space above its topmost ancestor.
Matrix toGlobal(const DisplayObject* o) {
    Matrix m;
    // Each step appends the next ancestor's transform, the topmost one's own included.
    for (; o; o = o->parent()) m = m.concat(o->transformationMatrix());
    return m;
}
} // namespace

Matrix DisplayObject::getTransformationMatrix(const DisplayObject* targetSpace) const {
    if (targetSpace == this) return {};
    if (targetSpace == parent_) return transformationMatrix();
    Matrix m = toGlobal(this);
    if (!targetSpace) return m;
    // Goes up to the common top, then down into the target; this needs both objects to share a
    // topmost ancestor.
    return m.concat(toGlobal(targetSpace).inverted());
}

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    return getTransformationMatrix(targetSpace).transformRect(localRect());
}

Point DisplayObject::localToGlobal(const Point& local) const { return toGlobal(this).transformPoint(local); }

Point DisplayObject::globalToLocal(const Point& global) const {
    return toGlobal(this).inverted().transformPoint(global);
}

DisplayObject* DisplayObject::hitTest(const Point& localPoint, bool forTouch) {
    if (forTouch && (!visible_ || !touchable_)) return nullptr;
    return localRect().contains(localPoint) ? this : nullptr;
}

void DisplayObject::dispose() {
    if (disposed_) return;
    disposed_ = true;
    renderHook_ = nullptr;
    removeEventListeners();
}

void DisplayObject::removeFromParent(bool dispose) {
    if (parent_)
        parent_->removeChild(this, dispose);
    else if (dispose)
        this->dispose();
}

void DisplayObject::renderTree(Painter& painter, const Matrix& parentMatrix, float parentAlpha) {
    if (!visible_ || alpha_ <= 0) return;
    std::shared_ptr<DisplayObject> keep;
    if (renderHook_) {
        keep = weak_from_this().lock(); // the hook may drop the last owner
        // Runs a copy, so the hook may replace or clear itself while it is executing.
        auto hook = renderHook_;
        hook();
    }
    render(painter, parentMatrix, parentAlpha);
}

void DisplayObject::render(Painter& painter, const Matrix& parentMatrix, float parentAlpha) {
    // The own transform applies first, then the parent's. Alpha multiplies down the tree: 0.5
    // inside 0.5 draws at 0.25.
    paint(painter, transformationMatrix().concat(parentMatrix), parentAlpha * alpha_);
}

EventDispatcher* DisplayObject::bubbleParent() const { return parent_; }

} // namespace platform
