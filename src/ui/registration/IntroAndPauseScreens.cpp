#include "ui/ScreenRegistration.h"

namespace pondaro::screens {

void registerIntroAndPauseScreens() {}

} // namespace pondaro::screens
