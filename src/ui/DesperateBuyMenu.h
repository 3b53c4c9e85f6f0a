#pragma once
#include "ui/base/DialogUI.h"

namespace pondaro {

// The out-of-bubbles dialog with its buy countdown; its class comes with the level screens.
class DesperateBuyMenu : public DialogUI {
public:
    using DialogUI::DialogUI;
    // -1 while the countdown is not running.
    int timerId = -1;
};

} // namespace pondaro
