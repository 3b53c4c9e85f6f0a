/*
 * Asks whether to leave the level and acts on the answer once the dialog is gone. The buttons and
 * the back key only record the choice in quit_ and start the hiding; removePanel reads quit_
 * afterwards and either changes scene or puts play back.
 */
#include "ui/ConfirmationMenu.h"

#include "game/world/GameGlobal.h"
#include "kit/Navigator.h"
#include "manager/GlobalValue.h"
#include "ui/LevelScreen.h"
#include "ui/PauseMenu.h"

namespace pondaro {

ConfirmationMenu::ConfirmationMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName)
    : DialogUI(std::move(pack), std::move(uiName)) {}

void ConfirmationMenu::init() {
    _comps = {"txt_dialog", "button_yes_ani", "button_no_ani"};
    DialogUI::init();
    setPartText(component("txt_dialog").get(), GlobalValue::locString("$txt_quitLevel_confirm"));
}

void ConfirmationMenu::onTouchEnded(platform::Event& event) {
    auto* target = event.currentTarget();
    if (!target) return;
    if (target == component("button_yes_ani").get()) {
        quit_ = true;
        hidePanel();
    } else if (target == component("button_no_ani").get()) {
        quit_ = false;
        hidePanel();
    }
}

void ConfirmationMenu::dialogUIOnBackKeyHander() {
    quit_ = false;
    hidePanel();
}

void ConfirmationMenu::removePanel() {
    DialogUI::removePanel();
    Navigator* main = Navigator::current();
    LevelScreen* level = LevelScreen::current();
    // Leaving also drops the interruption flag, which would otherwise still be set after the level
    // has been left.
    if (quit_) {
        PauseMenu::deactiveShow = false;
        if (level) level->checkIfHasUseScrollPeak();
        if (main) main->changeMenu("levelNavigation/LevelNavigation", Navigator::GAME_MENU_SCENE);
        return;
    }
    // Outside the game scene there is no play to resume, so menu and pause stay as they are.
    if (!main || main->currentSceneName() != Navigator::GAME_SCENE) return;
    if (PauseMenu::deactiveShow) {
        PauseMenu::deactiveShow = false;
        // Only another menu is reopened: an empty name, the pause dialog or this dialog itself
        // ends in changeMenu("") instead.
        const std::string back = PauseMenu::activeBackMenuName;
        if (!back.empty() && back != "pauseMenu/pauseMenu" && back != uiName()) {
            // The menu comes back as it was, without new data.
            if (level) level->setDeacitveBackChangeMenu(true);
            main->changeMenu(back);
        } else {
            main->changeMenu("");
        }
        PauseMenu::activeBackMenuName.clear();
    } else {
        main->changeMenu("");
    }
    if (level) level->setGamePause(false);
}

} // namespace pondaro
