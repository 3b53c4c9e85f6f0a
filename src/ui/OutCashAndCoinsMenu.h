#pragma once
#include <string>

#include "ui/base/DialogUI.h"

namespace pondaro {

// The small out-of-cash or out-of-coins dialog "outOfCashAndCoins/OutOfCash"; its get button
// leads to the store's view of the same currency. No screen opens it: only its menu id does.
class OutCashAndCoinsMenu : public DialogUI {
public:
    static inline const std::string MENU_ID = "outOfCashAndCoins/OutOfCash";
    // 2 out of cash, 1 out of coins.
    static inline unsigned viewType = 0;

    using DialogUI::DialogUI;
    void init() override;
    void setData(const std::any& data) override;
    const std::string& backMenuId() const { return backMenuId_; }
    static void resetForTests();

protected:
    void onTouchEnded(platform::Event& event) override;
    void removePanel() override;

private:
    std::string backMenuId_;
};

} // namespace pondaro
