#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/LivenessToken.h"
#include "ui/base/DialogUI.h"

namespace platform {
class Tween;
}

namespace pondaro {

class ReelGroup;
class SlotMachineLever;

// The slot machine "slotMachine_all/SlotMachine": a lever pull for a normal spin (free once per
// cool-down, else cash) or the mega button for a dearer spin whose rewards count three times.
// The whole reward of a spin is credited and saved right after the draw, together with its
// price; the reels and the reward displays that follow only show it, so leaving or a kill
// mid-display loses nothing and pays nothing twice.
class SlotMachineScreen : public DialogUI {
public:
    static inline const std::string MENU_ID = "slotMachine_all/SlotMachine";
    static constexpr double REWARD_ANIMATION_DURATION = 1;
    static constexpr int UI_FREE_SPIN_FRAME = 1;
    static constexpr int UI_NORMAL_SPIN_FRAME = 2;
    static constexpr float REWARD_ANIMATION_X = 285;
    static constexpr float REWARD_ANIMATION_Y = 350;

    static inline std::string backMenuId;
    static inline bool isPopup = false;

    struct Reward {
        std::string type;
        int amount = 0;
    };

    using DialogUI::DialogUI;
    ~SlotMachineScreen() override;

    void init() override;
    void setData(const std::any& data) override;
    void toTop() override;
    void dispose() override;

    bool isSpinning() const { return spinning_; }
    void startNormalReelSpinning();
    void startMegaSpinning();
    void hideLevelGuide();
    void updateMachineState();

    const std::string& machineState() const { return machine_state; }
    const std::string& spinKind() const { return spinKind_; }
    const nlohmann::json& payoutRow() const { return row_; }
    const std::vector<Reward>& rewards() const { return rewards_; }
    int rewardIndex() const { return rewardIndex_; }
    bool showingRewards() const { return showing_; }
    const std::shared_ptr<ReelGroup>& reels() const { return reelGroup_; }
    const std::shared_ptr<SlotMachineLever>& lever() const { return lever_; }
    const std::shared_ptr<pellix::VffClip>& rewardAnimation() const { return rewardAni_; }

    // The reward list of a row: cash, coins, energy, then the power-up (a speed shot adds 100
    // coins to the coin entry, or appends one).
    static std::vector<Reward> rewardsOf(const nlohmann::json& row);
    // Credits one entry (three times on a mega spin; energy past the maximum turns into coins).
    static void addRewardToPlayer(const Reward& reward, bool mega);
    static void resetForTests();

protected:
    void onTouchEnded(platform::Event& event) override;
    void showTweenComplete() override;
    void removePanel() override;
    void dialogUIOnBackKeyHander() override;

private:
    void startSpin();
    void onReelsComplete();
    void showReward();
    void showEnergyReward(const Reward& reward);
    void showAnimatedReward(const Reward& reward);
    void endRewardDisplay();
    void afterReward();
    void finishSpin();
    void stopRewardWatch();
    void bobGuide(bool down);
    std::shared_ptr<platform::DisplayObjectContainer> menuSceneView() const;

    std::string machine_state;
    std::string spinKind_;
    bool spinning_ = false;
    bool showing_ = false;
    nlohmann::json row_;
    std::vector<Reward> rewards_;
    int rewardIndex_ = 0;
    std::shared_ptr<ReelGroup> reelGroup_;
    std::shared_ptr<SlotMachineLever> lever_;
    std::shared_ptr<pellix::VffClip> rewardAni_;
    std::shared_ptr<platform::DisplayObject> rewardMc_;
    float rewardMcX_ = 0, rewardMcY_ = 0;
    int fallbackId_ = -1;
    int watchId_ = -1;
    int holdId_ = -1;
    std::shared_ptr<platform::Tween> growTween_;
    std::shared_ptr<platform::Tween> guideTween_;
    float guideY_ = 0;
    platform::LivenessToken alive_;
};

} // namespace pondaro
