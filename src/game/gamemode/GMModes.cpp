// The least bodies of the later modes, so that a level can queue them; their rules belong to
// the level-flow work.
#include "game/gamemode/GMBonus.h"
#include "game/gamemode/GMCoinBonus.h"
#include "game/gamemode/GMEnd.h"
#include "game/world/GameGlobal.h"

namespace pondaro {

GMBonus::GMBonus() : GameMode(GM_BONUS), _gameWorld(GameGlobal::world) {}
GMBonus::~GMBonus() = default;
void GMBonus::begin() { GameMode::begin(); }
void GMBonus::update() { GameMode::update(); }
void GMBonus::cleanup() { GameMode::cleanup(); }

GMCoinBonus::GMCoinBonus() : GameMode(GM_COIN_BONUS), _gameWorld(GameGlobal::world) {}
GMCoinBonus::~GMCoinBonus() = default;
void GMCoinBonus::begin() { GameMode::begin(); }
void GMCoinBonus::update() { GameMode::update(); }
void GMCoinBonus::cleanup() { GameMode::cleanup(); }

GMEnd::GMEnd(GameWorldLevel* gameWorld) : GameMode(GM_END), _gameWorld(gameWorld) {}
GMEnd::~GMEnd() = default;
void GMEnd::begin() { GameMode::begin(); }
void GMEnd::update() { GameMode::update(); }
void GMEnd::cleanup() { GameMode::cleanup(); }

} // namespace pondaro
