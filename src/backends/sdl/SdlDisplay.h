#pragma once

namespace platform {

// Installs the SDL surfaces as the display back end (DisplayBackend): the desktop window and,
// headless, SDL's software renderer over a surface of its own. Programs that draw call it
// before their first DisplayKit starts; calling it again changes nothing.
void installSdlDisplay();

} // namespace platform
