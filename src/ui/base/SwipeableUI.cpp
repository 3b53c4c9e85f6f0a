#include "ui/base/SwipeableUI.h"

#include <cmath>

#include "platform/display/Touch.h"
#include "platform/display/TouchEvent.h"
#include "ui/base/SwipeableButton.h"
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
            if (into) item->intoSwipeState();
            else item->outOfSwipeState();
        }
}

} // namespace

// The detector both swipe classes share; `area` false skips the rectangle (the widget's).
struct SwipeDetector {
    template <class Self>
    static void run(Self& self, platform::Event& event, int valve, bool area) {
        auto* touchEvent = platform::TouchEvent::from(event);
        const platform::Touch* touch = touchEvent ? touchEvent->getTouch(&self) : nullptr;
        if (!touch) return;
        const platform::Point at{touch->globalX, touch->globalY};
        switch (touch->phase) {
        case platform::TouchPhase::Began:
            self._beginPos = self._swipPrevPos = at;
            self._inSwipeArea = !area || insideSwipeRange(self._swipeRange, self.globalToLocal(at));
            break;
        case platform::TouchPhase::Moved:
            if (std::fabs(at.x - self._beginPos.x) > valve && self._inSwipeArea) {
                if (!self._swipping) self.startSwipe(*touch);
                self._swipCurOffset.x = at.x - self._swipPrevPos.x;
                self._swipCurOffset.y = at.y - self._swipPrevPos.y;
                self._swipPrevPos = at;
                self.swipping(self._swipCurOffset);
            }
            break;
        case platform::TouchPhase::Ended: {
            // The swipe state outlives the tap hook, so an item under the finger ignores the end.
            const platform::Touch ended = *touch;
            self.onTouchEnded(event);
            if (self._swipping) self.endSwipe(ended);
            break;
        }
        default:
            break;
        }
    }
};

void SwipeableUI::init() {
    BaseUI::init();
    _em->addEventListener(this, platform::TouchEvent::TOUCH, this, [this](platform::Event& e) { onPossibleSwipe(e); });
}

void SwipeableUI::onPossibleSwipe(platform::Event& event) {
    SwipeDetector::run(*this, event, _minSwipePixels, true);
}

void SwipeableUI::startSwipe(const platform::Touch&) {
    _swipping = true;
    switchItems(*this, true);
}

void SwipeableUI::endSwipe(const platform::Touch&) {
    _swipping = false;
    switchItems(*this, false);
}

void SwipeableButton::init() {
    Component::init();
    _em->addEventListener(this, platform::TouchEvent::TOUCH, this, [this](platform::Event& e) { onPossibleSwipe(e); });
}

void SwipeableButton::onPossibleSwipe(platform::Event& event) {
    SwipeDetector::run(*this, event, _swipeValve, false);
}

void SwipeableButton::startSwipe(const platform::Touch&) {
    _swipping = true;
    switchItems(*this, true);
}

void SwipeableButton::endSwipe(const platform::Touch&) {
    _swipping = false;
    switchItems(*this, false);
}

} // namespace pondaro
