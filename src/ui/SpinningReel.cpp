/*
 * Moves one reel by sliding pictures upwards through a window, drawn from a ring of 16 slots.
 * step() runs on a timer callback, adds up the distance and calls enterNext() for each item
 * length; that method also decides when braking begins. Reels brake from left to right, as each
 * waits for its left neighbour through the group, and reel 3 reports COMPLETE for the whole
 * machine.
 */
#include "ui/SpinningReel.h"

#include "kit/GameSoundManager.h"
#include "kit/TimerManager.h"
#include "manager/GlobalValue.h"
#include "pellix/Pellix.h"
#include "platform/display/Image.h"
#include "ui/ReelGroup.h"

namespace pondaro {

SpinningReel::SpinningReel(std::shared_ptr<pellix::VffClip> clip, int reelNumber, ReelGroup* group)
    : Component(std::move(clip)), reelNumber_(reelNumber), group_(group) {}

SpinningReel::~SpinningReel() = default;

// A slot without a picture stays null, yet still takes its turn in the ring, so the slot
// arithmetic holds.
void SpinningReel::initItemsPool() {
    for (int slot = 0; slot < ReelGroup::REEL_ITEMS_NUM; ++slot) {
        auto picture = group_ ? group_->getItemByIndex(slot) : nullptr;
        if (picture) {
            picture->setWidth(ITEM_FRAME_WIDTH);
            picture->setHeight(ITEM_FRAME_HEIGHT);
        }
        pool_[size_t(slot)] = picture;
    }
}

std::vector<std::pair<int, float>> SpinningReel::shownSlots() const {
    std::vector<std::pair<int, float>> out;
    for (int slot : shown_) {
        const auto& p = pool_[size_t(slot)];
        out.emplace_back(slot, p ? p->y() : 0.f);
    }
    return out;
}

void SpinningReel::updateStartItems() {
    for (int slot : shown_)
        if (auto& p = pool_[size_t(slot)]) p->removeFromParent();
    shown_.clear();
    auto moveUp = [this] {
        for (int slot : shown_)
            if (auto& p = pool_[size_t(slot)]) p->setY(p->y() - ITEM_DISTANCE);
    };
    auto place = [this](int slot) {
        if (auto& p = pool_[size_t(slot)]) {
            p->setX(ITEM_INIT_X);
            p->setY(ITEM_INIT_Y);
            addChild(p);
        }
        shown_.push_back(slot);
    };
    // Leaves slot 15 two distances above the entry point, slot 0 one above and slot 1 on it; the
    // ring goes on with slot 2.
    place(15);
    moveUp();
    place(0);
    moveUp();
    place(1);
    next_ = 2;
}

void SpinningReel::startSpinning(int targetSlot) {
    if (running_) return;
    braking_ = false;
    target_ = targetSlot;
    // The brake starts early enough for the target to come to rest in the window. The second
    // modulo keeps the result in 0 to 15: a sum of -3 gives -3, then 13.
    brakeSlot_ = ((targetSlot + VISIBLE_ITEM_OFFSET_NUM - BRAKING_LENGTH) % 16 + 16) % 16;
    speed_ = SPINNING_START_SPEED;
    auto* px = pellix::Pellix::current();
    brakingStartSpeed_ = SPINNING_START_SPEED * (px && px->isWeakDevice ? 2 : 1);
    brakingStep_ = 0;
    count_ = 0;
    distance_ = 0;
    running_ = true;
    if (GlobalValue::timer) {
        auto watch = alive_.watch();
        frameId_ = GlobalValue::timer->addCallBack(
            [this, watch] {
                if (watch) step();
            },
            1, false, false);
    }
}

void SpinningReel::step() {
    if (!running_) return;
    spinning_ = true;
    distance_ += speed_;
    if (distance_ > ITEM_DISTANCE) {
        distance_ = 0;
        enterNext();
        // Braking loses a fifth per item, starting with the item that triggers it: from 20 the
        // speed goes 16, 12, 8, 4, 0. Before braking the step is 0.
        speed_ -= brakingStep_;
        if (speed_ <= 0) {
            speed_ = 0;
            spinning_ = false;
            stopRunning();
            GameSoundManager::playSound("sfx_stopSpinning");
            if (reelNumber_ == 3) dispatchEventWith(COMPLETE);
        }
    }
    for (auto it = shown_.begin(); it != shown_.end();) {
        auto& p = pool_[size_t(*it)];
        if (p) p->setY(p->y() - float(speed_));
        if (p && p->y() < ITEM_LEAVE_Y) {
            p->removeFromParent();
            it = shown_.erase(it);
        } else {
            ++it;
        }
    }
}

void SpinningReel::enterNext() {
    ++count_;
    if (next_ >= 16) next_ = 0;
    const int slot = next_;
    // A slot still on show (a pass of the ring shorter than the window) leaves first.
    for (auto it = shown_.begin(); it != shown_.end(); ++it)
        if (*it == slot) {
            shown_.erase(it);
            break;
        }
    if (auto& p = pool_[size_t(slot)]) {
        p->setX(ITEM_INIT_X);
        p->setY(ITEM_INIT_Y);
        addChild(p);
    }
    shown_.push_back(slot);
    // Both flags are checked because a reel just started is running() but not yet isSpinning()
    // until its first step.
    bool leftStopped = true;
    if (reelNumber_ > 1 && group_)
        if (auto* left = group_->reelGroup(reelNumber_ - 1)) leftStopped = !left->isSpinning() && !left->running();
    // At least one full ring must have passed. If the brake slot enters while the left reel still
    // turns, this reel goes round for another 16 items.
    if (count_ >= 16 && slot == brakeSlot_ && !braking_ && leftStopped) {
        braking_ = true;
        speed_ = brakingStartSpeed_;
        brakingStep_ = brakingStartSpeed_ / 5;
    }
    next_ = slot + 1;
}

void SpinningReel::stopRunning() {
    running_ = false;
    if (frameId_ != -1 && GlobalValue::timer) GlobalValue::timer->removeCallBack(frameId_);
    frameId_ = -1;
}

void SpinningReel::dispose() {
    if (disposed_) return;
    stopRunning();
    alive_.end();
    // Pictures not on show have no parent, so they are disposed of through the pool.
    for (auto& p : pool_)
        if (p) {
            p->removeFromParent();
            p->dispose();
        }
    shown_.clear();
    Component::dispose();
}

} // namespace pondaro
