#include "game/gamemode/GMPlay.h"

#include "game/world/GameGlobal.h"

namespace pondaro {

// Registration only; the play rules belong to the level-flow work.
GMPlay::GMPlay(GameWorldLevel* gameWorld) : GameMode(GM_PLAY), _gameWorld(gameWorld) { GameGlobal::GamePlay = this; }

GMPlay::~GMPlay() {
    if (GameGlobal::GamePlay == this) GameGlobal::GamePlay = nullptr;
}

void GMPlay::begin() { GameMode::begin(); }
void GMPlay::update() { GameMode::update(); }
void GMPlay::cleanup() { GameMode::cleanup(); }
void GMPlay::endBeeAttack() {}
void GMPlay::removeDelayShowDesperateBuyTimer() { _delayShowDesperateBuyTimer = -1; }

} // namespace pondaro
