/*
 * Fills the about dialog with localised texts and the player's id, and answers its four buttons.
 * init() loads the two policy links that the touch handler later opens, toTop() decides whether
 * customer service is offered, and setData() keeps the menu to go back to, which removePanel()
 * opens once the dialog is gone.
 */
#include "ui/AboutMenu.h"

#include "engine/GlobalEngine.h"
#include "kit/Navigator.h"
#include "manager/ConfigManager.h"
#include "manager/GlobalValue.h"
#include "manager/SNManager.h"
#include "pellix/display/VffClip.h"
#include "platform/Browser.h"
#include "platform/ResetList.h"

namespace pondaro {

AboutMenu::AboutMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName)
    : DialogUI(std::move(pack), std::move(uiName)) {}

void AboutMenu::init() {
    _comps = {"title_ABOUT",          "txt_for_mobile",         "txt_version", "txt_rights", "button_privacypolicy",
              "button_temsofservice", "button_CustomerService", "button_close"};
    DialogUI::init();
    // Without a config manager both links stay empty and the dialog still shows its texts.
    if (auto& config = GlobalValue::configManager) {
        privacyLink_ = config->getString(ConfigManager::GAME_SETTING_FILE, "privacyPolicyLink", "");
        termsLink_ = config->getString(ConfigManager::GAME_SETTING_FILE, "termsofServiceLink", "");
    }
    setPartText(component("title_ABOUT").get(), GlobalValue::locString("$tittle_about"));
    setPartText(component("txt_for_mobile").get(), GlobalEngine::qid);
    setPartText(component("txt_version").get(), GlobalValue::locString("$txt_about_version"));
    setPartText(component("txt_rights").get(), GlobalValue::locString("$txt_rights"));
    // The text sits two levels down: the button holds a clip, and that clip holds the field. When
    // the button or its inner clip is missing, the label is skipped.
    auto label = [this](const char* button, const char* holder, const char* field, const char* text) {
        auto clip = componentAs<pellix::VffClip>(button);
        auto inner = clip ? clip->getPropertyAs<pellix::VffClip>(holder) : nullptr;
        if (inner) setPartText(inner->getProperty(field).get(), GlobalValue::locString(text));
    };
    label("button_privacypolicy", "button_PrivacPolicy", "txt_about_content02", "$txt_PrivacyPolicy");
    label("button_temsofservice", "button_TermsOfSeverice", "txt_about_content02", "$txt_TermsOfSeverice");
    label("button_CustomerService", "button_CustomerService_ani", "txt_CustomerService", "$txt_customer_service");
}

void AboutMenu::setData(const std::any& data) {
    DialogUI::setData(data);
    // The pointer form of any_cast gives null instead of throwing, so data of another type leaves
    // the menu id as it was. Only a std::string matches; a plain character literal does not.
    if (const auto* id = std::any_cast<std::string>(&data)) backMenuId_ = *id;
}

void AboutMenu::toTop() {
    const std::string mode = GlobalValue::snManager ? GlobalValue::snManager->curMode : std::string();
    // Decided again each time the dialog comes to the top, as the login mode may have changed
    // since init().
    if (auto cs = component("button_CustomerService")) cs->setVisible(!mode.empty() && mode != SNManager::MODE_NONE);
    DialogUI::toTop();
}

void AboutMenu::onTouchEnded(platform::Event& event) {
    auto* target = event.currentTarget();
    auto is = [&](const char* name) {
        // A component that is missing from the art matches no target.
        auto c = component(name);
        return c && static_cast<platform::EventDispatcher*>(c.get()) == target;
    };
    // Only http and https pages open (the browser refuses anything else).
    if (is("button_privacypolicy")) {
        platform::Browser::openUrl(privacyLink_);
    } else if (is("button_temsofservice")) {
        platform::Browser::openUrl(termsLink_);
    } else if (is("button_CustomerService")) {
        // The flag is static, so further taps are ignored while a request is under way, even from
        // a newly made dialog.
        if (isContacting || !GlobalValue::snManager) return;
        isContacting = true;
        GlobalValue::snManager->contactCS();
    } else if (is("button_close")) {
        hidePanel();
    }
}

void AboutMenu::removePanel() {
    // The dialog goes first, so the menu changes with the panel already taken down. With no id,
    // the current menu stays.
    DialogUI::removePanel();
    if (!backMenuId_.empty())
        if (auto* main = Navigator::current()) main->changeMenu(backMenuId_);
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "AboutMenu", [] { AboutMenu::resetForTests(); });
} // namespace

} // namespace pondaro
