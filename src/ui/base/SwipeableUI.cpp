#include "ui/base/SwipeableUI.h"

#include <cmath>

#include "platform/display/Touch.h"
#include "platform/display/TouchEvent.h"
#include "ui/base/SwipeableItem.h"

namespace pondaro {

void SwipeableUI::init() {
    BaseUI::init();
    // Touches on every descendant bubble up here.
    _em->addEventListener(this, platform::TouchEvent::TOUCH, [this](platform::Event& e) { onPossibleSwipe(e); });
}

bool SwipeableUI::inRange(const platform::Point& p) const {
    const auto& r = _swipeRange;
    return p.x > r.x && p.x < r.x + r.width && p.y > r.y && p.y < r.y + r.height;
}

void SwipeableUI::onPossibleSwipe(platform::Event& event) {
    auto* touchEvent = platform::TouchEvent::from(event);
    if (!touchEvent) return;
    const platform::Touch* touch = touchEvent->getTouch(this);
    if (!touch) return;
    const platform::Point stage{touch->globalX, touch->globalY};
    switch (touch->phase) {
    case platform::TouchPhase::Began:
        _beginPos = stage;
        _swipPrevPos = stage;
        _inSwipeArea = inRange(globalToLocal(stage));
        break;
    case platform::TouchPhase::Moved:
        if (std::fabs(stage.x - _beginPos.x) > float(_minSwipePixels) && _inSwipeArea) {
            if (!_swipping) startSwipe(*touch);
            _swipCurOffset.x = stage.x - _swipPrevPos.x;
            _swipCurOffset.y = stage.y - _swipPrevPos.y;
            _swipPrevPos = stage;
            swipping(_swipCurOffset);
        }
        break;
    case platform::TouchPhase::Ended: {
        // A listener may dispose the screen (a menu change); keep it alive for the swipe's end.
        auto keep = shared_from_this();
        onTouchEnded(event);
        if (_swipping) endSwipe(*touch);
        break;
    }
    default:
        break;
    }
}

void SwipeableUI::startSwipe(const platform::Touch&) {
    _swipping = true;
    for (const auto& child : children())
        if (auto item = std::dynamic_pointer_cast<SwipeableItem>(child)) item->intoSwipeState();
}

void SwipeableUI::endSwipe(const platform::Touch&) {
    _swipping = false;
    for (const auto& child : children())
        if (auto item = std::dynamic_pointer_cast<SwipeableItem>(child)) item->outOfSwipeState();
}

} // namespace pondaro
