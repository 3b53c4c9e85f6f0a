/*
 * Keeps an ordered list of owned children, whose order is both the drawing order and, reversed,
 * the hit-test order. Adding and removing send events from the middle of the change, and listeners
 * may alter the tree, so indexes and parents are checked again after each dispatch. Broadcasts,
 * drawing and disposal work on copies of the child list for the same reason. A child in the list
 * has this container as its parent, and both sides change together.
 */
#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/display/Painter.h"
#include "platform/display/Stage.h"

namespace platform {

namespace {
// Lists a parent before its children, depth first. The shared pointers keep the objects alive
// while listeners change the tree.
void collect(const DisplayObjectContainer& c, std::vector<std::shared_ptr<DisplayObject>>& out) {
    for (auto& child : c.children()) {
        out.push_back(child);
        if (auto* sub = dynamic_cast<DisplayObjectContainer*>(child.get())) collect(*sub, out);
    }
}

// Sends `type` to the object and then to its whole subtree, as the tree stood when it began.
void broadcastTo(const std::shared_ptr<DisplayObject>& object, const char* type, bool onlyWhileOnStage) {
    std::vector<std::shared_ptr<DisplayObject>> all{object};
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(object.get())) collect(*c, all);
    Event e(type);
    for (auto& o : all) {
        // Skips an object that an earlier listener has already taken off the stage. Removal passes
        // false, so each collected object is told even if it has left meanwhile.
        if (onlyWhileOnStage && !o->stage()) continue;
        o->dispatchEvent(e);
    }
}

std::string indexText(int index, int size) {
    return "child index " + std::to_string(index) + " out of range (" + std::to_string(size) + " children)";
}
} // namespace

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children with other owners outlive the container, and their plain parent pointer would
    // dangle.
    for (auto& c : children_) c->setParent(nullptr);
}

DisplayObjectContainer::Ptr DisplayObjectContainer::addChild(Ptr child) {
    return addChildAt(std::move(child), numChildren());
}

DisplayObjectContainer::Ptr DisplayObjectContainer::addChildAt(Ptr child, int index) {
    if (!child) throw std::invalid_argument("addChild: null child");
    // An index equal to the child count is allowed and appends.
    if (index < 0 || index > numChildren()) throw std::out_of_range("addChildAt: " + indexText(index, numChildren()));
    // contains() starts at the child itself, so this also catches adding a container to itself. A
    // cycle would make the walks up the parent chain endless.
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(child.get()); c && c->contains(this))
        throw std::invalid_argument("addChild: an object cannot be added to itself or to one of its descendants");
    if (child->parent() == this) {
        // Only reorders, without events. The child already counts among the children, so the
        // append index is one too high: with 3 children, 3 becomes 2.
        setChildIndex(child.get(), std::min(index, numChildren() - 1));
        return child;
    }
    // Leaves the old parent first, so the child is never in two lists; this sends the removal
    // events there.
    child->removeFromParent(false);
    index = std::min(index, numChildren()); // a listener of the old parent may have changed ours
    children_.insert(children_.begin() + index, child);
    child->setParent(this);
    child->dispatchEventWith(ADDED);
    // The listeners of the event above may have moved the child elsewhere, so its parent is
    // checked again.
    if (stage() && child->parent() == this) broadcastTo(child, ADDED_TO_STAGE, true);
    return child;
}

DisplayObjectContainer::Ptr DisplayObjectContainer::removeChild(DisplayObject* child, bool dispose) {
    int index = getChildIndex(child);
    if (index < 0) return nullptr;
    return removeChildAt(index, dispose);
}

DisplayObjectContainer::Ptr DisplayObjectContainer::removeChildAt(int index, bool dispose) {
    if (index < 0 || index >= numChildren())
        throw std::out_of_range("removeChildAt: " + indexText(index, numChildren()));
    Ptr child = children_[size_t(index)];
    // Sent while the child is still attached, so listeners can still reach its parent and stage.
    child->dispatchEventWith(REMOVED);
    if (child->parent() == this && stage()) broadcastTo(child, REMOVED_FROM_STAGE, false);
    // Listeners may have moved things around; take the child out wherever it is now.
    int now = getChildIndex(child.get());
    // If a listener has already taken the child out, its parent pointer may belong to a new
    // container and must stay as it is.
    if (now >= 0) {
        children_.erase(children_.begin() + now);
        child->setParent(nullptr);
    }
    if (dispose) child->dispose();
    return child;
}

void DisplayObjectContainer::removeChildren(int beginIndex, int endIndex, bool dispose) {
    // A negative or too large end means the last child.
    if (endIndex < 0 || endIndex >= numChildren()) endIndex = numChildren() - 1;
    if (beginIndex < 0) throw std::out_of_range("removeChildren: " + indexText(beginIndex, numChildren()));
    // Each removal shifts the rest down, so the same index is removed repeatedly: 1 to 3 removes
    // index 1 three times. The size test ends the loop early if listeners have shrunk the list.
    for (int i = beginIndex; i <= endIndex && beginIndex < numChildren(); ++i) removeChildAt(beginIndex, dispose);
}

DisplayObjectContainer::Ptr DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) throw std::out_of_range("getChildAt: " + indexText(index, numChildren()));
    return children_[size_t(index)];
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return int(i);
    return -1;
}

void DisplayObjectContainer::setChildIndex(DisplayObject* child, int index) {
    int old = getChildIndex(child);
    if (old < 0) throw std::invalid_argument("setChildIndex: not a child of this container");
    if (index < 0 || index >= numChildren())
        throw std::out_of_range("setChildIndex: " + indexText(index, numChildren()));
    if (old == index) return;
    Ptr keep = children_[size_t(old)];
    children_.erase(children_.begin() + old);
    // The index is the final position: moving A to 2 in A, B, C leaves B, C after the erase, then
    // gives B, C, A.
    children_.insert(children_.begin() + index, std::move(keep));
}

void DisplayObjectContainer::swapChildren(DisplayObject* a, DisplayObject* b) {
    int i = getChildIndex(a), j = getChildIndex(b);
    if (i < 0 || j < 0) throw std::invalid_argument("swapChildren: not a child of this container");
    std::swap(children_[size_t(i)], children_[size_t(j)]);
}

void DisplayObjectContainer::swapChildrenAt(int i, int j) {
    if (i < 0 || i >= numChildren()) throw std::out_of_range("swapChildrenAt: " + indexText(i, numChildren()));
    if (j < 0 || j >= numChildren()) throw std::out_of_range("swapChildrenAt: " + indexText(j, numChildren()));
    std::swap(children_[size_t(i)], children_[size_t(j)]);
}

DisplayObjectContainer::Ptr DisplayObjectContainer::getChildByName(const std::string& name) const {
    for (auto& c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    for (const DisplayObject* o = object; o; o = o->parent())
        if (o == this) return true;
    return false;
}

Rectangle DisplayObjectContainer::getBounds(const DisplayObject* targetSpace) const {
    if (children_.empty()) {
        // An empty container still has a place: a rectangle of size 0 at its origin, seen in the
        // target space.
        Point p = getTransformationMatrix(targetSpace).transformPoint(0, 0);
        return {p.x, p.y, 0, 0};
    }
    Rectangle r = children_.front()->getBounds(targetSpace);
    for (size_t i = 1; i < children_.size(); ++i) r = r.united(children_[i]->getBounds(targetSpace));
    return r;
}

DisplayObject* DisplayObjectContainer::hitTest(const Point& localPoint, bool forTouch) {
    if (forTouch && (!visible() || !touchable())) return nullptr;
    // Goes from last to first, because later children are drawn on top and must be hit first. The
    // decrement inside the test lets the unsigned index stop at 0 without wrapping.
    for (size_t i = children_.size(); i-- > 0;) {
        DisplayObject* child = children_[i].get();
        Matrix m = child->transformationMatrix();
        if (m.determinant() == 0) continue; // scaled to nothing: covers no point
        Point p = m.inverted().transformPoint(localPoint);
        if (DisplayObject* hit = child->hitTest(p, forTouch)) return hit;
    }
    // The container has no area of its own, so a point between its children hits nothing.
    return nullptr;
}

void DisplayObjectContainer::dispose() {
    if (isDisposed()) return;
    // Iterates over a copy, since disposing a child may change the list. The children stay
    // attached afterwards.
    auto snapshot = children_;
    for (auto& c : snapshot) c->dispose();
    DisplayObject::dispose();
}

void DisplayObjectContainer::broadcastEvent(Event& event) {
    std::vector<std::shared_ptr<DisplayObject>> all;
    collect(*this, all);
    // The collected list holds only descendants, so the container needs its own reference to
    // survive its listeners.
    auto keep = weak_from_this().lock();
    dispatchEvent(event);
    for (auto& o : all) o->dispatchEvent(event);
}

void DisplayObjectContainer::broadcastEventWith(const std::string& type, std::any data) {
    Event e(type, false, std::move(data));
    broadcastEvent(e);
}

void DisplayObjectContainer::paint(Painter& painter, const Matrix& matrix, float alpha) {
    // A snapshot: render hooks may add or remove children while we draw.
    auto snapshot = children_;
    // Later children cover earlier ones. A child removed by a hook during this loop is still
    // visited in this frame, and one added here waits for the next draw.
    for (auto& c : snapshot) c->renderTree(painter, matrix, alpha);
}

} // namespace platform
