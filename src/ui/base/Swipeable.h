#pragma once
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

namespace platform {
class Event;
class Touch;
} // namespace platform

namespace pondaro {

// Strictly inside: a point on an edge is outside.
bool insideSwipeRange(const platform::Rectangle& range, const platform::Point& p);

// The swipe detector on a screen (SwipeableUI) or a widget (SwipeableButton). It tells a swipe
// from a tap: a touch becomes a swipe at its first move more than the valve from its start along
// the axis; its moves are then reported to swipping() in steps, and the direct SwipeableItem
// children are in swipe state until the touch ends. Every touch end reaches onTouchEnded with the
// object as current target, and only then endSwipe.
template <class Base>
class Swipeable : public Base {
public:
    using Base::Base;

    bool isSwipping() const { return _swipping; }

protected:
    enum class Axis { Horizontal, Vertical };

    // The detector's listener on the object itself (touches of its children bubble up).
    void listenForSwipes();
    virtual void onPossibleSwipe(platform::Event& event) = 0;
    // With `area`, only a touch that began inside _swipeRange (the object's own coordinates) swipes.
    void detectSwipe(platform::Event& event, int valve, bool area, Axis axis = Axis::Horizontal);
    // One reported move: the offset from the last reported position. The point is reused.
    virtual void swipping(platform::Point& offset) {}
    virtual void startSwipe(const platform::Touch& touch);
    virtual void endSwipe(const platform::Touch& touch);

    bool _swipping = false;
    bool _inSwipeArea = false;
    platform::Point _beginPos;
    platform::Point _swipPrevPos;
    platform::Point _swipCurOffset;
    // Empty: a detector with the area test never swipes.
    platform::Rectangle _swipeRange;
};

} // namespace pondaro
