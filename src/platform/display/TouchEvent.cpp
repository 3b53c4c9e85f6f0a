/*
 * Searches the touches an event carries, by object and phase. The pointers handed out point into
 * the event's own list, so they must not outlive the event.
 */
#include "platform/display/TouchEvent.h"

namespace platform {

const Touch* TouchEvent::getTouch(const DisplayObject* object, std::optional<TouchPhase> phase) const {
    for (auto& t : touches_)
        if ((!object || t.isTouching(object)) && (!phase || t.phase == *phase)) return &t;
    return nullptr;
}

std::vector<const Touch*> TouchEvent::getTouches(const DisplayObject* object, std::optional<TouchPhase> phase) const {
    std::vector<const Touch*> out;
    for (auto& t : touches_)
        if ((!object || t.isTouching(object)) && (!phase || t.phase == *phase)) out.push_back(&t);
    return out;
}

// Without touches this is a default Point, not an error.
Point TouchEvent::getLocation(const DisplayObject* space) const {
    return touches_.empty() ? Point{} : touches_.front().getLocation(space);
}

} // namespace platform
