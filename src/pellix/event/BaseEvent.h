#pragma once
#include <any>
#include <string>

#include "platform/EventDispatcher.h"

namespace pellix {

// The framework's event: a type, the bubbling flag and one data value.
class BaseEvent : public platform::Event {
public:
    explicit BaseEvent(std::string type, bool bubbles = false, std::any data = {})
        : platform::Event(std::move(type), bubbles, std::move(data)) {}
};

} // namespace pellix
