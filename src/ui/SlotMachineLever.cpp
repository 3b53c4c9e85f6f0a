/*
 * Turns a vertical drag into a lever position and a finished pull into a normal spin. The swipe
 * callbacks move the lever through moveBy(); endSwipe() then picks a direction, and startMotion()
 * registers a timer callback that runs stepMotion() until an end of the track is reached. At the
 * bottom turnOn() starts the screen's spin and sends the lever back up, where turnOff() restores
 * the rest frame.
 */
#include "ui/SlotMachineLever.h"

#include <algorithm>
#include <cmath>

#include "kit/GameSoundManager.h"
#include "kit/TimerManager.h"
#include "manager/GlobalValue.h"
#include "pellix/display/VffClip.h"
#include "platform/display/Touch.h"
#include "platform/display/TouchEvent.h"
#include "ui/SlotMachineScreen.h"

namespace pondaro {

SlotMachineLever::SlotMachineLever(std::shared_ptr<pellix::VffClip> clip, SlotMachineScreen* screen)
    : SwipeableButton(std::move(clip)), screen_(screen) {}

SlotMachineLever::~SlotMachineLever() = default;

void SlotMachineLever::init() {
    SwipeableButton::init();
    position_ = BUTTON_START_Y;
    if (_bg) {
        _bg->setY(float(BUTTON_START_Y));
        _bg->gotoAndStop(STATE_OFF_FRAME_VALUE);
    }
    buttonState_ = STATE_OFF_FRAME_VALUE;
}

void SlotMachineLever::onPossibleSwipe(platform::Event& event) {
    if ((screen_ && screen_->isSpinning()) || autoMoving_) return;
    // The widget's detector, on the lever's track.
    detectSwipe(event, SWIPE_VALUE, false, Axis::Vertical);
}

void SlotMachineLever::swipping(platform::Point& offset) {
    lastOffset_ = offset.y;
    moveBy(offset.y);
}

void SlotMachineLever::moveBy(double offset) {
    // Fractions are dropped (a drag of 4.8 moves 4), and the clamp lands the lever exactly on an
    // end, which the equality tests in stepMotion() and endSwipe() rely on.
    position_ = std::clamp(position_ + int(std::trunc(offset)), int(BUTTON_START_Y), int(BUTTON_END_Y));
    if (_bg) _bg->setY(float(position_));
}

void SlotMachineLever::endSwipe(const platform::Touch& touch) {
    SwipeableButton::endSwipe(touch);
    // The last drag step decides first: beyond 10 either way it is a flick. Otherwise the position
    // decides, so a release at 401 runs down and one at 400 runs back up.
    if (lastOffset_ > SWITCH_VALUE) {
        if (position_ != BUTTON_END_Y)
            startMotion(true);
        else if (buttonState_ != STATE_ON_FRAME_VALUE)
            turnOn();
    } else if (lastOffset_ < -SWITCH_VALUE) {
        if (position_ != BUTTON_START_Y)
            startMotion(false);
        else if (buttonState_ != STATE_OFF_FRAME_VALUE)
            turnOff();
    } else {
        startMotion(position_ >= BUTTON_CENTER_Y);
    }
}

void SlotMachineLever::startMotion(bool down) {
    movingDown_ = down;
    autoMoving_ = true;
    // A motion under way keeps its callback and just takes the new direction; a second one would
    // move the lever twice per frame.
    if (frameId_ == -1 && GlobalValue::timer) {
        auto watch = alive_.watch();
        frameId_ = GlobalValue::timer->addCallBack(
            [this, watch] {
                if (watch) stepMotion();
            },
            1, false, false);
    }
}

void SlotMachineLever::stopMotion() {
    autoMoving_ = false;
    if (frameId_ != -1 && GlobalValue::timer) GlobalValue::timer->removeCallBack(frameId_);
    frameId_ = -1;
}

void SlotMachineLever::stepMotion() {
    if (!autoMoving_) return;
    if (movingDown_) {
        // From 320 the way down takes 33 steps, the last clamped from 485 to 482; the step after
        // that switches the lever. stopMotion() must precede turnOn(), because goBackToTop()
        // returns at once while autoMoving_ is set.
        if (position_ == BUTTON_END_Y) {
            stopMotion();
            if (buttonState_ != STATE_ON_FRAME_VALUE) turnOn();
        } else {
            moveBy(TWEEN_OFFSET_Y);
        }
    } else {
        if (position_ == BUTTON_START_Y) {
            stopMotion();
            if (buttonState_ != STATE_OFF_FRAME_VALUE) turnOff();
        } else {
            moveBy(-TWEEN_OFFSET_Y);
        }
    }
}

void SlotMachineLever::goBackToTop() {
    if (autoMoving_) return;
    startMotion(false);
}

void SlotMachineLever::turnOn() {
    buttonState_ = STATE_ON_FRAME_VALUE;
    if (_bg) _bg->gotoAndStop(STATE_ON_FRAME_VALUE);
    GameSoundManager::playSound("sfx_swip_lever");
    if (screen_) screen_->startNormalReelSpinning();
    goBackToTop();
}

void SlotMachineLever::turnOff() {
    buttonState_ = STATE_OFF_FRAME_VALUE;
    if (_bg) _bg->gotoAndStop(STATE_OFF_FRAME_VALUE);
}

void SlotMachineLever::dispose() {
    if (disposed_) return;
    stopMotion();
    alive_.end();
    SwipeableButton::dispose();
}

} // namespace pondaro
