#pragma once
#include "ui/base/Component.h"

namespace pondaro {

// A widget whose taps are ignored while a swiping ancestor swipes.
class SwipeableItem : public Component {
public:
    using Component::Component;
    virtual void intoSwipeState() { _swipeState = true; }
    virtual void outOfSwipeState() { _swipeState = false; }
    bool swipeState() const { return _swipeState; }

protected:
    bool _swipeState = false;
};

} // namespace pondaro
