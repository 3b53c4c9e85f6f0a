#pragma once
#include <optional>
#include <vector>

#include "platform/EventDispatcher.h"
#include "platform/display/Touch.h"

namespace platform {

// "touch": bubbles from the touched object outward and carries the touches that changed.
class TouchEvent : public Event {
public:
    static constexpr const char* TOUCH = "touch";

    explicit TouchEvent(std::vector<Touch> touches) : Event(TOUCH, true), touches_(std::move(touches)) {}

    // The TouchEvent inside an Event delivered to a "touch" listener, or nullptr.
    static TouchEvent* from(Event& e) { return dynamic_cast<TouchEvent*>(&e); }

    const std::vector<Touch>& touches() const { return touches_; }
    // The first touch on the object (its target is the object or inside it), optionally in a
    // phase; nullptr when there is none (a null object matches every touch).
    const Touch* getTouch(const DisplayObject* object, std::optional<TouchPhase> phase = std::nullopt) const;
    std::vector<const Touch*> getTouches(const DisplayObject* object,
                                         std::optional<TouchPhase> phase = std::nullopt) const;
    // Position of the first touch in the object's space.
    Point getLocation(const DisplayObject* space) const;
    bool interactsWith(const DisplayObject* object) const { return getTouch(object) != nullptr; }

private:
    std::vector<Touch> touches_;
};

} // namespace platform
