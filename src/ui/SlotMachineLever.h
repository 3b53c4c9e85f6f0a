#pragma once
#include "platform/LivenessToken.h"
#include "ui/base/SwipeableButton.h"

namespace pondaro {

class SlotMachineScreen;

// The slot machine's lever: dragged down along its track (its own vertical detector), it runs
// on to the end by itself after a downward flick or a release past the middle, turns on there
// (a normal spin) and goes back to rest by itself.
class SlotMachineLever : public SwipeableButton {
public:
    static constexpr int STATE_ON_FRAME_VALUE = 1;
    static constexpr int STATE_OFF_FRAME_VALUE = 2;
    static constexpr int BUTTON_START_Y = 320;
    static constexpr int BUTTON_CENTER_Y = 401;
    static constexpr int BUTTON_END_Y = 482;
    static constexpr int TWEEN_OFFSET_Y = 5;
    static constexpr int SWIPE_VALUE = 5;
    static constexpr int SWITCH_VALUE = 10;

    SlotMachineLever(std::shared_ptr<pellix::VffClip> clip, SlotMachineScreen* screen);
    ~SlotMachineLever() override;
    void init() override;

    bool moving() const { return _swipping || autoMoving_ || position_ != BUTTON_START_Y; }
    bool autoMoving() const { return autoMoving_; }
    int position() const { return position_; }
    int buttonState() const { return buttonState_; }
    void goBackToTop();
    void setLeverSwiping(bool flag) { _swipping = flag; }
    // One frame of the lever's own motion (the frame callback calls it).
    void stepMotion();
    void dispose() override;

protected:
    void onPossibleSwipe(platform::Event& event) override;
    void swipping(platform::Point& offset) override;
    void endSwipe(const platform::Touch& touch) override;

private:
    void moveBy(double offset);
    void startMotion(bool down);
    void stopMotion();
    void turnOn();
    void turnOff();

    SlotMachineScreen* screen_;
    int buttonState_ = STATE_OFF_FRAME_VALUE;
    int position_ = BUTTON_START_Y;
    double lastOffset_ = 0;
    bool autoMoving_ = false;
    bool movingDown_ = false;
    int frameId_ = -1;
    platform::LivenessToken alive_;
};

} // namespace pondaro
