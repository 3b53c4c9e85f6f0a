#include "ui/ScreenRegistration.h"

namespace pondaro::screens {

void registerMetaScreens() {}

} // namespace pondaro::screens
