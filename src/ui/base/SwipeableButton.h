#pragma once
#include "ui/base/Component.h"
#include "ui/base/Swipeable.h"

namespace pondaro {

// A widget with its own swipe detector: every touch that began on it becomes a swipe at its
// first move more than 5 px from its start horizontally (no rectangle test here; the area
// fields are there for subclasses with their own detector).
class SwipeableButton : public Swipeable<Component> {
public:
    using Swipeable::Swipeable;

    int swipeValve() const { return _swipeValve; }
    void setSwipeValve(int pixels) { _swipeValve = pixels; }

    void init() override;

protected:
    void onPossibleSwipe(platform::Event& event) override;

    int _swipeValve = 5;
};

} // namespace pondaro
