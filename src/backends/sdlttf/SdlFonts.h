#pragma once

namespace platform {

// Installs SDL2_ttf as FontRegistry's renderer of TTF text. Programs that measure or draw text
// call it at start-up; calling it again changes nothing.
void installSdlFonts();

} // namespace platform
