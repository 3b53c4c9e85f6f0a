#pragma once
#include "platform/EventDispatcher.h"

namespace platform {

// A key press from the device. The payload is the key code (int); a listener that handles the
// key itself calls preventDefault() to stop the system's own action (the back key leaving the app).
class KeyEvent : public Event {
public:
    KeyEvent(std::string type, int keyCode) : Event(std::move(type), false, keyCode), keyCode_(keyCode) {}
    int keyCode() const { return keyCode_; }
    void preventDefault() { defaultPrevented_ = true; }
    bool isDefaultPrevented() const { return defaultPrevented_; }

private:
    int keyCode_;
    bool defaultPrevented_ = false;
};

} // namespace platform
