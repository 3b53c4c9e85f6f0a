#pragma once
#include <memory>
#include <string>

#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "ui/base/BaseUI.h"

namespace platform {
class Touch;
}

namespace pondaro {

// A screen that tells a sideways swipe from a tap: a touch that began inside the swipe
// rectangle becomes a swipe at its first move more than the valve away from where it began
// (horizontally); its moves are then reported in steps, and the screen's direct SwipeableItem
// children are in swipe state until the touch ends, so the lifted finger is not a tap on them.
class SwipeableUI : public BaseUI {
public:
    static constexpr int MIN_SWIPE_PIXELS = 25;

    using BaseUI::BaseUI;

    void init() override;
    int swipeValve() const { return _minSwipePixels; }
    void setSwipeValve(int pixels) { _minSwipePixels = pixels; }
    bool swipping() const { return _swipping; }
    const platform::Rectangle& swipeRange() const { return _swipeRange; }

protected:
    virtual void onPossibleSwipe(platform::Event& event);
    // Each reported move: the step since the last reported one, in stage pixels. The point is
    // reused for every move; a receiver may change it but must not keep it.
    virtual void swipping(platform::Point& offset) {}
    virtual void startSwipe(const platform::Touch& touch);
    virtual void endSwipe(const platform::Touch& touch);

    int _minSwipePixels = MIN_SWIPE_PIXELS;
    bool _swipping = false;
    bool _inSwipeArea = false;
    platform::Point _beginPos;
    platform::Point _swipPrevPos;
    platform::Point _swipCurOffset;
    platform::Rectangle _swipeRange;

private:
    bool inRange(const platform::Point& local) const;
};

} // namespace pondaro
