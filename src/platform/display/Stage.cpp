/*
 * Handles hit tests, drawing and the frame event for the whole tree from its root.
 */
#include "platform/display/Stage.h"

#include "platform/display/Painter.h"

namespace platform {

Stage::Stage(float stageWidth, float stageHeight, uint32_t color)
    : stageWidth_(stageWidth), stageHeight_(stageHeight), color_(color & 0xFFFFFFu) {}

DisplayObject* Stage::hitTest(const Point& stagePoint, bool forTouch) {
    if (forTouch && (!visible() || !touchable())) return nullptr;
    if (stagePoint.x < 0 || stagePoint.y < 0 || stagePoint.x >= stageWidth_ || stagePoint.y >= stageHeight_)
        return nullptr;
    DisplayObject* hit = DisplayObjectContainer::hitTest(stagePoint, forTouch);
    return hit ? hit : this;
}

void Stage::draw(Painter& painter) {
    painter.beginFrame(0xFF000000u | color_);
    renderTree(painter, Matrix{}, 1.0f);
    painter.endFrame();
}

namespace {
// Parents come before their children. The container passed in is not added, so the caller
// dispatches to the root itself.
void listeners(const DisplayObjectContainer& c, std::vector<std::shared_ptr<DisplayObject>>& out) {
    for (auto& child : c.children()) {
        if (child->hasEventListener(DisplayObject::ENTER_FRAME)) out.push_back(child);
        if (auto* sub = dynamic_cast<DisplayObjectContainer*>(child.get())) listeners(*sub, out);
    }
}
} // namespace

void Stage::broadcastEnterFrame(double seconds) {
    // Targets are collected before anything is dispatched, because a handler may change the tree.
    // The shared pointers keep a removed object alive until its turn, and it still gets this
    // event.
    std::vector<std::shared_ptr<DisplayObject>> targets;
    listeners(*this, targets);
    Event e(ENTER_FRAME, false, seconds);
    if (hasEventListener(ENTER_FRAME)) dispatchEvent(e);
    for (auto& t : targets) t->dispatchEvent(e);
}

} // namespace platform
