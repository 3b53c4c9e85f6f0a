#pragma once

namespace pondaro {

// The currency store "cashAndCoinMenu/CashCoins"; its screen comes with the meta screens.
class CashCoinMenu {
public:
    // Cleared by a purchase's completion so the store reappears in place, without sliding in.
    static inline bool showTween = true;
};

} // namespace pondaro
