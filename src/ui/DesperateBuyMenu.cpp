/*
 * Runs the paid second chance after a loss around one number, count_. Joining the stage starts the
 * timer, ticks lower the number, and buying, closing, the back key or zero stops the timer.
 * Stopping leaves count_ alone, which lets a trip to the store resume at the same number. The
 * slide is handled here too: the dialog waits at hiddenY_, showPanel moves it to 0, and slideDown
 * takes it back before removePanel clears the menu.
 */
#include "ui/DesperateBuyMenu.h"

#include "game/objects/BallRack.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "kit/GameSoundManager.h"
#include "kit/Navigator.h"
#include "kit/TimerManager.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "manager/StatsTrackingManager.h"
#include "pellix/Pellix.h"
#include "pellix/display/VffClip.h"
#include "platform/display/Tween.h"
#include "platform/display/Tweener.h"
#include "ui/CashCoinMenu.h"
#include "ui/LevelScreen.h"
#include "ui/OutroMenu.h"
#include "ui/components/ClipPath.h"

namespace pondaro {

namespace {
void open(const std::string& id) {
    if (Navigator* main = Navigator::current()) main->changeMenu(id);
}
} // namespace

DesperateBuyMenu::DesperateBuyMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName)
    : DialogUI(std::move(pack), std::move(uiName)) {}

void DesperateBuyMenu::init() {
    _comps = {"button_PowerUps_ani", "button_close", "dialog_bg", "txt_money02", "lose_txt", "monkey",
              "countDownCircle"};
    DialogUI::init();
    // The waiting place is one full production height down, just past the bottom edge. Without a
    // root the default from the header stays.
    if (auto* root = pellix::Pellix::current()) hiddenY_ = static_cast<float>(root->productionHeight());
    setX(0);
    setY(hiddenY_);
    if (auto bg = component("dialog_bg")) bg->setAlpha(0.5f);
    ClipPath::setText(component("button_PowerUps_ani").get(), "button_PowerUps/button_txt",
                      GlobalValue::locString("$bubbles for"));
    // Every return to the stage goes through startCountdown, so the dialog picks up a held count
    // without being rebuilt.
    _em->addEventListener(this, platform::DisplayObject::ADDED_TO_STAGE,
                          [this](platform::Event&) { startCountdown(); });
    if (auto& profile = GlobalValue::playerProManager)
        _em->addEventListener(std::static_pointer_cast<platform::EventDispatcher>(profile), "updateproperty",
                              [this](platform::Event&) { refreshCash(); });
    for (const char* name : {"button_PowerUps_ani", "button_close", "txt_money02", "lose_txt", "countDownCircle"})
        if (auto part = component(name)) GlobalValue::adjustSizeAndPosition(*part);
    if (auto monkey = component("monkey")) GlobalValue::adjustSizeAndPositionAgainstBottom(*monkey);
}

void DesperateBuyMenu::setData(const std::any& data) {
    // A showing without data keeps the text of the earlier one, and with it the matching button
    // label.
    if (data.has_value()) {
        DialogUI::setData(data);
        loseText_ = ClipPath::text(data);
    }
    setPartText(component("lose_txt").get(), loseText_);
    // The trap case is recognised by comparing localized texts, so it needs exactly the string
    // that locString gives for "$lose_describe2". Any other text gets the "$bubbles for" label.
    const bool trap = loseText_ == GlobalValue::locString("$lose_describe2");
    ClipPath::setText(component("button_PowerUps_ani").get(), "button_PowerUps/button_txt",
                      GlobalValue::locString(trap ? "$freeFromTrap" : "$bubbles for"));
    refreshCash();
}

void DesperateBuyMenu::refreshCash() {
    auto& profile = GlobalValue::playerProManager;
    if (!profile) return;
    ClipPath::setText(_bg.get(), "M04_MapNavigation_money/txt_money", GlobalValue::transformNumber(profile->myCash()));
    ClipPath::setText(component("button_PowerUps_ani").get(), "button_PowerUps/txt_money02",
                      std::to_string(profile->desperateBuyNeedCash()));
}

void DesperateBuyMenu::toTop() {
    hiding_ = false;
    DialogUI::toTop();
    setX(0);
    setY(hiddenY_);
}

void DesperateBuyMenu::showPanel() {
    // A slide-down asked for before the slide-up began wins.
    if (hiding_) return;
    stopSlide();
    setTouchable(true);
    _tween = platform::Tweener::main().to(shared_from_this(), SLIDE_DURATION, {{"y", 0.0}});
}

// hiding_ is set first so that a later showPanel call does not cancel the slide, and touch goes
// off so that no control fires on the way out. The completion holds a weak pointer and does
// nothing if the dialog is already gone.
void DesperateBuyMenu::slideDown() {
    hiding_ = true;
    stopSlide();
    setTouchable(false);
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    _tween = platform::Tweener::main().to(shared_from_this(), SLIDE_DURATION, {{"y", static_cast<double>(hiddenY_)}});
    _tween->onComplete([weak] {
        if (auto self = std::static_pointer_cast<DesperateBuyMenu>(weak.lock())) self->removePanel();
    });
}

void DesperateBuyMenu::removePanel() {
    DialogUI::removePanel();
    open("");
}

void DesperateBuyMenu::startCountdown() {
    setPartText(component("txt_money02").get(), std::to_string(count_));
    // The number is written even when the timer already runs. The timerId check prevents a second
    // timer, which would take two off the count per interval.
    if (timerId != -1 || !GlobalValue::timer) return;
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    timerId = GlobalValue::timer->addCallBack(
        [weak] {
            if (auto self = std::static_pointer_cast<DesperateBuyMenu>(weak.lock())) self->tick();
        },
        1000, true, false);
}

void DesperateBuyMenu::stopCountdown() {
    if (timerId != -1 && GlobalValue::timer) GlobalValue::timer->removeCallBack(timerId);
    timerId = -1;
}

void DesperateBuyMenu::tick() {
    LevelScreen* scene = LevelScreen::current();
    // A paused level holds the count and stays silent; having no level scene counts as running.
    // Starting from 10, the tenth counted tick reaches 0 and leads on to the result.
    if (!scene || !scene->gamePause()) {
        --count_;
        GameSoundManager::playSound("sfx_desperateBuy_countDown");
    }
    if (count_ > 0) {
        setPartText(component("txt_money02").get(), std::to_string(count_));
        return;
    }
    stopCountdown();
    count_ = RUN_OUT_TIMER;
    goOnToResult();
}

void DesperateBuyMenu::goOnToResult() {
    OutroMenu::VIEW_TYPE = 0;
    LevelScreen* scene = LevelScreen::current();
    // Friends in the level's list lead to the bonus dialog first; an empty list or no level goes
    // straight to the outro.
    open(scene && !scene->bffFriends().empty() ? LevelScreen::SEND_BONUS_UINAME : LevelScreen::OUTRO_MENU_UINAME);
}

void DesperateBuyMenu::onTouchEnded(platform::Event& event) {
    auto* target = event.currentTarget();
    if (auto b = component("button_PowerUps_ani"); b && target == b.get())
        buy();
    else if (auto c = component("button_close"); c && target == c.get())
        close();
}

void DesperateBuyMenu::buy() {
    // The timer stops before the purchase is tried, so the count cannot run out behind the store.
    // A refusal leaves count_ as it is.
    stopCountdown();
    auto& profile = GlobalValue::playerProManager;
    if (!profile) return;
    if (!profile->onDesperateBuy()) {
        // Short of cash: the store's cash page; it comes back here and the count goes on.
        CashCoinMenu::VIEW_TYPE = 2;
        open("cashAndCoinMenu/CashCoins");
        return;
    }
    LevelScreen* scene = LevelScreen::current();
    if (scene) scene->setOutroShow(false);
    count_ = RUN_OUT_TIMER;
    // The rack's size decides what backToGame is told: 8 holes or more give true, 7 give false,
    // and so does having no rack.
    const bool newRack = GameGlobal::ballRack && GameGlobal::ballRack->numHoles() >= 8;
    if (scene) scene->backToGame(newRack);
    slideDown();
    GameSoundManager::playMusic("bg_1", 200);
}

void DesperateBuyMenu::close() {
    if (LevelScreen::current()) LevelScreen::current()->setOutroShow(false);
    stopCountdown();
    goOnToResult();
    // The full count is put back for the next offer, as stopCountdown does not touch it.
    count_ = RUN_OUT_TIMER;
    const std::string level = GameGlobal::world ? GameGlobal::world->levelName() : std::string();
    StatsTrackingManager::logDesperateBuyClose("bubble", "postgame", level);
}

void DesperateBuyMenu::dialogUIOnBackKeyHander() {
    if (LevelScreen::current()) LevelScreen::current()->setOutroShow(false);
    stopCountdown();
    goOnToResult();
}

void DesperateBuyMenu::dispose() {
    if (disposed_) return;
    stopCountdown();
    DialogUI::dispose();
}

} // namespace pondaro
