/*
 * Turns touches into horizontal drag steps for the strip. A touch is judged by where it begins,
 * becomes a swipe after enough sideways movement, and ends when it is lifted or leaves the
 * rectangle.
 */
#include "ui/components/LeaderboadSwipeArea.h"

#include <cmath>

#include "platform/display/Touch.h"
#include "platform/display/TouchEvent.h"
#include "ui/components/LeaderBoardInfoGroup.h"

namespace pondaro {

LeaderboadSwipeArea::LeaderboadSwipeArea(std::shared_ptr<pellix::VffClip> clip) : Component(std::move(clip)) {}

void LeaderboadSwipeArea::init() {
    Component::init();
    _em->addEventListener(this, platform::TouchEvent::TOUCH, [this](platform::Event& e) { onPossibleSwipe(e); });
}

bool LeaderboadSwipeArea::inArea(float globalX, float globalY) const {
    const platform::DisplayObject* space = space_ ? space_ : this;
    // The edges do not count as inside: x must lie between 48 and 588, y between 172 and 322.
    return SWIPE_RANGE.contains(space->globalToLocal({globalX, globalY}));
}

void LeaderboadSwipeArea::onPossibleSwipe(platform::Event& event) {
    auto* touchEvent = platform::TouchEvent::from(event);
    if (!touchEvent) return;
    const platform::Touch* touch = touchEvent->getTouch(this);
    if (!touch) return;
    switch (touch->phase) {
    case platform::TouchPhase::Began:
        begin_ = {touch->globalX, touch->globalY};
        last_ = begin_;
        inSwipeArea_ = inArea(touch->globalX, touch->globalY);
        break;
    case platform::TouchPhase::Moved:
        // Measured from the start of the touch. From x 100, 105 does nothing and 106 starts the
        // swipe with a step of 6, since last_ still holds the start.
        if (!inSwipeArea_ || std::fabs(touch->globalX - begin_.x) <= SWIPE_VALVE) break;
        if (!swiping_) startSwipe();
        inSwipeArea_ = inArea(touch->globalX, touch->globalY);
        // The cleared flag lasts until the next touch begins, so coming back into the rectangle
        // does not resume the drag.
        if (!inSwipeArea_) {
            endSwipe();
            break;
        }
        offset_ = {touch->globalX - last_.x, touch->globalY - last_.y};
        last_ = {touch->globalX, touch->globalY};
        swipping(offset_);
        break;
    case platform::TouchPhase::Ended:
        if (swiping_) endSwipe();
        break;
    default: break;
    }
}

void LeaderboadSwipeArea::startSwipe() { swiping_ = true; }

void LeaderboadSwipeArea::swipping(const platform::Point& offset) {
    if (group_) group_->swipping(offset.x);
}

void LeaderboadSwipeArea::endSwipe() {
    swiping_ = false;
    if (group_) group_->endSwipe();
}

} // namespace pondaro
