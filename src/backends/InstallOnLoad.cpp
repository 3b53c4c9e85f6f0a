// Linked whole into the test and benchmark programs, which are composition roots of their own:
// every back end is installed before main, so a fixture that draws, writes a picture or renders
// text needs no wiring of its own.
#include "backends/sdl/SdlDisplay.h"
#include "backends/sdlimage/SdlImage.h"
#include "backends/sdlttf/SdlFonts.h"

namespace {
[[maybe_unused]] const bool s_installed = [] {
    platform::installSdlDisplay();
    platform::installSdlImage();
    platform::installSdlFonts();
    return true;
}();
} // namespace
