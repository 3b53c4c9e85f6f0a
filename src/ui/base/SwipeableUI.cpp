/*
 * Attaches the detector once BaseUI::init has run, with the area test on.
 */
#include "ui/base/SwipeableUI.h"

namespace pondaro {

void SwipeableUI::init() {
    BaseUI::init();
    listenForSwipes();
}

void SwipeableUI::onPossibleSwipe(platform::Event& event) { detectSwipe(event, _minSwipePixels, true); }

} // namespace pondaro
