/*
 * Runs the main part of a level: it tracks combos, decides when the level is over and fires shots
 * by itself during a bee attack. Scene events drive it, while update() advances only the base mode
 * and the bees. The end is decided when a turn or a drop finishes with no ball moving: out of
 * bubbles, the level is either won, offered more shots through the outro, or lost. A game over
 * then completes the mode if a star was earned, or else plays a fruit bonus inside this same mode.
 */
#include "game/gamemode/GMPlay.h"

#include <algorithm>

#include "game/components/GameUtil.h"
#include "game/components/vector/Vector2.h"
#include "game/events/BallEvent.h"
#include "game/events/GameEvent.h"
#include "game/gamemode/GMFire.h"
#include "game/gamemode/GMScreenShake.h"
#include "game/gamemode/LevelSceneHooks.h"
#include "game/managers/EffectManager.h"
#include "game/managers/GameScoreManager.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRack.h"
#include "game/objects/GameObject.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/LevelServices.h"
#include "game/world/PinRack.h"
#include "kit/TimerManager.h"
#include "platform/display/TextField.h"

namespace pondaro {

namespace {
void dispatchAim(double x, double y) {
    if (!GameGlobal::gameScene) return;
    GameEvent e(GameEvent::MOUSE_FOLLOWER_SET_POSITION, {{"x", x}, {"y", y}});
    GameGlobal::gameScene->bus().dispatchEvent(e);
}
// At least one ball and none moving; dropping only, or launched balls too.
bool settled(bool countLaunched) {
    auto balls = LevelSceneHooks::get().balls();
    if (balls.empty()) return false;
    for (Ball* b : balls) {
        int m = b->physicsMode();
        if (m == Ball::PHYSICS_DROPPING || (countLaunched && m == Ball::PHYSICS_LAUNCHING)) return false;
    }
    return true;
}
} // namespace

// Other code reaches the running mode through this global; the destructor clears it only if no
// newer instance has taken over.
GMPlay::GMPlay(GameWorldLevel* gameWorld) : GameMode(GM_PLAY), _gameWorld(gameWorld) { GameGlobal::GamePlay = this; }

GMPlay::~GMPlay() {
    stopListening();
    if (GameGlobal::GamePlay == this) GameGlobal::GamePlay = nullptr;
}

void GMPlay::begin() {
    GameMode::begin();
    if (sceneListeners_.attach()) {
        sceneListeners_.listen(GameEvent::GAME_OVER, this, &GMPlay::onGameOver);
        sceneListeners_.listen(GameEvent::LEVEL_WON, this, &GMPlay::onLevelWon);
        sceneListeners_.listen(GameEvent::LEVEL_LOST, this, &GMPlay::onLevelLost);
        sceneListeners_.listen(GameEvent::FRUIT_DROPPED_THIS_TURN, this, &GMPlay::onFruitDropped);
        sceneListeners_.listen(GameEvent::BUBBLES_POPPED_THIS_TURN, this, &GMPlay::onBubblesPoppedThisTurn);
        sceneListeners_.listen(BallEvent::FINISHED_DROPPING, this, &GMPlay::onBallEndDrop);
        sceneListeners_.listen(BallEvent::RACK_HIT_MISS, this, &GMPlay::onRackHitMiss);
        sceneListeners_.listen(BallEvent::BEES_ATTACKING, [this](platform::Event&) { onBeesAttacking(); });
    }
    _tickableList = std::make_unique<TickableList>();
    // GMFire registers itself in GameGlobal when constructed, so it can be found by the time
    // NEW_GAME goes out.
    _tickableList->addTickableTask(std::make_shared<GMFire>());
    _tickableList->addTickableTask(std::make_shared<GMScreenShake>());
    sendGameEvent(GameEvent::NEW_GAME);
    sendGameEvent(GameEvent::SHOW_GUIDE);
    sendGameEvent(GameEvent::GAME_MODE_CHANGED, GM_PLAY);
}

void GMPlay::update() {
    GameMode::update();
    if (_beesAttacking) beeAttackStep();
}

void GMPlay::cleanup() {
    GameMode::cleanup();
    stopListening();
    // Nothing of this mode may run once it has ended.
    stopBonusLaunch(_bonusTimer);
}

// Without a rack or a world the answer is no. A bonus round blocks it too, as its launches come
// from the bonus timer.
bool GMPlay::canFire() const {
    BallRack* rack = GameGlobal::ballRack;
    return rack && rack->canFire() && _gameWorld && _gameWorld->bubbleCounter() > 0 && !_gameWorld->isBonusRound();
}

bool GMPlay::hasStar() const {
    GameScoreManager* scorer = _gameWorld ? _gameWorld->scoreManager() : nullptr;
    return scorer && scorer->getStarLevel(static_cast<unsigned>(scorer->levelScore())) >= 1;
}

void GMPlay::birdsLeave() {
    if (_gameWorld && _gameWorld->pinRack()) _gameWorld->pinRack()->disappearAll();
}

void GMPlay::endGameNow() {
    if (_gameWorld) _gameWorld->setGameOver(true);
}

// At most one showing is pending: -1 means none, and the callback resets it first so that another
// can be booked later. The score is read when the delay ends, so points that arrive meanwhile are
// included.
void GMPlay::scheduleDesperateBuy() {
    if (_delayShowDesperateBuyTimer != -1 || !GameGlobal::gameTimer) return;
    _delayShowDesperateBuyTimer = GameGlobal::gameTimer->delayCallBack(
        [this] {
            _delayShowDesperateBuyTimer = -1;
            GameScoreManager* scorer = _gameWorld ? _gameWorld->scoreManager() : nullptr;
            LevelSceneHooks::get().showOutro(scorer ? scorer->levelScore() : 0, false,
                                             GameGlobal::GAME_LOST_REASON_OUT_OF_BUBBLE);
        },
        DELAY_TIME_SHOW_DESPERATE_BUY);
}

void GMPlay::removeDelayShowDesperateBuyTimer() {
    if (_delayShowDesperateBuyTimer == -1) return;
    if (GameGlobal::gameTimer) GameGlobal::gameTimer->removeCallBack(_delayShowDesperateBuyTimer);
    _delayShowDesperateBuyTimer = -1;
}

// Balls that were launched but are not yet dropping do not count as moving here. While something
// still falls the combo grows by one; once the balls are settled it returns to 0, and if no
// bubbles are left the level is closed or the delayed outro is booked. An empty ball list counts
// as not settled.
void GMPlay::onFruitDropped(platform::Event&) {
    if (settled(false)) {
        _numConsecutiveFruitDrops = 0;
        if (_gameWorld && _gameWorld->bubbleCounter() <= 0 && !_gameWorld->gameOver()) {
            if (_gameWorld->levelWon())
                endGameNow();
            else {
                birdsLeave();
                scheduleDesperateBuy();
            }
        }
    } else {
        ++_numConsecutiveFruitDrops;
    }
    sendGameEvent(GameEvent::FRUIT_DROP_COMBO_CHANGE, _numConsecutiveFruitDrops);
    sendGameEvent(GameEvent::TURN_COMPLETE);
}

void GMPlay::onBubblesPoppedThisTurn(platform::Event& e) {
    const auto& v = static_cast<GameEvent&>(e).value();
    // A number counts as a pop unless it is 0, and another kind of value unless it is null: 4
    // extends the combo, 0 resets it.
    bool popped = v.is_number() ? v.get<double>() != 0 : !v.is_null();
    _numConsecutiveSuccessfulPoppedTurns = popped ? _numConsecutiveSuccessfulPoppedTurns + 1 : 0;
    sendGameEvent(GameEvent::BUBBLE_POPPED_COMBO_CHANGE, _numConsecutiveSuccessfulPoppedTurns);
}

// A miss breaks both combos and completes the turn at once, even if other balls are still on their
// way. The end of the level is considered only after that.
void GMPlay::onRackHitMiss(platform::Event&) {
    _numConsecutiveFruitDrops = 0;
    _numConsecutiveSuccessfulPoppedTurns = 0;
    sendGameEvent(GameEvent::FRUIT_DROP_COMBO_CHANGE, 0);
    sendGameEvent(GameEvent::BUBBLE_POPPED_COMBO_CHANGE, 0);
    sendGameEvent(GameEvent::TURN_COMPLETE);
    // A moving ball may still change the result, so the decision is left to a later event.
    for (Ball* b : LevelSceneHooks::get().balls())
        if (b->physicsMode() == Ball::PHYSICS_LAUNCHING || b->physicsMode() == Ball::PHYSICS_DROPPING) return;
    // More shots, or a game already over, leave nothing to decide.
    if (!_gameWorld || _gameWorld->bubbleCounter() > 0 || _gameWorld->gameOver()) return;
    if (_gameWorld->levelWon()) {
        endGameNow();
        return;
    }
    birdsLeave();
    if (BallRack* rack = GameGlobal::ballRack) {
        // A bomb that goes off at the end of this turn decides instead.
        for (Ball* b : rack->rackedBallList())
            if (b && b->name() == Ball::TYPE_RACK_BOMB && b->_numLives == 1) return;
    }
    scheduleDesperateBuy();
}

// Decides the level once the last moving ball has finished. Out of bubbles, having no star loses
// the level, a star with the level won ends it, and a star without a win shows the outro. A win
// with bubbles left passes straight on to the last check.
void GMPlay::onBallEndDrop(platform::Event& event) {
    // The ball that sends the event is leaving the dropping mode: it no longer counts as moving.
    Ball* leaving = static_cast<BallEvent&>(event).ball;
    bool isSettled = true;
    auto balls = LevelSceneHooks::get().balls();
    for (Ball* b : balls) {
        if (b == leaving) continue;
        int m = b->physicsMode();
        if (m == Ball::PHYSICS_LAUNCHING || m == Ball::PHYSICS_DROPPING) {
            isSettled = false;
            // A ball above y 0 is switched to dropping; the end of that drop brings control back
            // here. Only the first moving ball is looked at, since one is enough to wait.
            if (b->y() < 0) b->setPhysicsMode(Ball::PHYSICS_DROPPING);
            break;
        }
    }
    if (balls.empty() || !isSettled || !_gameWorld) return;
    auto& hooks = LevelSceneHooks::get();
    hooks.setOutroShow(false);
    GameScoreManager* scorer = _gameWorld->scoreManager();
    int points = scorer ? scorer->levelScore() : 0;
    if (_gameWorld->bubbleCounter() <= 0) {
        Ball* launcher = hooks.launcherBall();
        // The launcher still holds an active ball, so the level is not judged yet.
        if (launcher && launcher->physicsMode() != Ball::PHYSICS_INACTIVE) return;
        if (!hasStar()) {
            _gameWorld->setLevelWon(false);
            if (GameGlobal::effectManager) GameGlobal::effectManager->setLevelComplete(false);
            birdsLeave();
            BallRack* rack = GameGlobal::ballRack;
            // The reason depends on the rack: 8 holes or more report a low rank, while 7 or no
            // rack at all report that the bubbles ran out.
            int reason = rack && rack->numHoles() >= 8 ? GameGlobal::GAME_LOST_REASON_LOW_RANK
                                                       : GameGlobal::GAME_LOST_REASON_OUT_OF_BUBBLE;
            hooks.showOutro(points, false, reason);
        } else if (_gameWorld->levelWon()) {
            // The bonus played inside this mode ends here; setting game over again would restart
            // the game over handling.
            if (_gameWorld->isBonusRound()) {
                complete();
                return;
            }
            endGameNow();
        } else {
            birdsLeave();
            hooks.showOutro(points, false, GameGlobal::GAME_LOST_REASON_OUT_OF_BUBBLE);
        }
    }
    // The end waits for queued ball effects, so the win is not cut short while they still run.
    if (_gameWorld->levelWon() && GameGlobal::effectManager &&
        GameGlobal::effectManager->getNumQueuedBallEffects() == 0 && !_gameWorld->isBonusRound())
        _gameWorld->setGameOver(true, 0.5);
}

void GMPlay::onLevelWon(platform::Event&) {
    sendGameEvent(GameEvent::HIDE_GUIDE);
    if (!_gameWorld) return;
    _gameWorld->setLevelWon(true);
    _gameWorld->setBubblesLeft();
}

void GMPlay::onLevelLost(platform::Event&) {
    sendGameEvent(GameEvent::HIDE_GUIDE);
    if (!_gameWorld) return;
    _gameWorld->setLevelLost(true);
    _gameWorld->setBubblesLeft();
    birdsLeave();
}

// The star is read before the fire is ended, because endOnFire() may set off further handlers.
// With a star this mode is done; without one it stays active and runs the fruit bonus itself.
void GMPlay::onGameOver(platform::Event&) {
    bool star = hasStar();
    endOnFire();
    if (star) {
        complete();
        return;
    }
    GameWorldLevel::SCALE_DELTA = 36;
    GameWorldLevel::MIGRATE_DELTA = 108;
    if (!_gameWorld) return;
    // Set before the headline, so that canFire() refuses shots and GMFire turns down fire requests
    // from here on.
    _gameWorld->setIsBonusRound(true);
    if (BallRack* rack = GameGlobal::ballRack) rack->setSlidePosition(0);
    announceBonus(_bonusTxt, "$bonusFruits", [this] { startFruitBonus(); });
}

// Runs when the headline has been shown. The queue is filled before the first launch step, which
// draws on it.
void GMPlay::startFruitBonus() {
    headlineShown();
    if (!_gameWorld) return;
    queueFruitBonus(*_gameWorld, _launcherQueueTable);
    LevelSceneHooks::get().checkBubbleScore();
    bonusLaunchStep(_bonusTimer, GameGlobal::world != nullptr);
}

// Starts an attack of up to three automatic shots: 5 bubbles give 3, 2 give 2, and 0 ends the
// attack straight away. A second event during an attack is ignored, so the count is not refilled.
void GMPlay::onBeesAttacking() {
    if (_beesAttacking) return;
    _beesAttacking = true;
    // Half a step is credited, so the first twitch comes after about 1/30 s instead of 1/15 s.
    _beesAttackingTimer = 1.0 / 30;
    _beesAttackingLaunchCount = std::min(_gameWorld ? _gameWorld->bubbleCounter() : 0, 3);
    if (_beesAttackingLaunchCount <= 0) {
        endBeeAttack();
        return;
    }
    sendGameEvent(GameEvent::MOUSE_FOLLOWER_STATE, false);
    dispatchAim(-123, -65);
}

// Moves the aim 15 times a second and fires after enough twitches: with the fallback of 10 that is
// about 0.67 s per shot.
void GMPlay::beeAttackStep() {
    _beesAttackingTimer += GameGlobal::deltaTime;
    if (_beesAttackingTimer < 1.0 / 15) return;
    // Subtracting the step keeps the time left over for the next one.
    _beesAttackingTimer -= 1.0 / 15;
    // The random value is centred on 0: 0.7 aims at x 100, 0.3 at x -100.
    dispatchAim((GameUtil::getSeededRandom() - 0.5) * 500, -50);
    ++_beesLauncherTwitchCount;
    int n = LevelServices::get().getInt("gameSetting", "beeSwarmMonkeyTwitchesPerLaunch", 10);
    // launchBall() is reached only when the other tests pass. If the shot is refused, the twitch
    // count stays high and the next step tries again.
    if (_beesLauncherTwitchCount < n || !canFire() || !LevelSceneHooks::get().launchBall(true)) return;
    _beesLauncherTwitchCount = 0;
    // The shared counter is written before the local one falls: from 3, the shots store 4, 3 and
    // 2, while the local count goes to 2, 1 and 0.
    if (_beesAttackingLaunchCount > 0) GameGlobal::beesAttackingLaunchCount = _beesAttackingLaunchCount + 1;
    --_beesAttackingLaunchCount;
    if (_beesAttackingLaunchCount <= 0) {
        // The flag drops before the event is sent, so a listener that starts a new attack is not
        // turned away.
        _beesAttacking = false;
        BallEvent e(BallEvent::BEE_ATTACK_OVER, nullptr);
        if (GameGlobal::gameScene) GameGlobal::gameScene->bus().dispatchEvent(e);
    }
}

// Ends an attack that has nothing to launch: the shared and local counters are reset first, then
// listeners get the same closing event as after the last shot.
void GMPlay::endBeeAttack() {
    _beesAttackingLaunchCount = 0;
    GameGlobal::beesAttackingLaunchCount = 0;
    GameGlobal::beesAttacking = false;
    _beesAttacking = false;
    BallEvent e(BallEvent::BEE_ATTACK_OVER, nullptr);
    if (GameGlobal::gameScene) GameGlobal::gameScene->bus().dispatchEvent(e);
}

} // namespace pondaro
