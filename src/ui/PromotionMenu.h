#pragma once

namespace pondaro {

// The promotion dialog "newBuyerPromotion/about_02"; its screen comes with the meta screens.
class PromotionMenu {
public:
    // Cleared by a purchase's completion so the dialog reappears in place, without sliding in.
    static inline bool showTween = true;
};

} // namespace pondaro
