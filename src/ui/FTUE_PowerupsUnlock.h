#pragma once
#include "ui/base/DialogUI.h"

namespace pondaro {

// The one-time dialog "FTUE/power_ups_unlocked" at the level where power-ups unlock.
class FTUE_PowerupsUnlock : public DialogUI {
public:
    // Shown at most once per program run (kept in memory only).
    static inline bool alreadyShowed = false;

    using DialogUI::DialogUI;
    void init() override;
    void dispose() override;

protected:
    void onTouchEnded(platform::Event& event) override;
    void showTweenComplete() override;
    // Unpauses a level, goes away for good and opens the menu it came from.
    void removePanel() override;
};

} // namespace pondaro
