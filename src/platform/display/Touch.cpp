/*
 * Answers where a touch is, how far it moved and what it lies on, from stage positions and a weak
 * link to its target.
 */
#include "platform/display/Touch.h"

#include "platform/display/DisplayObject.h"
#include "platform/display/DisplayObjectContainer.h"

namespace platform {

DisplayObject* Touch::target() const { return target_.lock().get(); }

Point Touch::getLocation(const DisplayObject* space) const {
    Point g{globalX, globalY};
    return space ? space->globalToLocal(g) : g;
}

Point Touch::getPreviousLocation(const DisplayObject* space) const {
    Point g{previousGlobalX, previousGlobalY};
    return space ? space->globalToLocal(g) : g;
}

Point Touch::getMovement(const DisplayObject* space) const {
    Point now = getLocation(space), before = getPreviousLocation(space);
    // Both points are converted before subtracting, so the space's offset cancels while its scale
    // and rotation still count.
    return {now.x - before.x, now.y - before.y};
}

bool Touch::isTouching(const DisplayObject* object) const {
    auto t = target_.lock();
    if (!t || !object) return false;
    for (const DisplayObject* o = t.get(); o; o = o->parent())
        if (o == object) return true;
    return false;
}

} // namespace platform
