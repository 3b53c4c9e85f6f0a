/*
 * Turns the shots left after play into a launch of fruit and decides whether a low score loses the
 * level. begin() ends the fire and hides the guide, then completes at once if no bubbles remain,
 * or else shows a headline. Once that has been shown, startRound() queues the fruit and starts
 * counting drops, and onBallEndDrop() closes the round.
 */
#include "game/gamemode/GMBonus.h"

#include <algorithm>

#include "game/events/GameEvent.h"
#include "game/gamemode/LevelSceneHooks.h"
#include "game/managers/GameScoreManager.h"
#include "game/objects/BallRack.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/LevelServices.h"

namespace pondaro {

GMBonus::GMBonus() : BonusRoundMode(GM_BONUS) {}

void GMBonus::begin() {
    GameMode::begin();
    sendGameEvent(GameEvent::HIDE_GUIDE);
    if (BallRack* rack = GameGlobal::ballRack) rack->setSlidePosition(0);
    GameWorldLevel::SCALE_DELTA = 36;
    GameWorldLevel::MIGRATE_DELTA = 108;
    endOnFire();
    LevelSceneHooks::get().checkBubbleScore();
    if (!_gameWorld || _gameWorld->bubbleCounter() <= 0) {
        complete();
        return;
    }
    announce("$bonusFruits");
}

void GMBonus::startRound() {
    if (!headlineDone()) return;
    _gameWorld->setIsBonusRound(true);
    queueFruitBonus(*_gameWorld, _launcherQueueTable);
    launchAndCountDrops();
    sendGameEvent(GameEvent::GAME_MODE_CHANGED, GM_BONUS);
}

void GMBonus::onBallEndDrop(platform::Event& event) {
    --_numDroppingBalls;
    // An empty ball list overrides a count that is still above zero.
    if (_numDroppingBalls > 0 && !LevelSceneHooks::get().balls().empty()) return;
    if (anyDropping(event)) return;
    if (rankOf(_gameWorld) < 1) sendGameEvent(GameEvent::LEVEL_LOST, GameWorldLevel::GAME_LOSS_LOW_SCORE);
    if (_gameWorld) _gameWorld->setIsBonusRound(false);
    complete();
}

} // namespace pondaro
