/*
 * Runs a spin from payment to the last reward display. The lever and the mega button both lead to
 * startSpin(), which charges the price, draws the payout row, credits its rewards and starts the
 * reels; the reels' COMPLETE event then walks through rewards_ one display at a time until
 * finishSpin() frees the machine. spinning_ spans that whole stretch and locks out touches, the
 * back key and further spins. Timer and tween callbacks hold a watch on alive_, so one that fires
 * after dispose() does nothing.
 */
#include "ui/SlotMachineScreen.h"

#include <ctime>

#include "engine/model/ModelManager.h"
#include "kit/ApplicationEvents.h"
#include "kit/GameSoundManager.h"
#include "kit/Navigator.h"
#include "kit/TimerManager.h"
#include "logging/Logger.h"
#include "manager/EnergyManager.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "manager/PlayerProManager.h"
#include "manager/SlotMachineManager.h"
#include "pellix/display/VffClip.h"
#include "pellix/resource/ResourceManager.h"
#include "pellix/resource/VffResource.h"
#include "pellix/scene/MainScene.h"
#include "platform/ResetList.h"
#include "platform/display/Image.h"
#include "platform/display/Tween.h"
#include "platform/display/Tweener.h"
#include "ui/CashCoinMenu.h"
#include "ui/MenuScreen.h"
#include "ui/ReelGroup.h"
#include "ui/SlotMachineLever.h"

namespace pondaro {

namespace {
const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<SlotMachineScreen>();
    return logger;
}
using SM = SlotMachineManager;

// Both reward displays use this frame for their item picture; an unknown type falls back to the
// coin frame.
int rewardFrame(const std::string& type) {
    if (type == SM::REWARD_COIN_KEY) return 1;
    if (type == SM::REWARD_CASH_KEY) return 2;
    if (type == SM::REWARD_ENERGY_KEY) return 3;
    if (type == SM::REWARD_ADD_FRIEND_BUBBLE) return 4;
    if (type == SM::REWARD_EXTRA_BUBBLE) return 5;
    return 1;
}

// The present flag lets the caller tell a real 0 from a missing or non-numeric field, which also
// returns 0. Numbers are read as double and cut towards zero, so 2.9 gives 2.
int wholeField(const nlohmann::json& row, const std::string& key, bool* present) {
    *present = false;
    if (!row.is_object() || !row.contains(key)) return 0;
    const auto& v = row[key];
    if (!v.is_number()) return 0;
    *present = true;
    return static_cast<int>(v.get<double>());
}

// A null parent or one that is not a clip gives null, so lookups can be chained without a check at
// each level.
std::shared_ptr<pellix::VffClip> childClip(const std::shared_ptr<platform::DisplayObject>& parent,
                                           const std::string& name) {
    auto clip = std::dynamic_pointer_cast<pellix::VffClip>(parent);
    return clip ? clip->getPropertyAs<pellix::VffClip>(name) : nullptr;
}
std::shared_ptr<platform::DisplayObject> childOf(const std::shared_ptr<platform::DisplayObject>& parent,
                                                 const std::string& name) {
    auto clip = std::dynamic_pointer_cast<pellix::VffClip>(parent);
    return clip ? clip->getProperty(name) : nullptr;
}
} // namespace

SlotMachineScreen::~SlotMachineScreen() = default;

// The list order is also the order of the displays. A row that is not an object gives an empty
// list, and such a spin ends without any display.
std::vector<SlotMachineScreen::Reward> SlotMachineScreen::rewardsOf(const nlohmann::json& row) {
    std::vector<Reward> list;
    if (!row.is_object()) return list;
    bool has = false;
    int cash = wholeField(row, SM::REWARD_CASH_KEY, &has);
    if (has) list.push_back({SM::REWARD_CASH_KEY, cash});
    int coins = wholeField(row, SM::REWARD_COIN_KEY, &has);
    bool hasCoin = has;
    if (has) list.push_back({SM::REWARD_COIN_KEY, coins});
    int energy = wholeField(row, SM::REWARD_ENERGY_KEY, &has);
    if (has) list.push_back({SM::REWARD_ENERGY_KEY, energy});
    if (row.contains(SM::REWARD_POWERUP_KEY) && row[SM::REWARD_POWERUP_KEY].is_string()) {
        const std::string power = row[SM::REWARD_POWERUP_KEY].get<std::string>();
        if (power == SM::REWARD_ADD_FRIEND_BUBBLE)
            list.push_back({SM::REWARD_ADD_FRIEND_BUBBLE, 1});
        else if (power == SM::REWARD_EXTRA_BUBBLE)
            list.push_back({SM::REWARD_EXTRA_BUBBLE, 1});
        else if (power == SM::REWARD_SPEED_SLOT) {
            // A coin entry of 50 becomes 150 with the speed shot. Without coins, or with a coin
            // field of 0, the shot gets an entry of its own.
            if (hasCoin && coins != 0) {
                for (auto& r : list)
                    if (r.type == SM::REWARD_COIN_KEY) r.amount += SM::SLOT_SPEED_REWARD_AMOUNT;
            } else {
                list.push_back({SM::REWARD_COIN_KEY, SM::SLOT_SPEED_REWARD_AMOUNT});
            }
        }
    }
    return list;
}

// Works on one entry at a time and saves nothing itself; startSpin() calls it for the whole list
// inside its save batch. Without a player manager nothing is credited.
void SlotMachineScreen::addRewardToPlayer(const Reward& reward, bool mega) {
    auto& ppm = GlobalValue::playerProManager;
    if (!ppm) return;
    const int amount = reward.amount * (mega ? SM::MEGA_SPIN_REWARD_MULTIPLE : 1);
    if (reward.type == SM::REWARD_CASH_KEY) {
        ppm->spinReward(amount, 0, 0);
    } else if (reward.type == SM::REWARD_COIN_KEY) {
        ppm->spinReward(0, amount, 0);
    } else if (reward.type == SM::REWARD_ENERGY_KEY) {
        const int now = GlobalValue::energyManager ? GlobalValue::energyManager->myEnergy() : 0;
        if (now + amount <= GlobalValue::MAX_ENERGY) {
            ppm->spinReward(0, 0, amount);
        } else {
            // Fills the energy up to the maximum and pays the rest in coins: with room for 2 and
            // an amount of 5, 2 go in as energy and 3 are multiplied by ENERGY_TO_COINS. The lower
            // bound of 0 matters when the player already holds more than the maximum; the whole
            // amount then becomes coins.
            const int room = std::max(0, GlobalValue::MAX_ENERGY - now);
            if (room > 0) ppm->spinReward(0, 0, room);
            ppm->spinReward(0, double(SM::ENERGY_TO_COINS) * (amount - room), 0);
        }
    } else if (reward.type == SM::REWARD_ADD_FRIEND_BUBBLE) {
        ppm->updatePowerupAddFriends(amount);
    } else if (reward.type == SM::REWARD_EXTRA_BUBBLE) {
        ppm->updatePowerupExtraBubbles(amount);
    }
}

void SlotMachineScreen::init() {
    _comps = {"button_close", "button_Mega_spin_ani",    "SlotMachine_gripe", "gripe_move_direction",
              "reward_mc",    "txt_callout_slotmachine", "free_ani"};
    DialogUI::init();
    auto& sm = GlobalValue::slotMachineManager;
    setPartText(component("txt_callout_slotmachine").get(),
                sm ? sm->getCalloutMessage() : SM::DEFAULT_CALL_OUT_MESSAGE);
    rewardMc_ = component("reward_mc");
    if (rewardMc_) {
        showPartFrame(rewardMc_.get(), 1);
        rewardMc_->setVisible(false);
        // The place inside the panel is kept because showEnergyReward() adds it to the screen's
        // own position once the clip hangs on the menu scene.
        rewardMcX_ = rewardMc_->x();
        rewardMcY_ = rewardMc_->y();
        // Out of the timeline for good: it is shown over the menu scene, and a layer would take
        // it back at its next frame.
        if (_bg) _bg->removeChild(rewardMc_.get());
    }
    auto gripe = componentAs<pellix::VffClip>("SlotMachine_gripe");
    if (gripe) gripe->gotoAndStop(1);
    if (auto sign = componentAs<pellix::VffClip>("free_ani")) {
        sign->gotoAndStop(UI_NORMAL_SPIN_FRAME);
        setPartText(sign->getProperty("payOut_table_title_txt").get(),
                    GlobalValue::transformNumber(sm ? sm->getNormalSpinCost() : SM::DEFAULT_NORMAL_SPIN_COST));
    }
    if (gripe) {
        // The lever holds a plain pointer back to this screen, so it must not act after the screen
        // is gone; dispose() ends it first.
        lever_ = create<SlotMachineLever>(gripe, this);
        addChild(lever_);
    }
    if (auto guide = component("gripe_move_direction")) {
        guideY_ = guide->y();
        bobGuide(true);
    }
    if (auto holder = childClip(component("button_Mega_spin_ani"), "btn_spin_ani")) {
        setPartText(holder->getProperty("txt_triple").get(), GlobalValue::locString("$txt_triple"));
        setPartText(holder->getProperty("txt_needcash").get(),
                    GlobalValue::transformNumber(sm ? sm->getMegaSpinCost() : SM::DEFAULT_MEGA_SPIN_COST));
    }
    reelGroup_ = create<ReelGroup>();
    // Index 1 puts the reels just above the background's first child and below the rest of its
    // artwork. The minimum covers a background with no children, where only index 0 exists.
    if (_bg)
        _bg->addChildAt(reelGroup_, std::min<int>(1, int(_bg->numChildren())));
    else
        addChild(reelGroup_);
    _em->addEventListener(std::static_pointer_cast<platform::EventDispatcher>(reelGroup_), ReelGroup::COMPLETE,
                          [this](platform::Event&) { onReelsComplete(); });
    if (GlobalValue::resManager)
        if (auto pack = GlobalValue::resManager->getReferenceAs<pellix::VffResource>("slotMachineRewardAnimation_vff"))
            rewardAni_ = pack->getInstance("rewardAnimation/rewardAni");
    if (rewardAni_) {
        rewardAni_->setX(REWARD_ANIMATION_X);
        rewardAni_->setY(REWARD_ANIMATION_Y);
        rewardAni_->gotoAndStop(1);
    }
    // A player update can follow from a spin as well as from elsewhere, so the free or paid sign
    // is refreshed on each one.
    if (auto& ppm = GlobalValue::playerProManager)
        _em->addEventListener(std::static_pointer_cast<platform::EventDispatcher>(ppm), PlayerProEvent::UPDATE,
                              [this](platform::Event&) { updateMachineState(); });
}

// One leg of an endless up and down motion: each finished tween starts the opposite one. Both
// targets are computed from guideY_, not from the current position, so the guide does not drift
// however long it runs.
void SlotMachineScreen::bobGuide(bool down) {
    auto guide = component("gripe_move_direction");
    if (!guide) return;
    auto watch = alive_.watch();
    guideTween_ = platform::Tweener::main().to(guide, 0.2, {{"y", guideY_ + (down ? 50.0 : 0.0)}});
    guideTween_->onComplete([this, watch, down] {
        if (watch) bobGuide(!down);
    });
}

// Ends the bobbing by killing the tween, which breaks the chain of bobGuide() calls. The guide's
// visibility is not touched.
void SlotMachineScreen::hideLevelGuide() {
    if (auto guide = component("gripe_move_direction")) platform::Tweener::main().killTweensOf(guide.get());
    guideTween_.reset();
}

void SlotMachineScreen::setData(const std::any& data) {
    DialogUI::setData(data);
    // Only a std::string held in the any changes the menu to return to; other content, a char
    // pointer included, leaves the previous one.
    if (auto* text = std::any_cast<std::string>(&data)) backMenuId = *text;
    updateMachineState();
    // The reels are left alone during a spin, since a refresh would disturb the items in motion.
    if (!isPopup && !spinning_ && reelGroup_) reelGroup_->update();
}

void SlotMachineScreen::toTop() {
    // Once the panel is open as a popup, DialogUI's own handling is bypassed in favour of the
    // plain BaseUI one.
    if (isPopup) {
        BaseUI::toTop();
        return;
    }
    DialogUI::toTop();
}

void SlotMachineScreen::showTweenComplete() {
    DialogUI::showTweenComplete();
    if (auto* main = Navigator::current(); main)
        if (auto scene = std::dynamic_pointer_cast<MenuScreen>(main->runningScene())) scene->setInteractive(true);
    // Set only when the opening tween is over and cleared in removePanel(). The flag is static, so
    // it outlives a single screen object.
    isPopup = true;
}

void SlotMachineScreen::updateMachineState() {
    auto& sm = GlobalValue::slotMachineManager;
    const bool free = sm && sm->freeSpinAvailable();
    // A mega state is kept, because player updates arrive while that spin is being paid and
    // credited. startNormalReelSpinning() overwrites it on the next lever pull.
    if (machine_state != SM::MEGA_SPIN_PAY) machine_state = free ? SM::NORMAL_SPIN_FREE : SM::NORMAL_SPIN_PAY;
    showPartFrame(component("free_ani").get(), free ? UI_FREE_SPIN_FRAME : UI_NORMAL_SPIN_FRAME);
    if (!free)
        if (auto sign = componentAs<pellix::VffClip>("free_ani"))
            setPartText(sign->getProperty("payOut_table_title_txt").get(),
                        GlobalValue::transformNumber(sm ? sm->getNormalSpinCost() : SM::DEFAULT_NORMAL_SPIN_COST));
}

// Called by the lever when it reaches the bottom. Free or paid is decided here afresh, not taken
// from the last refresh of the sign.
void SlotMachineScreen::startNormalReelSpinning() {
    if (spinning_) return;
    auto& sm = GlobalValue::slotMachineManager;
    machine_state = sm && sm->freeSpinAvailable() ? SM::NORMAL_SPIN_FREE : SM::NORMAL_SPIN_PAY;
    startSpin();
}

void SlotMachineScreen::startMegaSpinning() {
    // A lever away from its rest position also blocks the button, since it may be about to start a
    // normal spin of its own.
    if (spinning_ || (lever_ && lever_->moving())) return;
    machine_state = SM::MEGA_SPIN_PAY;
    startSpin();
}

// Needs machine_state set by the caller. The order matters: the price must be paid before the
// draw, and the rewards must be credited before the reels start, as the displays never pay
// anything.
void SlotMachineScreen::startSpin() {
    auto& sm = GlobalValue::slotMachineManager;
    auto& ppm = GlobalValue::playerProManager;
    if (!sm || !ppm) return;
    // A copy is needed: on a free spin updateMachineState() below may already switch machine_state
    // to the paid kind, while this spin must still cost 0 and be drawn as a free one.
    const std::string kind = machine_state;
    double price = 0;
    if (kind == SM::MEGA_SPIN_PAY)
        price = sm->getMegaSpinCost();
    else if (kind == SM::NORMAL_SPIN_PAY)
        price = sm->getNormalSpinCost();
    // The stamp, the price and every prize go out in one save: a kill leaves all or none.
    auto batch = ppm->batchSaves();
    if (kind == SM::NORMAL_SPIN_FREE) {
        ppm->setLastSlotTime(EnergyManager::nowSeconds());
        updateMachineState();
    }
    // A free spin passes through here with a price of 0. If the cash does not suffice, the cash
    // menu opens and the method leaves before spinning_ is set, so the machine stays usable.
    if (!ppm->spendCashIfPossible(price, "slots")) {
        CashCoinMenu::VIEW_TYPE = CashCoinMenu::CASH_VIEW;
        if (auto* main = Navigator::current()) main->changeMenu(CashCoinMenu::MENU_ID);
        return;
    }
    // Kept apart from machine_state, which can change while the rewards are on display; the
    // multiple marks go by this one.
    spinKind_ = kind;
    row_ = sm->spin(kind);
    rewards_ = rewardsOf(row_);
    rewardIndex_ = 0;
    // The whole reward goes to the player now and is saved with the price: what follows only
    // shows it.
    for (const auto& reward : rewards_) addRewardToPlayer(reward, kind == SM::MEGA_SPIN_PAY);
    ppm->saveData();
    ModelManager::instance().saveBlobsNow();
    log()->info("Spin " + kind + " for " + GlobalValue::transformNumber(price) +
                " cash: " + std::to_string(rewards_.size()) + " rewards credited");
    if (reelGroup_) reelGroup_->startReelSpinning(row_);
    // From here until finishSpin() the lever, the buttons, the back key and a second spin are
    // refused.
    spinning_ = true;
    GameSoundManager::playSound("sfx_gambling_machine");
}

// Null when there is no navigator or no running scene that can hold children; callers then skip
// attaching their clips.
std::shared_ptr<platform::DisplayObjectContainer> SlotMachineScreen::menuSceneView() const {
    auto* main = Navigator::current();
    if (!main) return nullptr;
    return std::dynamic_pointer_cast<platform::DisplayObjectContainer>(main->runningScene());
}

void SlotMachineScreen::onReelsComplete() {
    // showReward() indexes the list without a check, so a spin that won nothing must branch off
    // here.
    if (rewards_.empty()) {
        finishSpin();
        return;
    }
    showing_ = true;
    rewardIndex_ = 0;
    showReward();
}

void SlotMachineScreen::showReward() {
    const Reward& reward = rewards_[size_t(rewardIndex_)];
    if (reward.type == SM::REWARD_ENERGY_KEY)
        showEnergyReward(reward);
    else
        showAnimatedReward(reward);
}

// Shows the clip taken out of the panel in init(): it grows and fades in, is held by a timer, then
// ends through endRewardDisplay(). The amount shown is the one before multiplying: on a mega spin
// 5 energy reads "+ 5" beside the multiple mark, while 15 were credited.
void SlotMachineScreen::showEnergyReward(const Reward& reward) {
    auto scene = menuSceneView();
    // The mask goes onto the scene before the reward, so that the reward lies above it.
    if (scene && MenuSession::get().menuMask) scene->addChild(MenuSession::get().menuMask);
    if (!rewardMc_) {
        afterReward();
        return;
    }
    showPartFrame(childOf(rewardMc_, "bonus_items").get(), rewardFrame(reward.type));
    setPartText(childOf(rewardMc_, "txt_reward_amount").get(), "+ " + GlobalValue::transformNumber(reward.amount));
    if (auto mark = childOf(rewardMc_, "txt_reward_multiple")) mark->setVisible(spinKind_ == SM::MEGA_SPIN_PAY);
    rewardMc_->setVisible(true);
    // The clip is now a child of the scene, so the panel's offset has to be added to its old
    // place.
    rewardMc_->setX(x() + rewardMcX_);
    rewardMc_->setY(y() + rewardMcY_);
    if (scene) scene->addChild(rewardMc_);
    rewardMc_->setScaleX(0);
    rewardMc_->setScaleY(0);
    rewardMc_->setAlpha(0);
    auto watch = alive_.watch();
    growTween_ = platform::Tweener::main().to(rewardMc_, REWARD_ANIMATION_DURATION,
                                              {{"scaleX", 1}, {"scaleY", 1}, {"alpha", 1}});
    growTween_->onComplete([this, watch] {
        if (!watch) return;
        growTween_.reset();
        // Without a timer the hold could not end, so the display closes at once.
        if (!GlobalValue::timer) {
            endRewardDisplay();
            return;
        }
        holdId_ = GlobalValue::timer->delayCallBack(
            [this, watch] {
                if (!watch) return;
                holdId_ = -1;
                endRewardDisplay();
            },
            1);
    });
}

// Shows each kind of reward except energy with one shared clip. Power-ups show neither an amount
// nor a multiple mark.
void SlotMachineScreen::showAnimatedReward(const Reward& reward) {
    if (!rewardAni_) {
        afterReward();
        return;
    }
    const bool powerUp = reward.type == SM::REWARD_ADD_FRIEND_BUBBLE || reward.type == SM::REWARD_EXTRA_BUBBLE;
    auto mc = rewardAni_->getProperty("reward_mc");
    setPartText(childOf(mc, "txt_reward_amount").get(),
                powerUp ? "" : "+ " + GlobalValue::transformNumber(reward.amount));
    if (auto mark = childOf(mc, "txt_reward_multiple")) mark->setVisible(!powerUp && spinKind_ == SM::MEGA_SPIN_PAY);
    showPartFrame(rewardAni_->getProperty("bonous_items").get(), rewardFrame(reward.type));
    auto watch = alive_.watch();
    if (GlobalValue::timer) {
        // Delay for one pass of the clip at 60 frames per second: 90 frames give 1.5. This timer
        // and the frame watch below can both end the display; whichever comes first cancels the
        // other through stopRewardWatch(), so the index moves on only once.
        fallbackId_ = GlobalValue::timer->delayCallBack(
            [this, watch] {
                if (!watch) return;
                fallbackId_ = -1;
                endRewardDisplay();
            },
            double(rewardAni_->totalFrames()) / 60.0);
    }
    auto scene = menuSceneView();
    if (scene && MenuSession::get().menuMask) scene->addChild(MenuSession::get().menuMask);
    if (scene) scene->addChild(rewardAni_);
    // The same clip serves one reward after another, so position and scale go back to their base
    // values before the adjustment is applied again.
    rewardAni_->setX(REWARD_ANIMATION_X);
    rewardAni_->setY(REWARD_ANIMATION_Y);
    rewardAni_->setScaleX(1);
    rewardAni_->setScaleY(1);
    GlobalValue::adjustSizeAndPosition(*rewardAni_);
    GameSoundManager::playSound("sfx_spinReward");
    if (rewardAni_->stage()) {
        // On the stage the clip's own last frame ends the display; the fallback stays as a net for
        // a run that draws nothing.
        rewardAni_->gotoAndPlay(1);
        if (GlobalValue::timer)
            watchId_ = GlobalValue::timer->addCallBack(
                [this, watch] {
                    if (watch && rewardAni_ && rewardAni_->currentFrame() >= rewardAni_->totalFrames())
                        endRewardDisplay();
                },
                1, false, false);
    }
}

// Cancels whatever could still end the current display. An id of -1 means nothing is pending, so
// it may be called in any state; dispose() uses it too.
void SlotMachineScreen::stopRewardWatch() {
    auto& timer = GlobalValue::timer;
    if (timer) {
        if (fallbackId_ != -1) timer->removeCallBack(fallbackId_);
        if (watchId_ != -1) timer->removeCallBack(watchId_);
        if (holdId_ != -1) timer->removeCallBack(holdId_);
    }
    fallbackId_ = watchId_ = holdId_ = -1;
    if (growTween_ && rewardMc_) platform::Tweener::main().killTweensOf(rewardMc_.get());
    growTween_.reset();
}

void SlotMachineScreen::endRewardDisplay() {
    // Must come before afterReward(): that may start the next display at once, whose new timers
    // would otherwise be cancelled here or mixed with the old ones.
    stopRewardWatch();
    const Reward& reward = rewards_[size_t(rewardIndex_)];
    if (reward.type == SM::REWARD_ENERGY_KEY) {
        if (rewardMc_) {
            rewardMc_->removeFromParent();
            rewardMc_->setVisible(false);
        }
    } else if (rewardAni_) {
        rewardAni_->stop();
        rewardAni_->removeFromParent();
    }
    afterReward();
}

// Resets both clips and moves on. If a reward's clip is missing, its show method comes straight
// here, so such entries are stepped over until the list ends: with three entries the index goes 0,
// 1, 2, and at 3 the spin finishes.
void SlotMachineScreen::afterReward() {
    showPartFrame(rewardMc_.get(), 1);
    if (rewardAni_) rewardAni_->gotoAndStop(1);
    ++rewardIndex_;
    if (rewardIndex_ < int(rewards_.size()))
        showReward();
    else
        finishSpin();
}

void SlotMachineScreen::finishSpin() {
    showing_ = false;
    // Cleared before changeMenu(), so that code run from that call finds the machine idle.
    spinning_ = false;
    updateMachineState();
    if (isPopup)
        if (auto* main = Navigator::current()) main->changeMenu(MENU_ID);
}

void SlotMachineScreen::onTouchEnded(platform::Event& event) {
    auto* target = event.currentTarget();
    // The close button is refused as well: neither a running spin nor a lever on its way can be
    // left by a tap.
    if (spinning_ || (lever_ && lever_->moving())) return;
    if (auto close = component("button_close"); close && target == close.get())
        hidePanel();
    else if (auto mega = component("button_Mega_spin_ani"); mega && target == mega.get())
        startMegaSpinning();
}

void SlotMachineScreen::dialogUIOnBackKeyHander() {
    if (spinning_) return;
    DialogUI::dialogUIOnBackKeyHander();
}

// isPopup is cleared before the menu change, so the next opening is treated as a fresh one.
void SlotMachineScreen::removePanel() {
    DialogUI::removePanel();
    isPopup = false;
    if (auto* main = Navigator::current()) main->changeMenu(backMenuId);
}

// Pending timers and tweens are cancelled first, then alive_ ends, which turns callbacks still
// under way into no-ops. Children are disposed of before the base class.
void SlotMachineScreen::dispose() {
    if (disposed_) return;
    // Nothing is left to credit: the spin's rewards went to the player at the draw.
    stopRewardWatch();
    hideLevelGuide();
    alive_.end();
    // Between displays the reward clips have no parent that could dispose of them, so it is done
    // here.
    if (rewardMc_ && !rewardMc_->parent()) rewardMc_->dispose();
    if (rewardAni_ && !rewardAni_->parent()) rewardAni_->dispose();
    if (lever_) lever_->dispose();
    if (reelGroup_) reelGroup_->dispose();
    DialogUI::dispose();
}

// Only the static members need this; they would carry one test's state into the next.
void SlotMachineScreen::resetForTests() {
    backMenuId.clear();
    isPopup = false;
}

namespace {
// The variable exists for its initializer, which registers the reset when the program's static
// objects are set up.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "SlotMachineScreen", [] { SlotMachineScreen::resetForTests(); });
} // namespace

} // namespace pondaro
