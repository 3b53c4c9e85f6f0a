// The modes after play: the bonus round, the three-star coin bonus and the end mode.
#include <algorithm>

#include "game/definition/LevelDef.h"
#include "game/events/BallEvent.h"
#include "game/events/GameEvent.h"
#include "game/events/ScoreEvent.h"
#include "game/gamemode/GMBonus.h"
#include "game/gamemode/GMCoinBonus.h"
#include "game/gamemode/GMEnd.h"
#include "game/gamemode/LevelSceneHooks.h"
#include "game/managers/EffectManager.h"
#include "game/managers/GameScoreManager.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRack.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/LevelServices.h"
#include "game/world/PinRack.h"
#include "platform/MainLoop.h"
#include "platform/display/TextField.h"
#include "game/ports/LevelStage.h"

namespace pondaro {

namespace {
// A missing world, level definition or score manager counts as rank 0. GMBonus then treats the
// level as lost, and GMCoinBonus completes without paying.
unsigned rankOf(GameWorldLevel* world) {
    if (!world || !world->levelDef() || !world->scoreManager()) return 0;
    return world->levelDef()->getRankFromScore(static_cast<unsigned>(world->scoreManager()->levelScore()));
}
// Whether a ball other than the one whose drop just ended is still falling.
bool anyDropping(platform::Event& event) {
    // The ball that sends the event may still report the dropping mode, so counting it would keep
    // the round open after the last drop.
    Ball* leaving = static_cast<BallEvent&>(event).ball;
    for (Ball* b : LevelSceneHooks::get().balls())
        if (b != leaving && b->physicsMode() == Ball::PHYSICS_DROPPING) return true;
    return false;
}
void showHeadline(const std::shared_ptr<platform::TextField>& text) {
    if (GameGlobal::effectManager) GameGlobal::effectManager->showTxt(text, true);
}
// The two bonus rounds listen on the scene alike; they let go only of a scene that is still the level's.
void removeBonusListeners(platform::EventDispatcher*& target, platform::ListenerToken& txtShowed,
                          std::vector<platform::ListenerToken>& drops) {
    // The stored bus is compared before it is used: after a scene change the pointer may refer to
    // a bus that no longer exists. In that case the tokens are just forgotten.
    if (target && target == GameGlobal::levelBus()) {
        if (txtShowed) target->removeEventListener(txtShowed);
        for (const auto& t : drops) target->removeEventListener(t);
    }
    txtShowed = {};
    drops.clear();
    target = nullptr;
}
} // namespace

// The rounds after play.

BonusRoundMode::BonusRoundMode(int gameModeId) : GameMode(gameModeId), _gameWorld(GameGlobal::world) {}
// The listeners capture this, so they must be gone before the object is.
BonusRoundMode::~BonusRoundMode() { removeListeners(); }

// Shows the headline and hands control to the event: TXT_SHOWED calls the derived startRound(),
// which begins with headlineDone().
void BonusRoundMode::announce(const std::string& textId) {
    showHeadline(bonusHeadline(_bonusTxt, textId));
    listenTarget_ = GameGlobal::levelBus();
    if (listenTarget_)
        txtShowedToken_ = listenTarget_->addEventListener(GameEvent::TXT_SHOWED, [this](platform::Event&) { startRound(); });
}

// Drops the listener first, so a later headline cannot start the round a second time. The result
// tells whether there is still a world to play in; callers stop on false before they use
// _gameWorld.
bool BonusRoundMode::headlineDone() {
    if (listenTarget_ && txtShowedToken_) listenTarget_->removeEventListener(txtShowedToken_);
    txtShowedToken_ = {};
    return _gameWorld != nullptr;
}

// Starts the launch chain and then counts balls in flight: a start event adds one, a finish event
// takes one away and lets the derived mode decide whether the round is over.
void BonusRoundMode::launchAndCountDrops() {
    _numDroppingBalls = 0;
    bonusLaunchStep(_bonusTimer, GameGlobal::world != nullptr);
    if (listenTarget_) {
        dropTokens_.push_back(listenTarget_->addEventListener(BallEvent::START_DROPPING, [this](platform::Event& e) { onBallStartDrop(e); }));
        dropTokens_.push_back(listenTarget_->addEventListener(BallEvent::FINISHED_DROPPING, [this](platform::Event& e) { onBallEndDrop(e); }));
    }
}

void BonusRoundMode::onBallStartDrop(platform::Event&) { ++_numDroppingBalls; }

void BonusRoundMode::removeListeners() { removeBonusListeners(listenTarget_, txtShowedToken_, dropTokens_); }

// The pins and the launch timer are dealt with while the world pointer is still set.
// removeListeners() clears its target, so the second call from the destructor finds nothing to do.
void BonusRoundMode::cleanup() {
    if (listenTarget_ && txtShowedToken_ && listenTarget_ == GameGlobal::levelBus())
        listenTarget_->removeEventListener(txtShowedToken_);
    txtShowedToken_ = {};
    if (_gameWorld && _gameWorld->pinRack()) _gameWorld->pinRack()->disappearAll();
    stopBonusLaunch(_bonusTimer);
    GameMode::cleanup();
    removeListeners();
    _gameWorld = nullptr;
    _bonusTxt.reset();
}

// Bonus round.

GMBonus::GMBonus() : BonusRoundMode(GM_BONUS) {}

void GMBonus::begin() {
    GameMode::begin();
    sendGameEvent(GameEvent::HIDE_GUIDE);
    if (BallRack* rack = GameGlobal::ballRack) rack->setSlidePosition(0);
    GameWorldLevel::SCALE_DELTA = 36;
    GameWorldLevel::MIGRATE_DELTA = 108;
    // 2 is GMFire::ON_FIRE_STATE_ACTIVE. Fire and smoke are closed here so that neither carries
    // over into the bonus launches.
    if (GameGlobal::onFireState == 2) sendGameEvent(GameEvent::ON_FIRE_ENDED);
    if (GameGlobal::smokeStarted) sendGameEvent(GameEvent::ON_SMOKING_ENDED);
    LevelSceneHooks::get().checkBubbleScore();
    // With no bubbles left there is nothing to launch, so the mode ends without a headline.
    if (!_gameWorld || _gameWorld->bubbleCounter() <= 0) {
        complete();
        return;
    }
    announce("$bonusFruits");
}

void GMBonus::startRound() {
    if (!headlineDone()) return;
    _gameWorld->setIsBonusRound(true);
    // Pops earn a separate bonus value, 20 unless the setting gives another.
    if (GameScoreManager* scorer = _gameWorld->scoreManager())
        scorer->setBubblePopScore(LevelServices::get().getInt("gameSetting", "popScoreInBonusMode", 20));
    // At least one shot is queued, even if the counter has reached 0 while the headline was
    // showing. The counter is set before the table is built because the table takes its size from
    // it.
    _gameWorld->setBubbleCounter(std::max(_gameWorld->bubbleCounter(), 1));
    _launcherQueueTable = bonusLaunchTable(_gameWorld->bubbleCounter());
    LevelSceneHooks::get().setBallQueue(_launcherQueueTable);
    launchAndCountDrops();
    sendGameEvent(GameEvent::GAME_MODE_CHANGED, GM_BONUS);
}

void GMBonus::onBallEndDrop(platform::Event& event) {
    --_numDroppingBalls;
    // The round waits while drops are counted and balls exist: 3 falling balls leave 2 after the
    // first finish. If the list is empty, the count is not trusted and the round may close.
    // anyDropping() then checks the balls themselves, which covers a count that has run low.
    if (_numDroppingBalls > 0 && !LevelSceneHooks::get().balls().empty()) return;
    if (anyDropping(event)) return;
    // Rank 0 means that even the bonus points did not reach the first rank. The loss is sent
    // before complete(), while this mode is still the running one.
    if (rankOf(_gameWorld) < 1) sendGameEvent(GameEvent::LEVEL_LOST, GameWorldLevel::GAME_LOSS_LOW_SCORE);
    if (_gameWorld) _gameWorld->setIsBonusRound(false);
    complete();
}

// Three-star coin bonus.

GMCoinBonus::GMCoinBonus() : BonusRoundMode(GM_COIN_BONUS) {}

void GMCoinBonus::begin() {
    GameMode::begin();
    sendGameEvent(GameEvent::HIDE_GUIDE);
    unsigned rank = rankOf(_gameWorld);
    unsigned best = 0;
    if (_gameWorld && _gameWorld->levelDef())
        best = _gameWorld->levelDef()->getRankFromScore(LevelServices::get().selectedLevelBestScore());
    // The gain is worked out in signed numbers, since a rank below the best one would wrap around
    // as unsigned.
    int gained = std::max(0, static_cast<int>(rank) - static_cast<int>(best));
    // Rank 3 over a best of 2 gains 1 and pays. Rank 3 over a best of 3 gains 0, and rank 2 over 0
    // is too low, so both complete at once.
    if (gained <= 0 || rank < 3) {
        complete();
        return;
    }
    announce("$3starsBonus");
}

void GMCoinBonus::startRound() {
    if (!headlineDone()) return;
    _gameWorld->setIsBonusRound(true);
    // The coins are credited before the launch, so the amount does not depend on what the balls
    // hit.
    LevelSceneHooks::get().addCoins(LevelServices::get().getInt("gameSetting", "num3StarBonusCoins", 20));
    launchAndCountDrops();
}

void GMCoinBonus::onBallEndDrop(platform::Event& event) {
    --_numDroppingBalls;
    // Both checks must agree: the count has to be below 1 and no other ball may be falling.
    if (_numDroppingBalls >= 1 || anyDropping(event)) return;
    if (_gameWorld) _gameWorld->setIsBonusRound(false);
    complete();
}

// End mode.

GMEnd::GMEnd(GameWorldLevel* gameWorld) : GameMode(GM_END), _gameWorld(gameWorld) {}
// The score listener reaches this object through the captured points function, so it is removed
// here if cleanup() has not done so. The bus is compared first, as it may belong to an earlier
// scene.
GMEnd::~GMEnd() {
    if (listenTarget_ && scoreToken_ && listenTarget_ == GameGlobal::levelBus()) listenTarget_->removeEventListener(scoreToken_);
}

void GMEnd::begin() {
    GameMode::begin();
    sendGameEvent(GameEvent::GAME_MODE_CHANGED, GM_END);
    // Reads the score when called, so each score event passes the total of that moment; without a
    // world or scorer it gives 0.
    auto points = [this] {
        return _gameWorld && _gameWorld->scoreManager() ? _gameWorld->scoreManager()->levelScore() : 0;
    };
    listenTarget_ = GameGlobal::levelBus();
    // The scene shows the outro once; asking again on every score is harmless.
    if (listenTarget_)
        scoreToken_ = listenTarget_->addEventListener(ScoreEvent::SCORE, [points](platform::Event&) {
            LevelSceneHooks::get().showOutro(points(), true, GameGlobal::GAME_LOST_REASON_OUT_OF_BUBBLE);
        });
    LevelSceneHooks::get().showOutro(points(), true, GameGlobal::GAME_LOST_REASON_OUT_OF_BUBBLE);
    if (_gameWorld) _gameWorld->setRoundTime();
    LevelSceneHooks::get().hideMonkeyLauncher();
}

// Launches one ball and books the next call. The chain ends when the scene refuses a ball, or when
// the liveness watch shows that this mode is gone.
void GMEnd::fountainLauncher() {
    if (!LevelSceneHooks::get().launchFountainBall()) return;
    platform::MainLoop::instance().setTimeout(20, [this, alive = alive_.watch()] {
        if (alive) fountainLauncher();
    });
}

void GMEnd::onComplete() {
    if (listenTarget_ && scoreToken_ && listenTarget_ == GameGlobal::levelBus()) listenTarget_->removeEventListener(scoreToken_);
    // An empty token makes the later checks in cleanup() and the destructor skip the removal.
    scoreToken_ = {};
    sendGameEvent(GameEvent::GAME_SHUT_DOWN);
}

void GMEnd::update() { GameMode::update(); }

void GMEnd::cleanup() {
    if (listenTarget_ && scoreToken_ && listenTarget_ == GameGlobal::levelBus()) listenTarget_->removeEventListener(scoreToken_);
    scoreToken_ = {};
    listenTarget_ = nullptr;
    GameMode::cleanup();
}

} // namespace pondaro
