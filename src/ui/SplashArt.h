#pragma once
#include <memory>
#include <vector>

namespace platform {
class DisplayObject;
class Sprite;
} // namespace platform

namespace pondaro {

// The splash and preloader artwork, drawn in code at the 640 x 960 production size (the
// caller stretches it to the screen).
class SplashArt {
public:
    static constexpr float WIDTH = 640;
    static constexpr float HEIGHT = 960;
    // The two fonts registered at start-up.
    static constexpr const char* TITLE_FONT = "PondaroTitle";
    static constexpr const char* TEXT_FONT = "PondaroText";

    static void registerFonts();
    // The full-screen splash; the tall variant leaves room for the extra height.
    static std::shared_ptr<platform::Sprite> splash(bool tall);
    // The preloader's parts by instance name: a backdrop, "logo", "loading", "loading_barbg_mc"
    // and "loading_bar_mc" (scaled horizontally from its left edge).
    static std::vector<std::shared_ptr<platform::DisplayObject>> preloaderParts();
};

} // namespace pondaro
