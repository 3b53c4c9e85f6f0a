#pragma once
#include <string>

#include "platform/LivenessToken.h"
#include "ui/base/DialogUI.h"

namespace pondaro {

// The out-of-energy dialog "outOfEnergy/OutOfEnergy": buy a full bar or three energy for cash,
// ask friends (or connect first), or wait for the refill that the countdown shows. A refused
// purchase closes it into the store's cash view; the store comes back here while the intro
// still waits for energy.
class EnergyMenu : public DialogUI {
public:
    static inline const std::string MENU_ID = "outOfEnergy/OutOfEnergy";
    static constexpr int BIG_PACKAGES_NUMBER = 15;
    static constexpr int SMALL_PACKAGES_NUMBER = 3;
    // Prices in cash, read from the game settings whenever a dialog is made.
    static inline int BIG_PACKAGES_CASH = 9;
    static inline int SMALL_PACKAGES_CASH = 2;

    using DialogUI::DialogUI;
    ~EnergyMenu() override;

    void init() override;
    void setData(const std::any& data) override;
    void dispose() override;

    const std::string& backMenuId() const { return backMenuId_; }
    bool wantCash() const { return wantCash_; }
    bool countdownRunning() const { return timerId_ != -1; }
    // h:m:s with two digits each.
    static std::string formatTime(int64_t seconds);
    static void resetForTests();

protected:
    void onTouchEnded(platform::Event& event) override;
    void removePanel() override;
    void dialogUIOnBackKeyHander() override;
    // A dialog that the countdown closed before it slid in leaves without showing.
    void showPanel() override;

private:
    void onTick();
    void setAskArea();
    void buy(int amount, int price, const char* tag, const char* logLine);
    void onPriceTouch(platform::Event& event, int item);
    void stopCountdown();

    std::string backMenuId_;
    bool wantCash_ = false;
    int timerId_ = -1;
    int64_t remaining_ = 0;
    bool closeBeforeShow_ = false;
    bool slidIn_ = false;
    platform::ListenerToken energySentToken_;
    platform::LivenessToken alive_;
};

} // namespace pondaro
