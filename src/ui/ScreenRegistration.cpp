/*
 * Runs the five groups of screen registration calls in one fixed order.
 */
#include "ui/ScreenRegistration.h"

namespace pondaro::screens {

void registerAll() {
    registerDialogBaseScreens();
    registerIntroAndPauseScreens();
    registerResultScreens();
    registerMapScreens();
    registerMetaScreens();
}

} // namespace pondaro::screens
