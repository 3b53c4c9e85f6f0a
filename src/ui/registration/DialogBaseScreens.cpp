#include "ui/ScreenRegistration.h"

namespace pondaro::screens {

void registerDialogBaseScreens() {}

} // namespace pondaro::screens
