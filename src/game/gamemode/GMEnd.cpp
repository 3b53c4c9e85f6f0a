/*
 * Opens the level's outro and keeps it supplied with the current score. begin() asks for it
 * directly and again on each score event, until onComplete() drops that listener and signals the
 * shutdown; cleanup() drops the scene listeners too. fountainLauncher() runs on its own chain of
 * timeouts, which stops when the scene launches no further ball.
 */
#include "game/gamemode/GMEnd.h"

#include "game/events/GameEvent.h"
#include "game/events/ScoreEvent.h"
#include "game/gamemode/LevelSceneHooks.h"
#include "game/managers/GameScoreManager.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "platform/MainLoop.h"

namespace pondaro {

GMEnd::GMEnd(GameWorldLevel* gameWorld) : GameMode(GM_END), _gameWorld(gameWorld) {}
GMEnd::~GMEnd() = default;

void GMEnd::begin() {
    GameMode::begin();
    sendGameEvent(GameEvent::GAME_MODE_CHANGED, GM_END);
    // The score is read at call time, so a later event passes the new total.
    auto points = [this] {
        return _gameWorld && _gameWorld->scoreManager() ? _gameWorld->scoreManager()->levelScore() : 0;
    };
    // The scene shows the outro once; asking again on every score is harmless.
    if (sceneListeners_.attach())
        scoreToken_ = sceneListeners_.listen(ScoreEvent::SCORE, [points](platform::Event&) {
            LevelSceneHooks::get().showOutro(points(), true, GameGlobal::GAME_LOST_REASON_OUT_OF_BUBBLE);
        });
    LevelSceneHooks::get().showOutro(points(), true, GameGlobal::GAME_LOST_REASON_OUT_OF_BUBBLE);
    if (_gameWorld) _gameWorld->setRoundTime();
    LevelSceneHooks::get().hideMonkeyLauncher();
}

void GMEnd::fountainLauncher() {
    if (!LevelSceneHooks::get().launchFountainBall()) return;
    // The watch makes a pending timeout do nothing once this mode is destroyed.
    platform::MainLoop::instance().setTimeout(20, [this, alive = alive_.watch()] {
        if (alive) fountainLauncher();
    });
}

void GMEnd::onComplete() {
    sceneListeners_.remove(scoreToken_);
    sendGameEvent(GameEvent::GAME_SHUT_DOWN);
}

void GMEnd::update() { GameMode::update(); }

void GMEnd::cleanup() {
    stopListening();
    GameMode::cleanup();
}

} // namespace pondaro
