#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/EventDispatcher.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

namespace platform {

class DisplayObjectContainer;
class Painter;
class Stage;

// A node of the display tree. Always create display objects with std::make_shared: parents own
// their children by shared_ptr and the tree hands out shared_ptrs of itself.
class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    // Event types the tree sends. "added"/"removed" go to the object itself;
    // "addedToStage"/"removedFromStage" to the object and its whole subtree (parents first).
    static constexpr const char* ADDED = "added";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    // Sent by Stage::broadcastEnterFrame to objects that listen for it; data: double seconds.
    static constexpr const char* ENTER_FRAME = "enterFrame";

    DisplayObject() = default;
    ~DisplayObject() override;

    float x() const { return x_; }
    void setX(float v) { x_ = v; }
    float y() const { return y_; }
    void setY(float v) { y_ = v; }
    float pivotX() const { return pivotX_; }
    void setPivotX(float v) { pivotX_ = v; }
    float pivotY() const { return pivotY_; }
    void setPivotY(float v) { pivotY_ = v; }
    float scaleX() const { return scaleX_; }
    virtual void setScaleX(float v) { scaleX_ = v; }
    float scaleY() const { return scaleY_; }
    virtual void setScaleY(float v) { scaleY_ = v; }
    // Radians.
    float rotation() const { return rotation_; }
    void setRotation(float radians) { rotation_ = radians; }
    float alpha() const { return alpha_; }
    void setAlpha(float v) { alpha_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    bool touchable() const { return touchable_; }
    void setTouchable(bool v) { touchable_ = v; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    DisplayObjectContainer* parent() const { return parent_; }
    // The topmost ancestor (this object when it has no parent).
    DisplayObject* base();
    // The stage this object is on, or nullptr.
    Stage* stage() const;

    // Size of the bounds in the parent's space; setting one resets that scale to 1, measures,
    // and scales to the asked size (nothing happens for an object of size 0).
    virtual float width() const;
    virtual void setWidth(float w);
    virtual float height() const;
    virtual void setHeight(float h);

    // Local to parent: translate by -pivot, scale, rotate, translate by (x, y).
    Matrix transformationMatrix() const;
    // Maps this object's space into `targetSpace` (nullptr: the space of the topmost ancestor,
    // that is the stage for an object on the stage).
    Matrix getTransformationMatrix(const DisplayObject* targetSpace) const;
    // Bounds in `targetSpace` (nullptr as above).
    virtual Rectangle getBounds(const DisplayObject* targetSpace) const;
    Point localToGlobal(const Point& local) const;
    Point globalToLocal(const Point& global) const;

    // The object under the local point, or nullptr. With forTouch, invisible or untouchable
    // objects (and everything inside an untouchable container) are not hit.
    virtual DisplayObject* hitTest(const Point& localPoint, bool forTouch = true);

    // Releases resources and listeners; idempotent. The object stays in its parent.
    virtual void dispose();
    bool isDisposed() const { return disposed_; }
    // Leaves the parent (if any), disposing when asked.
    virtual void removeFromParent(bool dispose = false);

    // Called by the draw traversal before the object draws, each frame it is drawn.
    void setRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }
    bool hasRenderHook() const { return bool(renderHook_); }

    // Kept for the callers that cache a subtree; drawing is the same either way.
    void flatten() { flattened_ = true; }
    void unflatten() { flattened_ = false; }
    bool isFlattened() const { return flattened_; }

    // Draw traversal entry: skips invisible and fully transparent objects, runs the render hook,
    // then render().
    void renderTree(Painter& painter, const Matrix& parentMatrix, float parentAlpha);
    // Draws this object and its children; overrides wrap it to step before or after drawing.
    virtual void render(Painter& painter, const Matrix& parentMatrix, float parentAlpha);

protected:
    // Draws the object's own content with its final matrix and alpha (leaves override this;
    // containers draw their children here).
    virtual void paint(Painter& painter, const Matrix& matrix, float alpha) {}
    // The object's own content rectangle in local space (empty at the origin by default).
    virtual Rectangle localRect() const { return {}; }

    EventDispatcher* bubbleParent() const override;

private:
    friend class DisplayObjectContainer;
    void setParent(DisplayObjectContainer* p) { parent_ = p; }

    float x_ = 0, y_ = 0, pivotX_ = 0, pivotY_ = 0;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true, touchable_ = true, disposed_ = false, flattened_ = false;
    std::string name_;
    DisplayObjectContainer* parent_ = nullptr;
    std::function<void()> renderHook_;
};

} // namespace platform
