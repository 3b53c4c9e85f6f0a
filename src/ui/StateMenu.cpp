/*
 * Runs the status bar: it shows energy, cash and coins, opens other menus on touch and decides
 * whether the slot-machine button is removed, locked or shaking. Both setData() and the player
 * update event lead to refresh(), which rewrites the numbers and ends in applySlotRule(). That
 * rule starts or stops a repeating timer whose shakes run as a chain of tweens, and a finished
 * shake applies the rule again. init() has to come first, as it binds the parts and records the
 * button's rest position.
 */
#include "ui/StateMenu.h"

#include "kit/ApplicationEvents.h"
#include "kit/GameSoundManager.h"
#include "kit/Navigator.h"
#include "kit/TimerManager.h"
#include "manager/EnergyManager.h"
#include "manager/ExperimentManager.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "manager/PlayerProManager.h"
#include "manager/SlotMachineManager.h"
#include "manager/StatsTrackingManager.h"
#include "pellix/display/VffClip.h"
#include "platform/display/Touch.h"
#include "platform/display/TouchEvent.h"
#include "platform/display/Tween.h"
#include "platform/display/Tweener.h"
#include "ui/CashCoinMenu.h"
#include "ui/MenuScreen.h"
#include "ui/SlotMachineScreen.h"

namespace pondaro {

namespace {
// For a store class without a static VIEW_TYPE that takes an unsigned, the body is empty at
// compile time and the call does nothing.
template <class Store>
void setStoreView(unsigned view) {
    if constexpr (requires { Store::VIEW_TYPE = view; }) Store::VIEW_TYPE = decltype(Store::VIEW_TYPE)(view);
}

bool slotMachineOnScreen() { return SlotMachineScreen::isPopup; }
} // namespace

StateMenu::StateMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName)
    : BaseUI(std::move(pack), std::move(uiName)) {}

StateMenu::~StateMenu() = default;

void StateMenu::init() {
    // The list has to be filled before BaseUI::init(), because binding walks _comps at that point
    // and a name added later would stay unbound.
    _comps = {"lighteninglevel", "addCash_mc",    "addCoin_mc",    "button_addCash",          "button_addCoin",
              "button_back",     "button_option", "button_social", "button_SlotMachine_small"};
    BaseUI::init();
    if (auto social = component("button_social")) social->setVisible(false);
    if (auto energy = component("lighteninglevel")) energy->setTouchable(false);
    for (const char* name : {"addCash_mc", "addCoin_mc"}) {
        auto display = component(name);
        if (!display) continue;
        display->setTouchable(true);
        // Worked out once per display, so each listener carries its own flag and need not look at
        // names again.
        const bool cash = std::string(name) == "addCash_mc";
        _em->addEventListener(display.get(), platform::TouchEvent::TOUCH,
                              [this, cash](platform::Event& e) { onDisplayTouch(e, cash); });
    }
    // Subscribes only if the player manager already exists here; otherwise the numbers change only
    // when refresh() is called by other means.
    if (auto& ppm = GlobalValue::playerProManager)
        updateToken_ = _em->addEventListener(std::static_pointer_cast<platform::EventDispatcher>(ppm),
                                             PlayerProEvent::UPDATE, [this](platform::Event&) { refresh(); });
    for (const char* name : {"lighteninglevel", "addCash_mc", "addCoin_mc", "button_addCash", "button_addCoin",
                             "button_back", "button_option", "button_SlotMachine_small"})
        if (auto c = component(name)) GlobalValue::adjustSizeAndPosition(*c);
    // Read after the adjustment loop, so that shakes swing around the button's final place.
    if (auto slot = slotButton()) restX_ = slot->x();
}

// The check on slotRemoved_ is needed because the component map still holds the button after
// applySlotRule() has disposed of it.
std::shared_ptr<platform::DisplayObject> StateMenu::slotButton() const {
    return slotRemoved_ ? nullptr : component("button_SlotMachine_small");
}

void StateMenu::setData(const std::any& data) {
    BaseUI::setData(data);
    refresh();
}

void StateMenu::refresh() {
    if (disposed_) return;
    auto text = [this](const char* holder, const char* field, const std::string& value) {
        if (auto clip = componentAs<pellix::VffClip>(holder)) setPartText(clip->getProperty(field).get(), value);
    };
    // A missing manager counts as zero, so the bar can be filled before the managers are set up.
    const int energy = GlobalValue::energyManager ? GlobalValue::energyManager->myEnergy() : 0;
    text("lighteninglevel", "lighteninglevel_txt_top", std::to_string(energy));
    auto& ppm = GlobalValue::playerProManager;
    text("addCash_mc", "starlevel_txt_top", GlobalValue::transformNumber(ppm ? ppm->myCash() : 0));
    text("addCoin_mc", "starlevel_txt_top", GlobalValue::transformNumber(ppm ? ppm->myCoins() : 0));
    applySlotRule();
}

// Puts the button into the state that the experiment, the level and the slot-machine screen call
// for. It is run again after each refresh and each completed shake, so it must be harmless to
// repeat.
void StateMenu::applySlotRule() {
    auto button = slotButton();
    if (!button) return;
    auto picture = [&]() -> pellix::VffClip* {
        auto clip = std::dynamic_pointer_cast<pellix::VffClip>(button);
        return clip ? dynamic_cast<pellix::VffClip*>(clip->getProperty("button_SlotMachine_small_ani").get()) : nullptr;
    };
    const int variant = GlobalValue::experimentManager
                            ? GlobalValue::experimentManager->getVariant(MenuScreen::SLOT_MACHINE_EXPERIMENT)
                            : 0;
    // Any variant but 1, including the 0 used without an experiment manager, takes the button away
    // for good. The shake is stopped first, while the button is still in place, and slotRemoved_
    // makes later calls return at the top even if the variant changes.
    if (variant != 1) {
        stopShake();
        button->setTouchable(false);
        if (auto* p = picture()) p->gotoAndStop(SLOT_MACHINE_LOCKED_FRAME);
        button->removeFromParent();
        button->dispose();
        slotRemoved_ = true;
        return;
    }
    auto& ppm = GlobalValue::playerProManager;
    const int level = ppm ? ppm->maxUnlockedLevelName() : 0;
    // The threshold itself counts as unlocked: if it were 12, level 11 would show the locked frame
    // and level 12 the spin frame. Without a player manager the level is 0.
    if (level >= MenuSession::get().SLOT_MACHINE_UNLOCKED_LEVEL_INDEX) {
        if (!slotMachineOnScreen()) {
            button->setTouchable(true);
            startShake();
        } else {
            // Touch is left as it is while the slot machine is open. onTouchEnded() switched it
            // off when the button was pressed, and the branch above switches it on again at the
            // first check after the screen has gone.
            stopShake();
        }
        const bool free = GlobalValue::slotMachineManager && GlobalValue::slotMachineManager->freeSpinAvailable();
        if (auto* p = picture()) p->gotoAndStop(free ? SLOT_MACHINE_FREE_SPIN_FRAME : SLOT_MACHINE_NORMAL_SPIN_FRAME);
    } else {
        stopShake();
        button->setTouchable(false);
        if (auto* p = picture()) p->gotoAndStop(SLOT_MACHINE_LOCKED_FRAME);
    }
}

void StateMenu::startShake() {
    // Since each refresh of an unlocked button comes through here, a running timer must be kept;
    // otherwise the shakes would pile up.
    if (shakeTimer_ != -1 || !GlobalValue::timer) return;
    // The timer holds only a weak reference, so it neither keeps the bar alive nor calls into one
    // that is gone.
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    shakeTimer_ = GlobalValue::timer->addCallBack(
        [weak] {
            if (auto self = std::static_pointer_cast<StateMenu>(weak.lock()); self && !self->disposed_)
                self->shakeOnce();
        },
        SHAKE_PERIOD_MS, true, true);
    // When the button leaves the stage, alone or with the whole bar, the timer ends. The id goes
    // back to -1, which lets a later refresh start a new one.
    if (auto button = slotButton())
        removedToken_ =
            _em->addEventListener(button.get(), platform::DisplayObject::REMOVED_FROM_STAGE, [this](platform::Event&) {
                if (GlobalValue::timer && shakeTimer_ != -1) GlobalValue::timer->removeCallBack(shakeTimer_);
                shakeTimer_ = -1;
            });
}

void StateMenu::stopShake() {
    // The listener goes first, so that removing the button afterwards does not run it.
    if (removedToken_) _em->removeEventListener(removedToken_);
    removedToken_ = {};
    if (shakeTimer_ != -1 && GlobalValue::timer) GlobalValue::timer->removeCallBack(shakeTimer_);
    shakeTimer_ = -1;
    // Legs aim at absolute positions around restX_, so a shake cut off halfway does not shift the
    // later ones.
    if (auto button = component("button_SlotMachine_small")) platform::Tweener::main().killTweensOf(button.get());
}

void StateMenu::shakeOnce() {
    ++shakes_;
    shakeLeg(0);
}

// Five legs of 10 px to either side, then back to rest; the rule is checked at the end.
void StateMenu::shakeLeg(int leg) {
    auto button = slotButton();
    if (!button) return;
    // With restX_ at 500, legs 0, 2 and 4 go to 490, legs 1 and 3 to 510, and leg 5 returns to
    // 500. That takes 5 x 0.15 + 0.1 = 0.85 seconds, well within the five-second period.
    double x = restX_;
    double duration = SHAKE_LEG;
    if (leg < 5)
        x = restX_ + (leg % 2 == 0 ? -SHAKE_DISTANCE : SHAKE_DISTANCE);
    else
        duration = SHAKE_RETURN;
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    auto tween = platform::Tweener::main().to(button, duration, {{"x", x}});
    // Each leg starts the next from its completion. The last one applies the rule instead, which
    // ends the shaking if the slot machine has opened in the meantime.
    tween->onComplete([weak, leg] {
        auto self = std::static_pointer_cast<StateMenu>(weak.lock());
        if (!self || self->disposed_) return;
        if (leg < 5)
            self->shakeLeg(leg + 1);
        else
            self->applySlotRule();
    });
}

void StateMenu::onDisplayTouch(platform::Event& event, bool cash) {
    auto* touchEvent = platform::TouchEvent::from(event);
    auto* display = dynamic_cast<platform::DisplayObject*>(event.currentTarget());
    // Only the end of a touch on this display counts, so one tap opens the store once.
    if (!touchEvent || !display || !touchEvent->getTouch(display, platform::TouchPhase::Ended)) return;
    GameSoundManager::playSound(GameSoundManager::SFX_BUTTON_PRESS);
    openStore(cash);
}

void StateMenu::openStore(bool cash) {
    // The view is chosen before the menu changes, so it is already in place when the store opens:
    // 2 for cash, 1 for coins.
    setStoreView<CashCoinMenu>(cash ? 2u : 1u);
    Navigator::get().changeMenu("cashAndCoinMenu/CashCoins");
    if (cash)
        StatsTrackingManager::onAddCashClicked();
    else
        StatsTrackingManager::onAddCoinClicked();
}

void StateMenu::onTouchEnded(platform::Event& event) {
    auto* target = event.currentTarget();
    auto is = [&](const char* name) {
        auto c = component(name);
        // The cast brings both pointers to the same base type, so the comparison is by object
        // identity.
        return c && static_cast<platform::EventDispatcher*>(c.get()) == target;
    };
    if (is("button_addCash")) {
        openStore(true);
    } else if (is("button_addCoin")) {
        openStore(false);
    } else if (is("button_back")) {
        // Back climbs one step, from levels to regions or from regions to the title; under any
        // other menu it does nothing.
        const std::string& current = Navigator::get().currentMenuID();
        if (current == MenuScreen::REGION_MENU_UINAME)
            Navigator::get().changeMenu(Navigator::TITLE_MENU);
        else if (current == MenuScreen::LEVEL_MENU_UINAME)
            Navigator::get().changeMenu(MenuScreen::REGION_MENU_UINAME);
    } else if (is("button_option")) {
        Navigator::get().changeMenu("settingMenu/setting");
    } else if (!slotRemoved_ && is("button_SlotMachine_small")) {
        // Blocks a second tap while the menu changes; applySlotRule() turns touch on again later.
        if (auto b = slotButton()) b->setTouchable(false);
        Navigator::get().changeMenu(MenuScreen::SLOT_MACHINE_UINAME);
    }
}

void StateMenu::dispose() {
    if (disposed_) return;
    // Must precede BaseUI::dispose(), which empties the listener book and the component map that
    // stopShake() uses.
    stopShake();
    BaseUI::dispose();
}

} // namespace pondaro
