#pragma once
#include "ui/base/BaseUI.h"
#include "ui/base/Swipeable.h"

namespace pondaro {

// A screen that tells a horizontal swipe from a tap, for touches that began inside its swipe
// rectangle (empty: the screen never swipes); the valve is 25 px.
class SwipeableUI : public Swipeable<BaseUI> {
public:
    using Swipeable::Swipeable;

    int swipeValve() const { return _minSwipePixels; }
    void setSwipeValve(int pixels) { _minSwipePixels = pixels; }

    // The base init, then the detector on the screen itself.
    void init() override;

protected:
    void onPossibleSwipe(platform::Event& event) override;

    int _minSwipePixels = 25;
};

} // namespace pondaro
