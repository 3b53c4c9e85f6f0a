/*
 * Pauses the level when the dialog is filled and releases it on removal, unless another choice
 * takes over. The buttons only note that choice in quit_, setting_ or restart_ and hide the panel;
 * removePanel turns it into the next menu. The shared deactiveShow decides both how the dialog
 * appears and which menu a plain close restores.
 */
#include "ui/PauseMenu.h"

#include "game/world/GameGlobal.h"
#include "kit/ApplicationEvents.h"
#include "kit/Navigator.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "manager/NativeApplicationMannager.h"
#include "pellix/Pellix.h"
#include "platform/ResetList.h"
#include "platform/display/Tweener.h"
#include "ui/LevelScreen.h"
#include "ui/components/ClipPath.h"

namespace pondaro {

namespace {
constexpr unsigned ANDROID_OS = 4;

void pauseLevel(bool value) {
    if (LevelScreen::current()) LevelScreen::current()->setGamePause(value);
}

void open(const std::string& id) {
    if (Navigator* main = Navigator::current()) main->changeMenu(id);
}
} // namespace

PauseMenu::PauseMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName)
    : DialogUI(std::move(pack), std::move(uiName)) {}

void PauseMenu::init() {
    _comps = {"button_resume",  "button_restart", "button_mainmenu",
              "button_setting", "title_txt",      "title_txt_levelName"};
    DialogUI::init();
    setPartText(component("title_txt").get(), GlobalValue::locString("$PAUSED"));
}

void PauseMenu::afterInit() {
    DialogUI::afterInit();
    auto* root = pellix::Pellix::current();
    auto& app = GlobalValue::nativeApplicationMannager;
    // Closing this way sets no choice, so on Android the event has the same effect as the resume
    // button.
    if (root && root->osKind == ANDROID_OS && app)
        _em->addEventListener(std::static_pointer_cast<platform::EventDispatcher>(app),
                              ContinueGameEvent::CONTINUE_GAME, [this](platform::Event&) { hidePanel(); });
}

void PauseMenu::setData(const std::any& data) {
    DialogUI::setData(data);
    setPartText(component("title_txt_levelName").get(),
                GlobalValue::locString("$intro_outro_title") + " " + ClipPath::text(data));
    pauseLevel(true);
}

void PauseMenu::toTop() {
    if (!deactiveShow) {
        DialogUI::toTop();
        return;
    }
    // Opened by leaving the app or the back key: it stands there at once, centred as scaled.
    BaseUI::toTop();
    stopSlide();
    if (_firstTimeShowWidth == 0) _firstTimeShowWidth = width();
    // Half the width lost to scaling is added on the left: an original width of 800 shown at 600
    // shifts x by 100.
    setX(static_cast<float>(_show_X + (_originalWidth - width()) / 2));
    setTouchable(true);
}

void PauseMenu::onTouchEnded(platform::Event& event) {
    auto* target = event.currentTarget();
    auto is = [&](const char* name) {
        auto c = component(name);
        return c && target == c.get();
    };
    if (is("button_resume")) {
        hidePanel();
    } else if (is("button_restart")) {
        MenuSession::get().replayGame = true;
        restart_ = true;
        hidePanel();
    } else if (is("button_mainmenu")) {
        quit_ = true;
        hidePanel();
    } else if (is("button_setting")) {
        setting_ = true;
        hidePanel();
    }
}

void PauseMenu::removePanel() {
    DialogUI::removePanel();
    // Quit and settings leave the level paused and deactiveShow as it is, because the dialogs they
    // open still depend on it.
    if (quit_) {
        open("confirmationMenu/Do_you_want");
    } else if (setting_) {
        setting_ = false;
        open("settingMenu/setting");
    } else if (restart_ && MenuSession::get().replayGame) {
        restart_ = false;
        open("introMenu/Intro");
        deactiveShow = false;
    } else {
        if (deactiveShow) {
            deactiveShow = false;
            // Copied first, because the name is shared state that is cleared before the menu is
            // opened.
            const std::string back = activeBackMenuName;
            activeBackMenuName.clear();
            // The pause dialog's own name is refused, or closing it would open it again.
            if (!back.empty() && back != uiName()) {
                if (LevelScreen::current()) LevelScreen::current()->setDeacitveBackChangeMenu(true);
                open(back);
            } else {
                open("");
            }
        } else if (MenuSession::get().replayGame) {
            open("introMenu/Intro");
        } else {
            open("");
        }
        // Reached only when no button choice took over; the next menu is requested before the
        // level runs on.
        pauseLevel(false);
    }
    quit_ = false;
    setting_ = false;
}

void PauseMenu::dispose() {
    // A repeated dispose does nothing, so the base class cleans up once.
    if (disposed_) return;
    DialogUI::dispose();
}

void PauseMenu::resetForTests() {
    deactiveShow = false;
    activeBackMenuName.clear();
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "PauseMenu", [] { PauseMenu::resetForTests(); });
} // namespace

} // namespace pondaro
