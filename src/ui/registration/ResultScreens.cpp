#include "ui/ScreenRegistration.h"

namespace pondaro::screens {

void registerResultScreens() {}

} // namespace pondaro::screens
