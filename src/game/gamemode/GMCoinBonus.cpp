/*
 * Pays out coins when the level's rank is 3 or more and beats the rank of the stored best score,
 * then runs a launch round. begin() either completes at once or announces the bonus; startRound()
 * pays before it launches, and onBallEndDrop() completes the mode when the drops are over.
 */
#include "game/gamemode/GMCoinBonus.h"

#include <algorithm>

#include "game/definition/LevelDef.h"
#include "game/events/GameEvent.h"
#include "game/gamemode/LevelSceneHooks.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/LevelServices.h"

namespace pondaro {

GMCoinBonus::GMCoinBonus() : BonusRoundMode(GM_COIN_BONUS) {}

void GMCoinBonus::begin() {
    GameMode::begin();
    sendGameEvent(GameEvent::HIDE_GUIDE);
    unsigned rank = rankOf(_gameWorld);
    unsigned best = 0;
    if (_gameWorld && _gameWorld->levelDef())
        best = _gameWorld->levelDef()->getRankFromScore(LevelServices::get().selectedLevelBestScore());
    // Both ranks become signed first: unsigned 1 - 3 would wrap to a huge gain instead of giving
    // 0.
    int gained = std::max(0, static_cast<int>(rank) - static_cast<int>(best));
    if (gained <= 0 || rank < 3) {
        complete();
        return;
    }
    announce("$3starsBonus");
}

void GMCoinBonus::startRound() {
    if (!headlineDone()) return;
    _gameWorld->setIsBonusRound(true);
    LevelSceneHooks::get().addCoins(LevelServices::get().getInt("gameSetting", "num3StarBonusCoins", 20));
    launchAndCountDrops();
}

void GMCoinBonus::onBallEndDrop(platform::Event& event) {
    --_numDroppingBalls;
    if (_numDroppingBalls >= 1 || anyDropping(event)) return;
    if (_gameWorld) _gameWorld->setIsBonusRound(false);
    complete();
}

} // namespace pondaro
