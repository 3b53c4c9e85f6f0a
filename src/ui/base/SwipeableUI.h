#pragma once
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "ui/base/BaseUI.h"

namespace platform {
class Touch;
}

namespace pondaro {

struct SwipeDetector;

// A screen that tells a horizontal swipe from a tap. A touch that began inside the swipe
// rectangle becomes a swipe at its first move more than the valve (25 px) from its start
// horizontally; its moves are then reported to swipping() in steps, and the direct SwipeableItem
// children are in swipe state until the touch ends. Every touch end reaches onTouchEnded with
// the screen as current target, and only then endSwipe.
class SwipeableUI : public BaseUI {
public:
    using BaseUI::BaseUI;

    int swipeValve() const { return _minSwipePixels; }
    void setSwipeValve(int pixels) { _minSwipePixels = pixels; }
    bool isSwipping() const { return _swipping; }

    // The base init, then the detector on the screen itself (touches of its children bubble up).
    void init() override;

protected:
    friend struct SwipeDetector;
    virtual void onPossibleSwipe(platform::Event& event);
    // One reported move: the offset from the last reported position. The point is reused.
    virtual void swipping(platform::Point& offset) {}
    virtual void startSwipe(const platform::Touch& touch);
    virtual void endSwipe(const platform::Touch& touch);

    int _minSwipePixels = 25;
    bool _swipping = false;
    bool _inSwipeArea = false;
    platform::Point _beginPos;
    platform::Point _swipPrevPos;
    platform::Point _swipCurOffset;
    // In the screen's own coordinates; empty: the screen never swipes.
    platform::Rectangle _swipeRange;
};

// Strictly inside: a point on an edge is outside.
bool insideSwipeRange(const platform::Rectangle& range, const platform::Point& p);

} // namespace pondaro
