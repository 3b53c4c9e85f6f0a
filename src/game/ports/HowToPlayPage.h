#pragma once
#include <string>

namespace pondaro {

// The page the tutorial dialog "FTUE/how_to_play" shows at its next opening ("How to play",
// "Humming Birds", "On Fire Mode", "Bubble from friends", "Out Of Content"). A level's tutorial
// picks it before it asks for the dialog, so it sits below the dialog; the dialog reads it as
// HowToPlayMenu::viewType.
struct HowToPlayPage {
    static inline std::string viewType;
};

} // namespace pondaro
