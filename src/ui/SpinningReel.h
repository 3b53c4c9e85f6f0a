#pragma once
#include <array>
#include <memory>
#include <vector>

#include "platform/LivenessToken.h"
#include "ui/base/Component.h"

namespace platform {
class Image;
}

namespace pondaro {

class ReelGroup;

// One reel of the slot machine: a ring of 16 symbol pictures that enter at the bottom of the
// window and travel up at a speed counted in pixels per frame, brake over five symbols and stop
// with the target in the middle row. Reel 3 sends "complete" when it stops.
class SpinningReel : public Component {
public:
    static constexpr int REEL_START_ITEMS_NUM = 3;
    static constexpr int ITEM_FRAME_WIDTH = 70;
    static constexpr int ITEM_FRAME_HEIGHT = 70;
    static constexpr int ITEM_DISTANCE = 95;
    static constexpr int SPINNING_START_SPEED = 40;
    static constexpr int VISIBLE_ITEM_OFFSET_NUM = 2;
    static constexpr int ITEM_INIT_X = 0;
    static constexpr int ITEM_INIT_Y = 148;
    static constexpr int ITEM_LEAVE_Y = -62;
    static constexpr int BRAKING_LENGTH = 5;
    static inline const std::string COMPLETE = "complete";

    SpinningReel(std::shared_ptr<pellix::VffClip> clip, int reelNumber, ReelGroup* group);
    ~SpinningReel() override;

    // Fills the pool from the group's ring order; once the reel is a child of its group.
    void initItemsPool();
    void updateStartItems();
    void startSpinning(int targetSlot);
    bool isSpinning() const { return spinning_; }
    bool running() const { return running_; }
    int reelNumber() const { return reelNumber_; }
    int targetSlot() const { return target_; }
    int brakeSlot() const { return brakeSlot_; }
    int itemsEntered() const { return count_; }
    int speed() const { return speed_; }
    // The ring slots on show with their y, in entering order.
    std::vector<std::pair<int, float>> shownSlots() const;
    // One frame of a running reel (the frame callback calls it).
    void step();
    void dispose() override;

private:
    void enterNext();
    void stopRunning();

    int reelNumber_;
    ReelGroup* group_;
    std::array<std::shared_ptr<platform::Image>, 16> pool_{};
    std::vector<int> shown_; // ring slots on show, in entering order
    int next_ = 0;
    int distance_ = 0;
    int speed_ = 0;
    int brakingStep_ = 0;
    bool braking_ = false;
    int brakingStartSpeed_ = SPINNING_START_SPEED;
    int brakeSlot_ = 0;
    int target_ = 0;
    bool spinning_ = false;
    bool running_ = false;
    int count_ = 0;
    int frameId_ = -1;
    platform::LivenessToken alive_;
};

} // namespace pondaro
