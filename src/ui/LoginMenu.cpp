/*
 * Runs the title screen, where the player logs in or goes on to the map. setData() dresses the
 * screen for the current login mode; the social button's touches come through the panel to
 * onSocialTouch(), the other buttons through onTouchEnded(). Both login buttons meet in play(),
 * which locks itself with enabled_, and loginEnded() unlocks it and either opens the map or shows
 * the controls again.
 */
#include "ui/LoginMenu.h"

#include "kit/GameSoundManager.h"
#include "kit/Navigator.h"
#include "logging/Logger.h"
#include "manager/ConfigManager.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "manager/SNManager.h"
#include "manager/StatsTrackingManager.h"
#include "manager/login/SNStateManager.h"
#include "pellix/display/ImageLoader.h"
#include "pellix/display/VffClip.h"
#include "platform/display/TouchEvent.h"
#include "ui/CommonScreen.h"

namespace pondaro {

namespace {
// Without a network manager the mode reads as none, so setData() shows the logged-out view.
std::string mode() {
    return GlobalValue::snManager ? GlobalValue::snManager->curMode : std::string(SNManager::MODE_NONE);
}
bool profileLoaded() { return GlobalValue::playerProManager && GlobalValue::playerProManager->initialized(); }
} // namespace

LoginMenu::LoginMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName)
    : BaseUI(std::move(pack), std::move(uiName)) {}

LoginMenu::~LoginMenu() = default;

void LoginMenu::init() {
    _comps = {"social_Play", "button_start_anonymous", "button_option", "button_about"};
    BaseUI::init();
    // The background is optional: without a common screen or a picture for this menu, background_
    // stays null and the rest still works.
    if (auto* common = CommonScreen::current()) {
        if (auto bg = common->getMenuBackground(_uiName)) {
            if (auto logo = common->monkeyLogo()) bg->addChild(logo);
            background_ = bg;
            addChildAt(bg, 0);
        }
    }
    if (auto p = panel()) {
        p->gotoAndStop(1);
        p->setTouchable(true);
        // The social button lives inside the panel; its presses reach the panel.
        _em->addEventListener(p.get(), platform::TouchEvent::TOUCH, [this](platform::Event& e) { onSocialTouch(e); });
    }
    showFrame(socialButton().get(), TOUCH_UP_FRAME);
    photo_ = pellix::ImageLoader::create();

    // Only a stored 0 is written back as 1; a missing flag reads as 1 and is left alone.
    if (auto& config = GlobalValue::configManager)
        if (config->getInt(ConfigManager::REGISTER_FILE, "firstFlag", 1) == 0)
            config->setNumber(ConfigManager::REGISTER_FILE, "firstFlag", 1);
    StatsTrackingManager::logInteractive();
    for (const char* name : {"social_Play", "button_start_anonymous", "button_option", "button_about"})
        if (auto c = component(name)) GlobalValue::adjustSizeAndPosition(*c);
}

std::shared_ptr<pellix::VffClip> LoginMenu::panel() const { return componentAs<pellix::VffClip>("social_Play"); }

// Null when the panel or the button in it is missing, so callers check before use.
std::shared_ptr<platform::DisplayObject> LoginMenu::socialButton() const {
    auto p = panel();
    return p ? p->getProperty("button_social") : nullptr;
}

void LoginMenu::setPanelText(const std::string& name, const std::string& text) {
    if (auto p = panel()) setPartText(p->getProperty(name).get(), text);
}

// "Michael" has 7 characters and stays whole; "Jonathan" has 8 and becomes "Jonat...".
std::string LoginMenu::shortName(const std::string& firstName) {
    if (firstName.size() > MAX_NAME_LENGTH) return firstName.substr(0, 5) + "...";
    return firstName;
}

// Panel frame 3 greets a logged-in player with name and photo and hides the anonymous button.
// Frame 1 offers the login bonus and shows that button again, since an earlier call may have
// hidden it.
void LoginMenu::setData(const std::any& data) {
    BaseUI::setData(data);
    auto p = panel();
    auto anonymous = component("button_start_anonymous");
    if (mode() == SNManager::MODE_SN) {
        if (p) p->gotoAndStop(3);
        const std::string name = GlobalValue::playerProManager ? GlobalValue::playerProManager->myFirstName() : "";
        setPanelText("txt_userName", shortName(name));
        if (p)
            if (auto place = p->getPropertyAs<platform::DisplayObjectContainer>("user_imageLoader"))
                place->addChild(photo_);
        const std::string photo = GlobalValue::playerProManager ? GlobalValue::playerProManager->myPhoto() : "";
        if (!photo.empty()) photo_->load(photo, 62, 62);
        setPanelText("txt_welcome", GlobalValue::locString("$welcome_login_SN"));
        if (anonymous) anonymous->setVisible(false);
    } else {
        if (p) p->gotoAndStop(1);
        setPanelText("txt_welcome", GlobalValue::locString("$welcome_SN_bonus"));
        setPanelText("txt_SN_bonus", GlobalValue::locString("$txt_SN_bonus"));
        auto& config = GlobalValue::configManager;
        // 12 cash and 2000 coins apply when there is no config manager, and are also the defaults
        // handed to getInt().
        int cash = config ? config->getInt(ConfigManager::GAME_SETTING_FILE, "firstLoginSNRewardCash", 12) : 12;
        int coins = config ? config->getInt(ConfigManager::GAME_SETTING_FILE, "firstLoginSNRewardCoin", 2000) : 2000;
        setPanelText("txt_pondaro_cash", std::to_string(cash) + " " + GlobalValue::locString("$txt_pondaro_cash"));
        setPanelText("txt_pondaro_coins",
                     GlobalValue::transformNumber(coins) + " " + GlobalValue::locString("$txt_pondaro_coins"));
        if (anonymous) anonymous->setVisible(true);
    }
    if (auto b = socialButton()) {
        b->setTouchable(true);
        showFrame(b.get(), TOUCH_UP_FRAME);
    }
    enabled_ = true;
}

// The listener sits on the panel, so a touch may lie elsewhere in it; getTouch() then finds none
// for the button, which returns to its up frame. Began shows the pressed look, Ended starts the
// login, and other phases change nothing.
void LoginMenu::onSocialTouch(platform::Event& event) {
    auto* touchEvent = platform::TouchEvent::from(event);
    auto button = socialButton();
    if (!touchEvent || !button) return;
    const platform::Touch* touch = touchEvent->getTouch(button.get());
    if (!touch) {
        showFrame(button.get(), TOUCH_UP_FRAME);
        return;
    }
    if (touch->phase == platform::TouchPhase::Began) {
        showFrame(button.get(), TOUCH_OVER_FRAME);
    } else if (touch->phase == platform::TouchPhase::Ended) {
        GameSoundManager::playSound(GameSoundManager::SFX_BUTTON_PRESS);
        showFrame(button.get(), TOUCH_UP_FRAME);
        playSocial();
    }
}

// Compares the dispatcher that received the event with each button. The cast brings both pointers
// to the same base type before comparing. "social_Play" is absent here because onSocialTouch()
// handles it.
void LoginMenu::onTouchEnded(platform::Event& event) {
    auto* target = event.currentTarget();
    auto is = [&](const char* name) {
        auto c = component(name);
        return c && static_cast<platform::EventDispatcher*>(c.get()) == target;
    };
    if (is("button_start_anonymous"))
        playAnonymous();
    else if (is("button_option"))
        Navigator::get().changeMenu("settingMenu/setting");
    else if (is("button_about"))
        Navigator::get().changeMenu("about/about");
}

void LoginMenu::playSocial() { play(SNManager::MODE_SN, "SN_OPERATION_LOGIN_MENU_SOCIAL_BUTTON_TOUCHED"); }

void LoginMenu::playAnonymous() { play(SNManager::MODE_ANONYMOUS, "SN_OPERATION_LOGIN_MENU_SKIP_BUTTON_TOUCHED"); }

// One login at a time: enabled_ goes false here, and each way out must set it again, either
// directly before an early return or in loginEnded(). A path that forgets it leaves both login
// buttons dead until the next setData().
void LoginMenu::play(const std::string& snMode, const std::string& operation) {
    if (!enabled_) return;
    enabled_ = false;
    // Already in that mode with the profile loaded: straight on to the map.
    if (profileLoaded() && mode() == snMode) {
        enabled_ = true;
        Navigator::get().changeMenu(REGION_MENU);
        return;
    }
    if (!GlobalValue::snManager) {
        enabled_ = true;
        return;
    }
    SNStateManager::instance().setCurrentOperation(operation);
    // The login can finish after the menu is gone. The callbacks hold only a weak pointer, so they
    // neither keep the menu alive nor touch a destroyed one.
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    GlobalValue::snManager->connectToSN(
        snMode,
        [weak] {
            if (auto self = std::static_pointer_cast<LoginMenu>(weak.lock())) self->loginEnded(true);
        },
        [weak] {
            if (auto self = std::static_pointer_cast<LoginMenu>(weak.lock())) self->loginEnded(false);
        },
        true);
}

void LoginMenu::loginEnded(bool success) {
    // The menu may be disposed while something still holds it, so a successful lock() is not
    // enough; without this test a late success would switch menus from a closed screen.
    if (disposed_) return;
    enabled_ = true;
    if (success) {
        Navigator::get().changeMenu(REGION_MENU);
        return;
    }
    for (const char* name : {"button_start_anonymous", "button_option", "button_about", "social_Play"})
        if (auto c = component(name)) c->setVisible(true);
}

void LoginMenu::dispose() {
    if (disposed_) return;
    // The loader joins the display tree only in the social-network mode, so it is disposed by hand
    // to cover the other case too.
    if (photo_) photo_->dispose();
    photo_.reset();
    if (background_) background_->dispose();
    background_.reset();
    BaseUI::dispose();
}

} // namespace pondaro
