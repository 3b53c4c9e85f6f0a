#pragma once
#include "ui/base/DialogUI.h"

namespace pondaro {

// The level's intro dialog; its class comes with the level screens.
class IntroMenu : public DialogUI {
public:
    using DialogUI::DialogUI;
    // The intro was opened over the level (a popup) rather than from the map.
    static inline bool isPopup = false;
    // The intro waits for energy (the energy dialog and the store clear it).
    static inline bool outOfEnergy = false;
    // The intro sent the player to the store for a power-up's price.
    static inline bool outOfCashCoins = false;
};

} // namespace pondaro
