#pragma once

namespace pondaro::screens {

// Each group of screens puts its classes into the menu-id table of both routers. The composition
// root calls registerAll() once; a test that resets the table calls the group it needs again.
void registerDialogBaseScreens();
void registerIntroAndPauseScreens();
void registerResultScreens();
void registerMapScreens();
void registerMetaScreens();

void registerAll();

} // namespace pondaro::screens
