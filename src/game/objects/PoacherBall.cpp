/*
 * Runs a trap that ends the level when a shot hits it while open. onCollide() raises the game-over
 * flag and plays the shutting, a timer leads to onTrapShut(), which shows the skull, and the end
 * of the skull's fade leads to onSkullComplete() and the lost-level outro. Apart from that,
 * disableBall() shuts the trap until enough shots have been reported on the scene's bus, and
 * enableBall() opens it again. Timers and listeners call back into the ball, so cleanUp() cancels
 * the timers and remove() drops the listeners.
 */
#include "game/objects/PoacherBall.h"

#include "game/events/BallEvent.h"
#include "game/events/GameEvent.h"
#include "game/managers/EffectManager.h"
#include "game/objects/SpecialSupport.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/LevelServices.h"
#include "pellix/display/Animation.h"

namespace pondaro {

PoacherBall::PoacherBall() : Ball("poacher_ball") {
    anim = special::animation("BallAnimation", "poacherAnim");
    if (anim) anim->gotoAndStop(0);
}

PoacherBall::~PoacherBall() = default;

void PoacherBall::initialize() {
    Ball::initialize();
    _isEnabled = true;
    _ballsLeftToEnable = 0;
    _collideBall.reset();
    _skull.reset();
    _fireEnabledEvents = false;
    // Frame 0 is the open pose: showShut() starts from it.
    if (anim) anim->gotoAndStop(0);
}

void PoacherBall::listenForHits(bool on) {
    LevelStage* scene = GameGlobal::gameScene;
    if (!on) {
        if (listenTarget_ && listenTarget_ == &scene->bus())
            for (auto& t : hitTokens_) listenTarget_->removeEventListener(t);
        hitTokens_.clear();
        return;
    }
    // Tokens already held mean the trap is listening; adding more would count each report twice.
    if (!scene || !hitTokens_.empty()) return;
    listenTarget_ = &scene->bus();
    auto count = [this](platform::Event&) {
        // A hit and a miss count alike. From 5, the fifth report opens the trap; a start of 1 or
        // less opens it on the first.
        _ballsLeftToEnable -= 1;
        if (_ballsLeftToEnable <= 0) {
            listenForHits(false);
            enableBall();
        }
    };
    hitTokens_.push_back(scene->bus().addEventListener(BallEvent::RACK_HIT_SUCCESS, count));
    hitTokens_.push_back(scene->bus().addEventListener(BallEvent::RACK_HIT_MISS, count));
}

void PoacherBall::listenForReopen(bool on) {
    LevelStage* scene = GameGlobal::gameScene;
    if (!on) {
        if (reopenToken_ && listenTarget_ == &scene->bus() && scene) scene->bus().removeEventListener(reopenToken_);
        reopenToken_ = {};
        return;
    }
    if (!scene || reopenToken_) return;
    listenTarget_ = &scene->bus();
    reopenToken_ = scene->bus().addEventListener(GameEvent::REOPEN_POCHER_BALL, [this](platform::Event&) {
        // Dropped first, so the trap answers a single reopen event and then needs onTrapShut() to
        // listen again.
        listenForReopen(false);
        showOpen();
    });
}

void PoacherBall::showShut() {
    if (!anim) return;
    // showOpen() leaves this switched on, so it has to be cleared before the trap shuts.
    anim->setReservePlay(false);
    anim->setLoop(false);
    anim->gotoAndPlay(0);
}

void PoacherBall::showOpen() {
    if (!anim) return;
    anim->setReservePlay(true);
    anim->setLoop(false);
    anim->gotoAndPlay(anim->startFrame());
}

void PoacherBall::onCollide(Ball* ballHittingMe) {
    GameWorldLevel* world = GameGlobal::world;
    // A shut trap, or one hit after the level is over, lets the shot fall and does nothing more.
    if ((world && world->gameOver()) || !_isEnabled) {
        if (ballHittingMe) ballHittingMe->dropBall();
        return;
    }
    _collideBall = special::refOf(ballHittingMe);
    special::playSound("poacher_trap_death");
    // Set at once rather than after the delay, so another shot arriving meanwhile is dropped.
    // _isEnabled is left true.
    if (world) world->setGameOverFlag(true);
    showShut();
    special::cancel(shutTween_);
    shutTween_ = special::timer(TRAP_SHUT_DELAY, nullptr, [this] {
        shutTween_.reset();
        onTrapShut();
    });
    special::sendBall(BallEvent::POACHER_TRAP_JUST_HIT, nullptr);
    special::sendGame(GameEvent::LAUNCHER_HALT);
}

void PoacherBall::onTrapShut() {
    LevelServices::get().closeSound("sfx_beehive_swarming");
    // A skull already present keeps its own timers, and no second set is started.
    if (!_skull) {
        auto skull = special::animation("BallAnimation", "monkey_bones");
        _skull = skull;
        if (skull && GameGlobal::gameScene) {
            GameGlobal::gameScene->layer(StageLayer::Scene)->addChild(skull);
            skull->setAlpha(SKULL_ALPHA_START);
            skull->setScaleX(SKULL_SCALE_START);
            skull->setScaleY(SKULL_SCALE_START);
        }
        // The ticks hold the skull weakly because remove() may drop it while they run. If its
        // animation is missing, the timers are still started and the loss is still reported.
        std::weak_ptr<platform::DisplayObject> weak = _skull;
        skullScaleTween_ = special::timer(
            SKULL_SCALE_DURATION,
            [this, weak] {
                auto s = weak.lock();
                // The progress is read through the handle, which is empty until timer() has
                // returned.
                if (!s || !skullScaleTween_) return;
                // At t = 0.5 the scale is 0.5 + 2.7 * 0.5 = 1.85.
                double k = SKULL_SCALE_START + (SKULL_SCALE_END - SKULL_SCALE_START) * skullScaleTween_->t;
                s->setScaleX(static_cast<float>(k));
                s->setScaleY(static_cast<float>(k));
            },
            [this] { skullScaleTween_.reset(); });
        skullFadeTween_ = special::timer(
            SKULL_ALPHA_DURATION,
            [this, weak] {
                auto s = weak.lock();
                if (!s || !skullFadeTween_) return;
                s->setAlpha(
                    static_cast<float>(SKULL_ALPHA_START + (SKULL_ALPHA_END - SKULL_ALPHA_START) * skullFadeTween_->t));
                // Recentred in a 640 by 960 area on each tick, since the skull's size changes as
                // it scales: a width of 200 gives x = 220.
                s->setX((640 - s->width()) / 2);
                s->setY((960 - s->height()) / 2);
            },
            [this] {
                skullFadeTween_.reset();
                onSkullComplete();
            });
    }
    special::sendShake(SKULL_SHAKE_DURATION, SKULL_SHAKE_INTENSITY, SKULL_SHAKE_FREQUENCY);
    special::sendBall(BallEvent::POACHER_TRAP_HIT, this);
    // The shot may have gone during the delay, in which case the effect is skipped.
    if (Ball* shot = _collideBall.get(); shot && GameGlobal::effectManager)
        GameGlobal::effectManager->queueBallEffect(shot, EffectManager::QUEUED_BALL_EFFECT_POP_EXPLODE, 0, shot->nx,
                                                   shot->ny + GameGlobal::rackCurrentY, shot->_rackX, shot->_rackY);
    listenForReopen(true);
}

// The loss is reported whether or not the skull is still there, as remove() may already have
// dropped it.
void PoacherBall::onSkullComplete() {
    if (_skull) {
        _skull->removeFromParent();
        if (auto* a = dynamic_cast<pellix::Animation*>(_skull.get())) a->remove();
        _skull.reset();
    }
    special::sendBall(BallEvent::POACHER_SKULL_COMPLETE, this);
    if (LevelStage* scene = GameGlobal::gameScene)
        scene->showOutro(scene->getPoints(), false, GameGlobal::GAME_LOST_REASON_SET_UP_PORCHER);
}

void PoacherBall::disableBall() {
    // A trap already shut keeps its present countdown.
    if (!_isEnabled) return;
    listenForHits(true);
    _ballsLeftToEnable = special::settingInt("ballEnableCountPoacher", 5);
    showShut();
    _isEnabled = false;
}

void PoacherBall::enableBall() {
    if (_isEnabled) return;
    showOpen();
    _isEnabled = true;
    special::sendBall(BallEvent::POACHER_TRAP_ENABLED, this);
    _fireEnabledEvents = true;
    // Traps that open in one turn of the loop shake the screen once, on the next tick.
    special::nextTick([] {
        // If three traps open together, three calls are queued; the first clears the shared flag
        // and the other two return.
        if (!_fireEnabledEvents) return;
        _fireEnabledEvents = false;
        special::sendShake(ENABLE_DISABLE_SHAKE_DURATION, ENABLE_DISABLE_SHAKE_INTENSITY,
                           ENABLE_DISABLE_SHAKE_FREQUENCY);
    });
}

// Only plays the opening and sends events: the world's game-over flag is not touched here, and
// while it is set onCollide() still drops shots.
void PoacherBall::resetTrap() {
    showOpen();
    special::sendBall(BallEvent::POACHER_TRAP_RESET, nullptr);
    special::sendGame(GameEvent::LAUNCHER_RESUME);
}

void PoacherBall::remove() {
    if (_skull) {
        _skull->removeFromParent();
        _skull.reset();
    }
    // A sprung trap that leaves the rack still ends the level: its tweens run on.
    listenForReopen(false);
    listenForHits(false);
    _collideBall.reset();
    Ball::remove();
}

void PoacherBall::cleanUp() {
    listenForReopen(false);
    // Stops a sprung trap's sequence wherever it stands, so the skull and the outro no longer
    // follow from these timers.
    special::cancel(shutTween_);
    special::cancel(skullScaleTween_);
    special::cancel(skullFadeTween_);
    Ball::cleanUp();
}

} // namespace pondaro
