/*
 * Runs the steps that bonus rounds share. announce attaches the scene listeners and shows the
 * headline, whose callback enters startRound; launchAndCountDrops then starts the launch timer and
 * the drop count. The world is taken from the global at construction and let go in cleanup, after
 * which headlineDone answers false.
 */
#include "game/gamemode/BonusRoundMode.h"

#include "game/definition/LevelDef.h"
#include "game/events/BallEvent.h"
#include "game/events/GameEvent.h"
#include "game/gamemode/LevelSceneHooks.h"
#include "game/managers/EffectManager.h"
#include "game/managers/GameScoreManager.h"
#include "game/objects/Ball.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/PinRack.h"
#include "platform/display/TextField.h"

namespace pondaro {

unsigned BonusRoundMode::rankOf(GameWorldLevel* world) {
    if (!world || !world->levelDef() || !world->scoreManager()) return 0;
    return world->levelDef()->getRankFromScore(static_cast<unsigned>(world->scoreManager()->levelScore()));
}

bool BonusRoundMode::anyDropping(platform::Event& event) {
    // The cast needs a BallEvent. Its ball is left out because it may still be in dropping mode
    // while its own end is being reported.
    Ball* leaving = static_cast<BallEvent&>(event).ball;
    for (Ball* b : LevelSceneHooks::get().balls())
        if (b != leaving && b->physicsMode() == Ball::PHYSICS_DROPPING) return true;
    return false;
}

BonusRoundMode::BonusRoundMode(int gameModeId) : GameMode(gameModeId), _gameWorld(GameGlobal::world) {}
BonusRoundMode::~BonusRoundMode() = default;

void BonusRoundMode::announce(const std::string& textId) {
    sceneListeners_.attach();
    announceBonus(_bonusTxt, textId, [this] { startRound(); });
}

bool BonusRoundMode::headlineDone() {
    headlineShown();
    return _gameWorld != nullptr;
}

void BonusRoundMode::launchAndCountDrops() {
    // Reset before listening, so drops from an earlier run are not counted. The count only rises
    // here; onBallEndDrop is left to each round.
    _numDroppingBalls = 0;
    bonusLaunchStep(_bonusTimer, GameGlobal::world != nullptr);
    sceneListeners_.listen(BallEvent::START_DROPPING, this, &BonusRoundMode::onBallStartDrop);
    sceneListeners_.listen(BallEvent::FINISHED_DROPPING, [this](platform::Event& e) { onBallEndDrop(e); });
}

void BonusRoundMode::onBallStartDrop(platform::Event&) { ++_numDroppingBalls; }

void BonusRoundMode::cleanup() {
    headlineShown();
    // The rack is cleared while the world pointer is still held; it becomes null further down.
    if (_gameWorld && _gameWorld->pinRack()) _gameWorld->pinRack()->disappearAll();
    stopBonusLaunch(_bonusTimer);
    GameMode::cleanup();
    stopListening();
    _gameWorld = nullptr;
    _bonusTxt.reset();
}

} // namespace pondaro
