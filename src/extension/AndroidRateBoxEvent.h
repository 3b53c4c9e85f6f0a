/*
 * Carries the rating prompt's answer as an event whose type is the native status code. The
 * constants are names for listeners to register under; the constructor accepts any other text too.
 */
#pragma once
#include <string>

#include "platform/EventDispatcher.h"

namespace pondaro {

// The rate prompt's answers; the type is the answer code.
class AndroidRateBoxEvent : public platform::Event {
public:
    static inline const std::string RATE_SELECTED = "RATE_SELECTED";
    static inline const std::string LATER_SELECTED = "LATER_SELECTED";
    static inline const std::string NEVER_SELECTED = "NEVER_SELECTED";
    static inline const std::string PROMPT_DISPLAYED = "PROMPT_DISPLAYED";
    static inline const std::string NETWORK_UNAVAILABLE = "NETWORK_UNAVAILABLE";

    explicit AndroidRateBoxEvent(std::string type, bool bubbles = false, bool cancelable = false)
        : platform::Event(std::move(type), bubbles), cancelable(cancelable) {}
    // Kept here because the base constructor is handed only the type and the bubbling flag.
    bool cancelable;
};

} // namespace pondaro
