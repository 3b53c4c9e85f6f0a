#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform {

// A display object with children, drawn and hit in order (the last child is on top).
// Index arguments out of range throw std::out_of_range; adding an object to itself or to one
// of its descendants throws std::invalid_argument.
class DisplayObjectContainer : public DisplayObject {
public:
    using Ptr = std::shared_ptr<DisplayObject>;

    ~DisplayObjectContainer() override;

    // Takes the child out of its former parent first; re-adding a child of this container moves it.
    Ptr addChild(Ptr child);
    Ptr addChildAt(Ptr child, int index);
    // Answers the removed child (nullptr when it is not a child of this container).
    virtual Ptr removeChild(DisplayObject* child, bool dispose = false);
    Ptr removeChild(const Ptr& child, bool dispose = false) { return removeChild(child.get(), dispose); }
    Ptr removeChildAt(int index, bool dispose = false);
    // Removes children [beginIndex, endIndex]; endIndex -1 means the last one.
    void removeChildren(int beginIndex = 0, int endIndex = -1, bool dispose = false);

    Ptr getChildAt(int index) const;
    // -1 when not a child.
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(DisplayObject* child, int index);
    void swapChildren(DisplayObject* a, DisplayObject* b);
    void swapChildrenAt(int i, int j);
    // First direct child of that name, or nullptr.
    Ptr getChildByName(const std::string& name) const;
    // True for this object itself and anything below it.
    bool contains(const DisplayObject* object) const;
    int numChildren() const { return int(children_.size()); }
    const std::vector<Ptr>& children() const { return children_; }

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(const Point& localPoint, bool forTouch = true) override;
    // Disposes every child once, then itself.
    void dispose() override;

    // Sends an event to this object and every descendant (a snapshot taken first).
    void broadcastEvent(Event& event);
    void broadcastEventWith(const std::string& type, std::any data = {});

protected:
    void paint(Painter& painter, const Matrix& matrix, float alpha) override;

private:
    std::vector<Ptr> children_;
};

} // namespace platform
