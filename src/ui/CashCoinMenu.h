#pragma once

namespace pondaro {

// The currency store "cashAndCoinMenu/CashCoins"; its screen comes with the meta screens.
class CashCoinMenu {
public:
    // Cleared by a purchase's completion so the store reappears in place, without sliding in.
    static inline bool showTween = true;
    // The page the store opens on: 1 coins, 2 cash (set by the screen that sends the player there).
    static inline int VIEW_TYPE = 1;
};

} // namespace pondaro
