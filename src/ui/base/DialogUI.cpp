/*
 * Slides dialogs in and out and decides which one answers the back key. toTop() parks the dialog
 * to the right and, after a delay, starts the chain showPanel(), toLeft(), showTweenComplete();
 * hidePanel() leads through toRight() to removePanel(). Entering and leaving the stage adds the
 * dialog to a shared stack or drops it, and each such change updates the application's
 * isDealDialog flag.
 */
#include "ui/base/DialogUI.h"

#include <algorithm>

#include "kit/ApplicationEvents.h"
#include "kit/GameSoundManager.h"
#include "kit/TimerManager.h"
#include "manager/GlobalValue.h"
#include "manager/NativeApplicationMannager.h"
#include "pellix/display/VffClip.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"
#include "platform/display/Tween.h"
#include "platform/display/Tweener.h"
#include "ui/CommonScreen.h"

namespace pondaro {

namespace {
constexpr int PRODUCTION_WIDTH = 640;

// The dialogs on the stage that take the back key, bottom first. Raw pointers: a dialog drops
// itself when it leaves the stage and when it is disposed.
std::vector<DialogUI*>& stack() {
    static std::vector<DialogUI*> s;
    return s;
}
// While set, the stack keeps its entries but topDialog() returns null, so no dialog acts on the
// back key.
bool s_suspended = false;

// The variable exists only so that the reset is registered during static initialisation.
[[maybe_unused]] const bool s_resetRegistered = platform::ResetList::add(
    platform::Layer::pondaro, "DialogUI back-key stack", [] { DialogUI::resetBackKeyStackForTests(); });
} // namespace

std::vector<DialogUI*> DialogUI::backKeyStack() { return stack(); }

DialogUI* DialogUI::topDialog() { return s_suspended || stack().empty() ? nullptr : stack().back(); }

void DialogUI::suspendBackKeyStack(bool suspended) {
    s_suspended = suspended;
    syncBackKeyFlag();
}

bool DialogUI::backKeyStackSuspended() { return s_suspended; }

void DialogUI::resetBackKeyStackForTests() {
    stack().clear();
    s_suspended = false;
}

bool DialogUI::onBackKeyStack() const {
    const auto& s = stack();
    return std::find(s.begin(), s.end(), this) != s.end();
}

void DialogUI::raiseOnStack(DialogUI* dialog) {
    auto& s = stack();
    // Erasing first keeps each dialog on the stack once: raising A on the stack A, B gives B, A.
    s.erase(std::remove(s.begin(), s.end(), dialog), s.end());
    s.push_back(dialog);
    syncBackKeyFlag();
}

void DialogUI::dropFromStack(DialogUI* dialog) {
    auto& s = stack();
    s.erase(std::remove(s.begin(), s.end(), dialog), s.end());
    syncBackKeyFlag();
}

void DialogUI::syncBackKeyFlag() {
    if (auto& app = GlobalValue::nativeApplicationMannager) app->isDealDialog = !s_suspended && !stack().empty();
}

DialogUI::DialogUI(std::shared_ptr<pellix::VffResource> pack, std::string uiName, double durationShow,
                   double durationHide, int showX)
    : BaseUI(std::move(pack), std::move(uiName)), _duration_show(durationShow), _duration_hide(durationHide),
      _show_X(showX) {}

DialogUI::~DialogUI() = default;

void DialogUI::init() {
    BaseUI::init();
    // One production width to the left of the resting place: a _show_X of 0 gives -640.
    _hide_X = _show_X - PRODUCTION_WIDTH;
    // Measured before afterInit() adds the background, which may widen the dialog; toLeft() uses
    // the difference.
    _originalWidth = width();
}

void DialogUI::afterInit() {
    addBackgound(_uiName);
    _em->addEventListener(this, platform::DisplayObject::ADDED_TO_STAGE, [this](platform::Event&) { addHander(); });
    _em->addEventListener(this, platform::DisplayObject::REMOVED_FROM_STAGE,
                          [this](platform::Event&) { removeHander(); });
}

void DialogUI::onRaised() {
    // A dialog not yet on the stage is left out here, because addHander() raises it on arrival.
    if (onBackKeyStack()) raiseOnStack(this);
}

void DialogUI::addHander() {
    // Comes before the check below, so the stack is right even without an application object. The
    // token check prevents a second back-key listener.
    raiseOnStack(this);
    auto& app = GlobalValue::nativeApplicationMannager;
    if (!app || backKeyToken_) return;
    backKeyToken_ = _em->addEventListener(std::static_pointer_cast<platform::EventDispatcher>(app),
                                          BackKeyEvent::BACK_KEY, [this](platform::Event& e) { onBackKeyEvent(e); });
}

void DialogUI::removeHander() {
    if (backKeyToken_) _em->removeEventListener(backKeyToken_);
    backKeyToken_ = {};
    dropFromStack(this);
}

void DialogUI::onBackKeyEvent(platform::Event& event) {
    // Every dialog on the stage listens, but only the top one acts; the others let the event
    // travel on.
    if (topDialog() != this) return;
    // The key is this dialog's alone, even when its handler raises another dialog meanwhile.
    event.stopImmediatePropagation();
    dialogUIOnBackKeyHander();
}

void DialogUI::dialogUIOnBackKeyHander() { hidePanel(); }

void DialogUI::addBackgound(const std::string& uiName) {
    auto* common = CommonScreen::current();
    if (!common) return;
    _menuBackground = common->getMenuBackground(uiName);
    if (_menuBackground) addChildAt(_menuBackground, 0);
}

void DialogUI::toTop() {
    BaseUI::toTop();
    // Kept from the first showing, so later calls do not change the centring.
    if (_firstTimeShowWidth == 0) _firstTimeShowWidth = width();
    // With _show_X at 0 the dialog waits at 640, just past the right edge of the production width.
    setX(static_cast<float>(_show_X + PRODUCTION_WIDTH));
    // A second toTop replaces the slide-in the first one asked for.
    cancelPendingShow();
    stopSlide();
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    // Taken after cancelPendingShow() has raised the counter, so a callback from an earlier
    // request finds a different number and does nothing. The main-loop timeout depends on this, as
    // no id is kept for it.
    const uint64_t serial = showSerial_;
    auto show = [weak, serial] {
        auto self = std::static_pointer_cast<DialogUI>(weak.lock());
        if (!self || self->showSerial_ != serial || !self->showPending_) return;
        self->showPending_ = false;
        self->pendingShowId_ = 0;
        self->showPanel();
    };
    showPending_ = true;
    if (GlobalValue::timer) {
        // The timer is remembered along with the id, so that a cancel goes to the timer that
        // issued it even if the global one has been replaced.
        pendingShowTimer_ = GlobalValue::timer;
        pendingShowId_ = GlobalValue::timer->delayCallBack(show, SHOW_PANEL_DELAY);
    } else
        platform::MainLoop::instance().setTimeout(static_cast<int64_t>(SHOW_PANEL_DELAY * 1000), show);
}

void DialogUI::cancelPendingShow() {
    ++showSerial_;
    showPending_ = false;
    if (auto timer = pendingShowTimer_.lock(); timer && pendingShowId_) timer->removeCallBack(pendingShowId_);
    pendingShowTimer_.reset();
    pendingShowId_ = 0;
}

void DialogUI::stopSlide() {
    platform::Tweener::main().killTweensOf(this);
    _tween.reset();
}

// Runs one leg and then calls the given member. Any earlier tween is killed first, so two legs
// never pull at x together, and the weak reference lets the dialog go away in mid-slide.
void DialogUI::slide(double x, double duration, void (DialogUI::*then)()) {
    stopSlide();
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    _tween = platform::Tweener::main().to(shared_from_this(), duration, {{"x", x}});
    _tween->onComplete([weak, then] {
        if (auto self = std::static_pointer_cast<DialogUI>(weak.lock())) ((*self).*then)();
    });
}

void DialogUI::showPanel() {
    // Touch stays off during the first leg, and toLeft() restores it for the second.
    setTouchable(false);
    slide(LEFT_POSITION_X, TWEEN_DURATION, &DialogUI::toLeft);
}

void DialogUI::toLeft() {
    setTouchable(true);
    // Half the width difference corrects for what was added after init(): with _show_X 0, an
    // original width of 640 and a first shown width of 700, the dialog rests at -30.
    slide(_show_X + (_originalWidth - _firstTimeShowWidth) / 2, _duration_show, &DialogUI::showTweenComplete);
    GameSoundManager::playSound(GameSoundManager::SFX_SLIDE_IN);
}

void DialogUI::showTweenComplete() { stopSlide(); }

void DialogUI::hidePanel() {
    // A back key before the slide-in has begun: the slide-in must not undo it.
    cancelPendingShow();
    // Touch is not restored on the way out, so buttons cannot be pressed on a leaving dialog.
    setTouchable(false);
    slide(RIGHT_POSITION_X, TWEEN_DURATION, &DialogUI::toRight);
}

void DialogUI::toRight() {
    slide(_hide_X, _duration_hide, &DialogUI::removePanel);
    GameSoundManager::playSound(GameSoundManager::SFX_SLIDE_OUT);
}

void DialogUI::removePanel() {
    stopSlide();
    // Leaving the stage fires the listener set in afterInit(), which takes the dialog off the
    // back-key stack.
    removeFromParent();
}

void DialogUI::dispose() {
    if (disposed_) return;
    cancelPendingShow();
    stopSlide();
    // Called directly because BaseUI::dispose() ends the listeners that would otherwise do it, and
    // the stack's raw pointer must not outlive the dialog.
    removeHander();
    BaseUI::dispose();
}

} // namespace pondaro
