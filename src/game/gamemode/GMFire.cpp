/*
 * Counts turns in a row that drop fruit, and turns the second into smoke and the third into a
 * timed supply of fire shots. Control runs through scene events: setNumConsecutiveDrops() sends
 * requests, and the handlers for those events change GameGlobal::onFireState, which update() and
 * the other handlers read. Fire ends when the time runs out, when the last fire shot is launched
 * or when the level is decided; these paths meet in onFireEnded(), which clears the sign, the
 * music and the flames. update() also draws the trail behind the current fire ball.
 */
#include "game/gamemode/GMFire.h"

#include <cmath>

#include "game/events/BallEvent.h"
#include "game/events/GameEvent.h"
#include "game/factory/BallFactory.h"
#include "game/gamemode/LevelSceneHooks.h"
#include "game/managers/FTUEManager.h"
#include "game/objects/Ball.h"
#include "game/ports/FireSign.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/LevelServices.h"
#include "kit/GameTweenManager.h"
#include "kit/TimerManager.h"
#include "objects/RegionObject.h"
#include "pellix/display/Animation.h"
#include "pellix/resource/AnimationResource.h"
#include "platform/display/Sprite.h"

namespace pondaro {

namespace {
// Both events lead to handlers that set the state to inactive. Smoke has its own flag and its own
// end event, so it is closed separately if it is still marked as started.
void endFireEvents() {
    sendGameEvent(GameEvent::ON_FIRE_ENDED);
    if (GameGlobal::smokeStarted) sendGameEvent(GameEvent::ON_SMOKING_ENDED);
}
constexpr double FLAME_Y = 960;
} // namespace

GMFire::GMFire() {
    GameGlobal::onFireState = ON_FIRE_STATE_INACTIVE;
    _onFireDuration = ON_FIRE_DEFAULT_DURATION;
    GameGlobal::gameModeFire = this;
}

// The global is cleared only if it still points here, so a newer instance that has registered
// itself keeps its place.
GMFire::~GMFire() {
    if (GameGlobal::gameModeFire == this) GameGlobal::gameModeFire = nullptr;
}

void GMFire::begin() {
    _fireBallsRemaining = 0;
    GameGlobal::onFireState = ON_FIRE_STATE_INACTIVE;
    // Without a scene to attach to, the mode stays inactive and hears no events.
    if (!sceneListeners_.attach()) return;
    sceneListeners_.listen(BallEvent::LAUNCHED, this, &GMFire::onBallLaunched);
    sceneListeners_.listen(BallEvent::RACK_HIT_MISS, this, &GMFire::onRackHitMiss);
    sceneListeners_.listen(GameEvent::GAME_OVER, this, &GMFire::onGameOver);
    sceneListeners_.listen(GameEvent::FRUIT_DROPPED_THIS_TURN, this, &GMFire::onFruitDropped);
    sceneListeners_.listen(GameEvent::ON_FIRE_START_REQUESTED, this, &GMFire::onFireStartRequested);
    sceneListeners_.listen(GameEvent::ON_FIRE_ENDED, this, &GMFire::onFireEnded);
    sceneListeners_.listen(GameEvent::ON_SMOKING_STARTED, this, &GMFire::onSmokingStarted);
    sceneListeners_.listen(GameEvent::ON_SMOKING_ENDED, this, &GMFire::onSmokingEnded);
    sceneListeners_.listen(GameEvent::ON_FIRE_CYCLE_STATE, this, &GMFire::onFireCycleState);
    // The won, lost and game over events share one handler. It acts only while the state is
    // active, so whichever arrives first ends the fire.
    sceneListeners_.listen(GameEvent::LEVEL_WON, this, &GMFire::onGameOver);
    sceneListeners_.listen(GameEvent::LEVEL_LOST, this, &GMFire::onGameOver);
    sceneListeners_.listen("ballHitRack", this, &GMFire::onBallHitRack);
}

void GMFire::cleanup() {
    stopListening();
    if (_bumpFireTimer != -1 && GameGlobal::gameTimer) GameGlobal::gameTimer->removeCallBack(_bumpFireTimer);
    _bumpFireTimer = -1;
}

// Stores the streak and triggers what belongs to it. Fruit drops on three turns in a row pass 1, 2
// and 3: 1 ends old smoke, 2 starts smoke if bubbles are left, and 3 requests fire and is stored
// as 0. During a lightning blast the call is ignored and the streak stays as it was.
void GMFire::setNumConsecutiveDrops(int value) {
    if (GameGlobal::lightningBlasting) return;
    if (value == 0 || value == 1) {
        if (GameGlobal::smokeStarted) sendGameEvent(GameEvent::ON_SMOKING_ENDED);
        _fireBall = nullptr;
    } else if (value == CONSECUTIVE_DROPS_TO_SMOKE) {
        GameWorldLevel* world = GameGlobal::world;
        if (world && world->bubbleCounter() != 0) sendGameEvent(GameEvent::ON_SMOKING_STARTED);
    } else if (value == CONSECUTIVE_DROPS_TO_FIRE) {
        if (GameGlobal::ftue) GameGlobal::ftue->showFTUEByTrigger(FTUEManager::TRIGGER_TYPE_ON_FIRE);
        sendGameEvent(GameEvent::ON_FIRE_START_REQUESTED);
        // The next streak starts from nothing, even if onFireStartRequested() turns the request
        // down in a bonus round.
        value = 0;
    }
    _numConsecutiveDrops = value;
}

void GMFire::setFireBall(Ball* ball) {
    _fireBall = ball;
    if (!ball) return;
    // The pointer does not own the ball, so its generation is kept as well; the trail stops as
    // soon as the two differ.
    fireBallGeneration_ = ball->generation();
    _fireBallPrevX = ball->x();
    _fireBallPrevY = ball->y();
}

void GMFire::onFruitDropped(platform::Event& e) {
    if (GameGlobal::lightningBlasting || GameGlobal::onFireState == ON_FIRE_STATE_ACTIVE) return;
    const auto& v = static_cast<GameEvent&>(e).value();
    double count = v.is_number() ? v.get<double>() : 0;
    // A turn without fruit breaks the streak. Fruit dropped by a fire shot neither breaks nor
    // extends it, so fire cannot feed itself.
    if (count == 0)
        setNumConsecutiveDrops(0);
    else if (!_launchedFireBall)
        setNumConsecutiveDrops(_numConsecutiveDrops + 1);
}

void GMFire::onRackHitMiss(platform::Event&) { setNumConsecutiveDrops(0); }

void GMFire::onSmokingStarted(platform::Event&) { GameGlobal::onFireState = ON_FIRE_STATE_SMOKING; }
void GMFire::onSmokingEnded(platform::Event&) { GameGlobal::onFireState = ON_FIRE_STATE_INACTIVE; }

void GMFire::onFireStartRequested(platform::Event&) {
    GameWorldLevel* world = GameGlobal::world;
    if (world && world->isBonusRound()) return;
    sendGameEvent(GameEvent::ON_FIRE_STARTED);
    GameGlobal::onFireState = ON_FIRE_STATE_ACTIVE;
    // The negative start holds the countdown for 0.95 s. update() clamps it to 0 meanwhile and
    // gets 30, equal to the stored seconds, so the sign is left alone; just past 0, 29.98 is cut
    // to 29 and shown.
    _onFireTimePassed = -0.95;
    _onFireSecsRemaining = static_cast<int>(ON_FIRE_DEFAULT_DURATION);
    _fireBallsRemaining = static_cast<unsigned>(GameGlobal::onFireStartingBalls);
    GameGlobal::onFireRemainingBalls = GameGlobal::onFireStartingBalls;

    LevelStage* scene = GameGlobal::gameScene;
    auto res = LevelServices::get().animationResource("BallAnimation");
    // Flames left from a fire that is still burning are kept, so a second start does not stack
    // another pair.
    if (!_fireEnviroSpriteL && !_fireEnviroSpriteR && res && scene && scene->layer(StageLayer::InGame)) {
        _fireEnviroSpriteL = res->getInstance("pfx_fire_enviro");
        _fireEnviroSpriteR = res->getInstance("pfx_fire_enviro");
        _fireEnviroSpriteL->setX(static_cast<float>(GameWorldLevel::LEFT_EDGE - 18));
        _fireEnviroSpriteR->setX(static_cast<float>(GameWorldLevel::RIGHT_EDGE + 18));
        // The right flame is the left one mirrored; sinkFlames() undoes this before it lets the
        // sprite go.
        _fireEnviroSpriteR->setScaleX(-_fireEnviroSpriteR->scaleX());
        for (auto& flame : {_fireEnviroSpriteL, _fireEnviroSpriteR}) {
            flame->setY(static_cast<float>(FLAME_Y));
            flame->setLoop(true);
            flame->setTouchable(false);
            scene->layer(StageLayer::InGame)->addChild(flame);
            // The flames rise from y 960 by their own height within a second: one 300 high stops
            // at 660.
            if (GameGlobal::tweenManager)
                GameGlobal::tweenManager->to(std::static_pointer_cast<platform::DisplayObject>(flame), 1,
                                             TweenVars().set("y", FLAME_Y - flame->height()));
        }
    }
    auto& hooks = LevelSceneHooks::get();
    hooks.playMusic("music_fire", 2147483647);
    int region = LevelServices::get().selectedRegionIndex();
    hooks.closeMusic("bg_" + std::to_string(region));
    _fireSign = hooks.createFireSign();
    if (_fireSign) {
        _fireSign->setUp(_fireBallsRemaining);
        LevelServices::get().playSound("sfx_fireIgnite");
    }
}

void GMFire::update() {
    if (GameGlobal::onFireState == ON_FIRE_STATE_ACTIVE) {
        _onFireTimePassed += GameGlobal::deltaTime;
        double passed = _onFireTimePassed < 0 ? 0 : _onFireTimePassed;
        int secs = static_cast<int>(_onFireDuration - passed);
        // Truncation ends the fire a second early: 30 - 29.01 gives 0, so it lasts about 29.95 s
        // including the held start.
        if (secs <= 0) {
            endFireEvents();
        } else if (secs != _onFireSecsRemaining) {
            _onFireSecsRemaining = secs;
            if (_fireSign) _fireSign->updateFireTimer(std::to_string(secs > 29 ? 29 : secs));
        }
    }
    onFireBallTrailUpdate();
}

void GMFire::onFireBallTrailUpdate() {
    Ball* ball = _fireBall;
    // The ball may have left the display or have been reused since setFireBall(), in which case
    // there is nothing to trail.
    if (!ball || ball->generation() != fireBallGeneration_ || !ball->parent()) return;
    _fireTrailReleaseTimer -= GameGlobal::deltaTime;
    if (_fireTrailReleaseTimer > 0) return;
    // Adding to the timer keeps the overshoot: if it is 0.005 s late, the next wait is about
    // 0.0117 s instead of 0.0167 s.
    _fireTrailReleaseTimer += 1.0 / 60;
    // The trail sits halfway between the last two sampled positions: 100 and then 120 gives 110.
    double x = ball->x() + (_fireBallPrevX - ball->x()) * 0.5;
    double y = ball->y() + (_fireBallPrevY - ball->y()) * 0.5;
    _fireBallPrevX = ball->x();
    _fireBallPrevY = ball->y();
    if (!GameGlobal::ballFactory) return;
    std::shared_ptr<Ball> trail = GameGlobal::ballFactory->createBall(Ball::TYPE_FIRE);
    if (!trail) return;
    trail->setState(Ball::BALL_STATE_FIRE_TRAIL);
    trail->nz = -25;
    trail->dynamic = true;
    trail->setPosition2D(x, y);
    trail->setAlpha(1);
    trail->setScaleX(0.95f);
    trail->setScaleY(0.95f);
    auto* parent = ball->parent();
    // Inserting at the ball's own index puts the trail behind it. A ball that is not found gives a
    // negative index, which becomes 0.
    int at = parent->getChildIndex(ball);
    parent->addChildAt(trail, at < 0 ? 0 : at);
    if (!GameGlobal::tweenManager) return;
    TweenVars vars;
    vars.set("alpha", 0).set("scaleX", 0.5).set("scaleY", 0.5);
    // The trail may be gone or in use again when the tween ends. The weak pointer covers the first
    // case and the generation the second, so a reused ball is not pulled off the screen.
    std::weak_ptr<Ball> weak = trail;
    uint64_t gen = trail->generation();
    vars.onComplete = [weak, gen] {
        auto t = weak.lock();
        if (!t || t->generation() != gen) return;
        t->removeFromParent();
        t->remove();
    };
    vars.removeOnComplete = true;
    GameGlobal::tweenManager->to(std::static_pointer_cast<platform::DisplayObject>(trail),
                                 FIRE_TRAIL_FADE_FRAMES / 60.0, std::move(vars));
}

void GMFire::onBallLaunched(platform::Event&) {
    if (_fireBallsRemaining > 0) {
        _launchedFireBall = true;
        _fireTrailReleaseTimer = 1.0 / 60;
        // The count falls before the fire ends, so that onFireEnded() sees 0 for the last shot and
        // skips the sound for unused shots. Fire thus ends when that shot is launched, not when it
        // hits.
        --_fireBallsRemaining;
        GameGlobal::onFireRemainingBalls = static_cast<int>(_fireBallsRemaining);
        if (_fireBallsRemaining == 0) endFireEvents();
        if (_fireSign) _fireSign->removeBall();
    } else {
        _launchedFireBall = false;
    }
}

void GMFire::onBallHitRack(platform::Event&) { _fireBall = nullptr; }

void GMFire::onGameOver(platform::Event&) {
    if (GameGlobal::onFireState == ON_FIRE_STATE_ACTIVE) endFireEvents();
}

// Moves to the next state by setting the streak that leads there: 2 from inactive asks for smoke,
// 3 from smoking asks for fire.
void GMFire::onFireCycleState(platform::Event&) {
    switch (GameGlobal::onFireState) {
    case ON_FIRE_STATE_INACTIVE: setNumConsecutiveDrops(2); break;
    case ON_FIRE_STATE_SMOKING: setNumConsecutiveDrops(3); break;
    default: setNumConsecutiveDrops(0); break;
    }
}

void GMFire::onFireEnded(platform::Event&) {
    _launchedFireBall = false;
    GameGlobal::onFireState = ON_FIRE_STATE_INACTIVE;
    auto& hooks = LevelSceneHooks::get();
    // The member is emptied before the fade starts, so the timer and launch code stop using the
    // sign and a repeated end event does not fade it twice.
    if (auto sign = _fireSign) {
        _fireSign.reset();
        if (GameGlobal::tweenManager) {
            TweenVars vars;
            vars.set("alpha", 0);
            vars.onComplete = [] { LevelSceneHooks::get().cleanUpFireSign(); };
            vars.removeOnComplete = true;
            GameGlobal::tweenManager->to(sign->view(), 0.5, std::move(vars));
        } else {
            hooks.cleanUpFireSign();
        }
    }
    hooks.closeMusic("music_fire");
    hooks.playMusic("bg_1", 200);
    if (_fireBallsRemaining > 0) LevelServices::get().playSound("sfx_meter_Full");
    sinkFlames();
    bumpFireBallStep();
}

// Empties both slots at once, so a new fire can build its own flames while the old ones are still
// sinking. The completion callback holds a shared pointer that keeps the sprite alive until it is
// disposed of.
void GMFire::sinkFlames() {
    for (auto* slot : {&_fireEnviroSpriteL, &_fireEnviroSpriteR}) {
        std::shared_ptr<pellix::Animation> flame = std::move(*slot);
        slot->reset();
        if (!flame) continue;
        bool right = slot == &_fireEnviroSpriteR;
        auto gone = [flame, right] {
            if (right) flame->setScaleX(-flame->scaleX());
            flame->removeFromParent();
            flame->dispose();
        };
        if (!GameGlobal::tweenManager) {
            gone();
            continue;
        }
        TweenVars vars;
        vars.set("y", FLAME_Y);
        vars.onComplete = gone;
        vars.removeOnComplete = true;
        GameGlobal::tweenManager->to(std::static_pointer_cast<platform::DisplayObject>(flame), 1, std::move(vars));
    }
}

// Repeats itself through the timer until bumpFireBall() returns false. The previous callback is
// removed first, so no two chains run side by side.
void GMFire::bumpFireBallStep() {
    auto* timer = GameGlobal::gameTimer.get();
    if (_bumpFireTimer != -1 && timer) timer->removeCallBack(_bumpFireTimer);
    _bumpFireTimer = -1;
    if (!LevelSceneHooks::get().bumpFireBall() || !timer) return;
    _bumpFireTimer = timer->addCallBack([this] { bumpFireBallStep(); }, 500, true, false);
}

} // namespace pondaro
