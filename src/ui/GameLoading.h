#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/LivenessToken.h"
#include "ui/base/BaseUI.h"

namespace platform {
class MainLoop;
}

namespace pondaro {

// The loading screen of the common scene: a bar that eases toward the reported progress, a
// caption, a board with a random game tip and the logo. Made once and kept for the whole run.
class GameLoading : public BaseUI {
public:
    static constexpr int TIMER_PERIOD_MS = 10;
    static constexpr int TIP_COUNT = 18;
    // Not shown to a player logged in to the social network.
    static constexpr int SOCIAL_SKIPPED_TIP = 3;

    GameLoading(std::shared_ptr<pellix::VffResource> pack, std::string uiName);
    ~GameLoading() override;

    void init() override;
    void toTop() override;
    void initProgress();
    // Values above 100 become 100; the bar eases toward the value.
    void updateProgressBar(int percent);
    void dispose() override;

    int progress() const { return shown_; }
    int target() const { return target_; }
    bool easing() const { return timer_ != 0; }
    int tip() const { return tip_; }
    // The tip number for one draw (a fraction in [0, 1) per try) in a login mode.
    static int drawTip(const std::string& mode);

private:
    void tick();
    void showBar();
    void stopTimer();

    int shown_ = 0;
    int target_ = 0;
    int tip_ = 0;
    uint64_t timer_ = 0;
    std::weak_ptr<platform::MainLoop> loop_;
    platform::LivenessToken alive_;
};

} // namespace pondaro
