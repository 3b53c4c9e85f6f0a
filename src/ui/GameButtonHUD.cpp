#include "ui/GameButtonHUD.h"
#include "ui/HelpMenu.h"
#include "ui/PauseMenu.h"

#include "game/gamemode/LevelSceneHooks.h"
#include "kit/Navigator.h"
#include "pellix/resource/VffResource.h"

namespace pondaro {

GameButtonHUD::GameButtonHUD(std::shared_ptr<pellix::BaseResource> resource, const std::string& uiName)
    : LevelHUD(std::move(resource), uiName) {}

GameButtonHUD::~GameButtonHUD() = default;

void GameButtonHUD::init() {
    _comps = {"button_help", "button_pause"};
    BaseUI::init();
}

void GameButtonHUD::onTouchEnded(platform::Event& event) {
    for (const char* name : {"button_help", "button_pause"})
        if (auto part = component(name); part && event.currentTarget() == part.get()) onRelease(name);
}

void GameButtonHUD::onRelease(const std::string& buttonName) {
    LevelSceneHooks::get().setGamePause(true);
    Navigator* main = Navigator::current();
    if (!main) return;
    // The help and pause dialogs read their own view settings when they open.
    if (buttonName == "button_help") {
        HelpMenu::viewType = HelpMenu::VIEW_GAMEPLAY;
        HelpMenu::helpType = HelpMenu::GAME_PLAY_HELP;
        main->changeMenu("helpMenu/what");
    } else if (buttonName == "button_pause") {
        // Opened first, so it slides in; then closing it undoes the pause.
        main->changeMenu("pauseMenu/pauseMenu");
        PauseMenu::deactiveShow = true;
    }
}

void GameButtonHUD::dispose() { BaseUI::dispose(); }

} // namespace pondaro
