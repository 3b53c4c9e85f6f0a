#pragma once
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "ui/base/Component.h"

namespace platform {
class Touch;
}

namespace pondaro {

struct SwipeDetector;

// A widget with its own swipe detector: every touch that began on it becomes a swipe at its
// first move more than 5 px from its start horizontally (no rectangle test here; the fields are
// there for subclasses with their own detector).
class SwipeableButton : public Component {
public:
    using Component::Component;

    int swipeValve() const { return _swipeValve; }
    void setSwipeValve(int pixels) { _swipeValve = pixels; }
    bool isSwipping() const { return _swipping; }

    void init() override;

protected:
    friend struct SwipeDetector;
    virtual void onPossibleSwipe(platform::Event& event);
    virtual void swipping(platform::Point& offset) {}
    virtual void startSwipe(const platform::Touch& touch);
    virtual void endSwipe(const platform::Touch& touch);

    int _swipeValve = 5;
    bool _swipping = false;
    bool _inSwipeArea = false;
    platform::Point _beginPos;
    platform::Point _swipPrevPos;
    platform::Point _swipCurOffset;
    platform::Rectangle _swipeRange;
};

} // namespace pondaro
