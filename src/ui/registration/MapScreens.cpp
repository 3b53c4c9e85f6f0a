#include "ui/ScreenRegistration.h"

namespace pondaro::screens {

void registerMapScreens() {}

} // namespace pondaro::screens
