#pragma once
#include <any>
#include <memory>
#include <string>

#include "ui/base/DialogUI.h"

namespace pondaro {

// The last offer after a lost level: play on for cash, with a countdown of 10 seconds. It slides
// up from the bottom edge and back down; closing it, the back key or the countdown's end lead to
// the result. The countdown runs on the application timer and outlives the dialog's removal by
// the scene (the pause over it holds the count), until a control, its end or dispose stops it.
class DesperateBuyMenu : public DialogUI {
public:
    static constexpr int RUN_OUT_TIMER = 10;
    static constexpr double SLIDE_DURATION = 0.25;

    DesperateBuyMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName = "");

    void init() override;
    void setData(const std::any& data) override;
    void toTop() override;
    void dispose() override;

    // -1 while the countdown is not running.
    int timerId = -1;
    int count() const { return count_; }
    const std::string& loseText() const { return loseText_; }

protected:
    void showPanel() override;
    void removePanel() override;
    void dialogUIOnBackKeyHander() override;
    void onTouchEnded(platform::Event& event) override;

private:
    void slideDown();
    void startCountdown();
    void stopCountdown();
    void tick();
    void goOnToResult();
    void refreshCash();
    void buy();
    void close();

    int count_ = RUN_OUT_TIMER;
    std::string loseText_;
    float hiddenY_ = 960;
    bool hiding_ = false;
};

} // namespace pondaro
