#pragma once
#include "ui/base/BaseDisplayObject.h"

namespace platform {
class Event;
}

namespace pondaro {

// Bound children whose names begin with "button" are buttons: frame 2 while a touch is down,
// frame 1 at rest, "sfx_buttonPress" and onTouchEnded on release.
class TouchableDisplayObject : public BaseDisplayObject {
public:
    static constexpr int TOUCH_OVER_FRAME = 2;
    static constexpr int TOUCH_UP_FRAME = 1;

    using BaseDisplayObject::BaseDisplayObject;

protected:
    void bindComponent(const std::string& name, const std::shared_ptr<platform::DisplayObject>& child) override;
    virtual void onTouch(platform::Event& event);
    // The tap; the event's current target is the button.
    virtual void onTouchEnded(platform::Event& event) {}
    static void showFrame(platform::DisplayObject* button, int frame);
};

} // namespace pondaro
