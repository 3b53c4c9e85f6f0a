#pragma once
#include <memory>

#include "platform/display/Point.h"
#include "platform/display/TouchPhase.h"

namespace platform {

class DisplayObject;

// One finger (or the mouse). Positions are in stage coordinates.
class Touch {
public:
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    float globalX = 0, globalY = 0;
    float previousGlobalX = 0, previousGlobalY = 0;
    double timestamp = 0;

    // The object the touch began on (nullptr once it is gone).
    DisplayObject* target() const;
    std::shared_ptr<DisplayObject> lockTarget() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<DisplayObject>& t) { target_ = t; }

    // The position in the object's space (the stage's when space is nullptr).
    Point getLocation(const DisplayObject* space) const;
    Point getPreviousLocation(const DisplayObject* space) const;
    // Movement since the previous position, in the object's space.
    Point getMovement(const DisplayObject* space) const;
    // True when the target is the object or lies inside it.
    bool isTouching(const DisplayObject* object) const;

private:
    std::weak_ptr<DisplayObject> target_;
};

} // namespace platform
