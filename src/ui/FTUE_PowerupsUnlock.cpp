/*
 * Tells the player that power-ups are unlocked, then moves on to the menu named in its data. The
 * one button hides the dialog, and removePanel resumes the game, disposes of the dialog and opens
 * the next menu.
 */
#include "ui/FTUE_PowerupsUnlock.h"

#include <any>
#include <string>

#include "game/gamemode/LevelSceneHooks.h"
#include "game/world/GameGlobal.h"
#include "kit/Navigator.h"
#include "manager/GlobalValue.h"
#include "pellix/display/VffClip.h"
#include "platform/ResetList.h"

namespace pondaro {

void FTUE_PowerupsUnlock::init() {
    _comps = {"title_setting", "txt_guide", "txt_guide2", "button_Awesome"};
    DialogUI::init();
    setPartText(component("title_setting").get(), GlobalValue::locString("$powerupsUnlockTitle"));
    setPartText(component("txt_guide").get(), GlobalValue::locString("$powerupsUnlockContent1"));
    setPartText(component("txt_guide2").get(), GlobalValue::locString("$powerupsUnlockContent2"));
    if (auto button = componentAs<pellix::VffClip>("button_Awesome"))
        if (auto next = std::dynamic_pointer_cast<pellix::VffClip>(button->getProperty("button_next")))
            setPartText(next->getProperty("txt_ask_friends_for_energy").get(), GlobalValue::locString("$next"));
}

void FTUE_PowerupsUnlock::onTouchEnded(platform::Event& event) {
    if (auto button = component("button_Awesome"); button && event.currentTarget() == button.get()) hidePanel();
}

// The flag is set only when the slide-in has finished, so a showing cut short before that does not
// count as shown.
void FTUE_PowerupsUnlock::showTweenComplete() {
    DialogUI::showTweenComplete();
    alreadyShowed = true;
}

void FTUE_PowerupsUnlock::removePanel() {
    DialogUI::removePanel();
    if (GameGlobal::gameScene) LevelSceneHooks::get().setGamePause(false);
    std::string next = "introMenu/Intro";
    // Only a non-empty std::string replaces the intro; a C string fails the cast and leads to the
    // intro. The name is copied, so it does not depend on _data after dispose.
    if (const auto* id = std::any_cast<std::string>(&_data); id && !id->empty()) next = *id;
    dispose();
    if (Navigator* main = Navigator::current()) main->changeMenu(next);
}

void FTUE_PowerupsUnlock::dispose() { DialogUI::dispose(); }

namespace {
// Registered during static initialization, so a reset makes the dialog count as not yet shown.
[[maybe_unused]] const bool s_resetRegistered = platform::ResetList::add(
    platform::Layer::pondaro, "FTUE_PowerupsUnlock", [] { FTUE_PowerupsUnlock::alreadyShowed = false; });
} // namespace

} // namespace pondaro
