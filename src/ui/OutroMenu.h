#pragma once
#include "ui/base/DialogUI.h"

namespace pondaro {

// The level's outro; its class comes with the level screens.
class OutroMenu : public DialogUI {
public:
    using DialogUI::DialogUI;
    // 1: opened after a won level.
    static inline int VIEW_TYPE = 0;
};

} // namespace pondaro
