/*
 * Runs the touch state machine shared by swipeable screens and widgets: Began records the start,
 * Moved measures the distance from it and may open the swipe, Ended closes it. A subclass calls
 * listenForSwipes from its init and passes each event from onPossibleSwipe to detectSwipe with its
 * own valve.
 */
#include "ui/base/Swipeable.h"

#include <cmath>

#include "platform/display/Touch.h"
#include "platform/display/TouchEvent.h"
#include "ui/base/BaseUI.h"
#include "ui/base/Component.h"
#include "ui/base/SwipeableItem.h"

namespace pondaro {

bool insideSwipeRange(const platform::Rectangle& range, const platform::Point& p) {
    return p.x > range.x && p.x < range.x + range.width && p.y > range.y && p.y < range.y + range.height;
}

namespace {

template <class Self>
void switchItems(Self& self, bool into) {
    for (const auto& child : self.children())
        if (auto* item = dynamic_cast<SwipeableItem*>(child.get())) {
            if (into)
                item->intoSwipeState();
            else
                item->outOfSwipeState();
        }
}

} // namespace

template <class Base>
void Swipeable<Base>::listenForSwipes() {
    this->_em->addEventListener(this, platform::TouchEvent::TOUCH, this,
                                [this](platform::Event& e) { onPossibleSwipe(e); });
}

template <class Base>
void Swipeable<Base>::detectSwipe(platform::Event& event, int valve, bool area, Axis axis) {
    auto* touchEvent = platform::TouchEvent::from(event);
    const platform::Touch* touch = touchEvent ? touchEvent->getTouch(this) : nullptr;
    if (!touch) return;
    const platform::Point at{touch->globalX, touch->globalY};
    switch (touch->phase) {
    case platform::TouchPhase::Began:
        _beginPos = _swipPrevPos = at;
        // The start is tested in local coordinates, but the distances below are global, so the
        // valve does not scale with the object.
        _inSwipeArea = !area || insideSwipeRange(_swipeRange, this->globalToLocal(at));
        break;
    case platform::TouchPhase::Moved: {
        const double away = axis == Axis::Horizontal ? at.x - _beginPos.x : at.y - _beginPos.y;
        // With a valve of 5 and a start at x 100, a move to 105 does nothing and a move to 108
        // opens the swipe. The previous position is still 100 then, so the first reported offset
        // is 8, not 3. Moves back within the valve go unreported, and the next offset includes
        // them.
        if (std::fabs(away) > valve && _inSwipeArea) {
            if (!_swipping) startSwipe(*touch);
            _swipCurOffset.x = at.x - _swipPrevPos.x;
            _swipCurOffset.y = at.y - _swipPrevPos.y;
            _swipPrevPos = at;
            swipping(_swipCurOffset);
        }
        break;
    }
    case platform::TouchPhase::Ended: {
        // The swipe state outlives the tap hook, so an item under the finger ignores the end.
        const platform::Touch ended = *touch;
        this->onTouchEnded(event);
        if (_swipping) endSwipe(ended);
        break;
    }
    default: break;
    }
}

template <class Base>
void Swipeable<Base>::startSwipe(const platform::Touch&) {
    _swipping = true;
    switchItems(*this, true);
}

template <class Base>
void Swipeable<Base>::endSwipe(const platform::Touch&) {
    _swipping = false;
    switchItems(*this, false);
}

// The member bodies live in this source, so a further base needs its own instantiation here.
template class Swipeable<BaseUI>;
template class Swipeable<Component>;

} // namespace pondaro
