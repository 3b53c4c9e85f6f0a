#include "ui/base/DialogUI.h"

#include "app/GameMain.h"
#include "app/GlobalValue.h"
#include "app/events/ApplicationEvents.h"
#include "manager/GameSoundManager.h"
#include "manager/NativeApplicationMannager.h"
#include "manager/TimerManager.h"
#include "pellix/display/VffClip.h"
#include "platform/MainLoop.h"
#include "platform/display/Tween.h"
#include "platform/display/Tweener.h"
#include "scene/CommonScene.h"

namespace pondaro {

namespace {
constexpr int PRODUCTION_WIDTH = 640;
}

DialogUI::DialogUI(std::shared_ptr<pellix::VffResource> pack, std::string uiName, double durationShow,
                   double durationHide, int showX)
    : BaseUI(std::move(pack), std::move(uiName)), _duration_show(durationShow), _duration_hide(durationHide),
      _show_X(showX) {}

DialogUI::~DialogUI() = default;

void DialogUI::init() {
    BaseUI::init();
    _hide_X = _show_X - PRODUCTION_WIDTH;
    _originalWidth = width();
}

void DialogUI::afterInit() {
    addBackgound(_uiName);
    _em->addEventListener(this, platform::DisplayObject::ADDED_TO_STAGE, [this](platform::Event&) { addHander(); });
    _em->addEventListener(this, platform::DisplayObject::REMOVED_FROM_STAGE, [this](platform::Event&) { removeHander(); });
}

void DialogUI::addHander() {
    auto& app = GlobalValue::nativeApplicationMannager;
    if (!app) return;
    app->isDealDialog = true;
    if (!backKeyToken_)
        backKeyToken_ = _em->addEventListener(std::static_pointer_cast<platform::EventDispatcher>(app), BackKeyEvent::BACK_KEY,
                                              [this](platform::Event&) { dialogUIOnBackKeyHander(); });
}

void DialogUI::removeHander() {
    if (backKeyToken_) _em->removeEventListener(backKeyToken_);
    backKeyToken_ = {};
    // One flag for every dialog: any dialog leaving the stage clears it.
    if (auto& app = GlobalValue::nativeApplicationMannager) app->isDealDialog = false;
}

void DialogUI::dialogUIOnBackKeyHander() { hidePanel(); }

void DialogUI::addBackgound(const std::string& uiName) {
    auto* main = GameMain::instanceOrNull();
    auto common = main ? main->commonScene() : nullptr;
    if (!common) return;
    _menuBackground = common->getMenuBackground(uiName);
    if (_menuBackground) addChildAt(_menuBackground, 0);
}

void DialogUI::toTop() {
    BaseUI::toTop();
    if (_firstTimeShowWidth == 0) _firstTimeShowWidth = width();
    setX(static_cast<float>(_show_X + PRODUCTION_WIDTH));
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    auto show = [weak] {
        if (auto self = std::static_pointer_cast<DialogUI>(weak.lock())) self->showPanel();
    };
    if (GlobalValue::timer) GlobalValue::timer->delayCallBack(show, SHOW_PANEL_DELAY);
    else platform::MainLoop::instance().setTimeout(static_cast<int64_t>(SHOW_PANEL_DELAY * 1000), show);
}

void DialogUI::stopSlide() {
    platform::Tweener::main().killTweensOf(this);
    _tween.reset();
}

void DialogUI::slide(double x, double duration, void (DialogUI::*then)()) {
    stopSlide();
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    _tween = platform::Tweener::main().to(shared_from_this(), duration, {{"x", x}});
    _tween->onComplete([weak, then] {
        if (auto self = std::static_pointer_cast<DialogUI>(weak.lock())) ((*self).*then)();
    });
}

void DialogUI::showPanel() {
    setTouchable(false);
    slide(LEFT_POSITION_X, TWEEN_DURATION, &DialogUI::toLeft);
}

void DialogUI::toLeft() {
    setTouchable(true);
    slide(_show_X + (_originalWidth - _firstTimeShowWidth) / 2, _duration_show, &DialogUI::showTweenComplete);
    GameSoundManager::playSound(GameSoundManager::SFX_SLIDE_IN);
}

void DialogUI::showTweenComplete() { stopSlide(); }

void DialogUI::hidePanel() {
    setTouchable(false);
    slide(RIGHT_POSITION_X, TWEEN_DURATION, &DialogUI::toRight);
}

void DialogUI::toRight() {
    slide(_hide_X, _duration_hide, &DialogUI::removePanel);
    GameSoundManager::playSound(GameSoundManager::SFX_SLIDE_OUT);
}

void DialogUI::removePanel() {
    stopSlide();
    removeFromParent();
}

void DialogUI::dispose() {
    if (disposed_) return;
    stopSlide();
    removeHander();
    BaseUI::dispose();
}

} // namespace pondaro
