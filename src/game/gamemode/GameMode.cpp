#include "game/gamemode/GameMode.h"

#include "game/world/GameGlobal.h"

namespace pondaro {

void GameMode::begin() {
    Task::begin();
    if (_gameModeId != GM_UNDEFINED) GameGlobal::currentGameMode = _gameModeId;
}

void GameMode::update() {
    if (_tickableList) _tickableList->update();
}

void GameMode::cleanup() {
    Task::cleanup();
    if (_tickableList) {
        _tickableList->removeAllTasks();
        _tickableList.reset();
    }
}

} // namespace pondaro
