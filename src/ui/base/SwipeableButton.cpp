/*
 * Attaches the detector once Component::init has run, with the area test off.
 */
#include "ui/base/SwipeableButton.h"

namespace pondaro {

void SwipeableButton::init() {
    Component::init();
    listenForSwipes();
}

void SwipeableButton::onPossibleSwipe(platform::Event& event) { detectSwipe(event, _swipeValve, false); }

} // namespace pondaro
