/*
 * Keeps the countdown number on a ball. start writes the lives to the ball and passes each
 * TURN_COMPLETE to the ball's onLifeUpdate, while tick does the counting and sets off a rack bomb
 * that runs out. The count stays on the ball; the text field is made by the first non-empty
 * setText and thrown away by an empty one, with a pulse beside it that renews itself while the
 * count is not zero.
 */
#include "game/objects/BallLifeCounter.h"

#include "game/events/BallEvent.h"
#include "game/events/GameEvent.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRack.h"
#include "game/objects/GameObject.h"
#include "game/objects/Launcher.h"
#include "game/objects/SpecialSupport.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "game/world/LevelServices.h"
#include "platform/display/TextField.h"

namespace pondaro {

void BallLifeCounter::start(int lives) {
    Ball& b = ball_;
    // While bees attack, only a rack bomb may begin a countdown.
    if (GameGlobal::beesAttackingLaunchCount != 0 && b.name() != Ball::TYPE_RACK_BOMB) return;
    b._numLives = lives;
    setText(std::to_string(lives));
    // lifeScene_ doubles as the sign that a listener exists, so starting again changes the number
    // without counting turns twice.
    if (GameGlobal::gameScene && !lifeScene_) {
        lifeScene_ = GameGlobal::levelBus();
        BallRef me(b.self());
        lifeToken_ = lifeScene_->addEventListener(GameEvent::TURN_COMPLETE, [me](platform::Event& e) {
            if (Ball* ball = me.get()) ball->onLifeUpdate(static_cast<GameEvent&>(e));
        });
    }
}

void BallLifeCounter::stopListening() {
    if (lifeScene_ && lifeScene_ == GameGlobal::levelBus()) lifeScene_->removeEventListener(lifeToken_);
    lifeScene_ = nullptr;
    lifeToken_ = {};
}

// The pulse is not cancelled here: its steps find no text, and its end sees a count of zero and
// does not renew it.
void BallLifeCounter::stop() {
    ball_._numLives = 0;
    setText("");
    stopListening();
}

void BallLifeCounter::end() {
    GameObject::cancelProgressTween(pulse_);
    if (counterText_) {
        counterText_->removeFromParent();
        counterText_->dispose();
        counterText_.reset();
    }
    stopListening();
}

void BallLifeCounter::tick() {
    Ball& b = ball_;
    if (GameGlobal::beesAttackingLaunchCount != 0) {
        int full = LevelServices::get().getInt("gameSetting", "rackBombLives", 6);
        // During a bee attack only a full counter drops: with 6 configured it goes to 5 and stays
        // there on later ticks.
        if (b._numLives == full) {
            --b._numLives;
            setText(std::to_string(b._numLives));
        }
        return;
    }
    if (GameGlobal::world && GameGlobal::gameScene) {
        Launcher* launcher = GameGlobal::gameScene->launcher();
        int count = launcher ? launcher->launchCount() : 0;
        // One launch counts once, however often the tick comes. The turn is noted before the
        // screen test below, so a turn spent off screen is lost, not made up later.
        if (lifeCounterTurn_ == count) return;
        lifeCounterTurn_ = count;
    }
    if (!b.isOnscreen()) return;
    // From 3 the text and the count become 2; from 1 the text shows 0 and the branch for a spent
    // counter runs, unless the ball has already dropped.
    int n = b._numLives - 1;
    setText(std::to_string(n));
    bool bomb = b.name() == Ball::TYPE_RACK_BOMB;
    if (n > 0) {
        b._numLives = n;
    } else if (!b.ballDropped()) {
        b.removeLifeCounter();
        if (bomb) {
            LevelServices::get().playSound("sfx_fire_03");
            if (GameGlobal::ballRack) GameGlobal::ballRack->bombDetonate(&b, true, 10);
        }
    }
    // Sent for the last tick as well, after the detonation.
    if (bomb) special::sendBall(BallEvent::BOMB_TICKED, &b);
}

void BallLifeCounter::setText(const std::string& text) {
    if (text.empty()) {
        if (counterText_) {
            counterText_->removeFromParent();
            counterText_->dispose();
            counterText_.reset();
        }
        return;
    }
    if (counterText_) {
        counterText_->setText(text);
        return;
    }
    counterText_ = std::make_shared<platform::TextField>(30.f, 30.f, text, "CounterFont", 20.f, 16777215u);
    ball_.addChild(counterText_);
    centreCounterText();
    // A pulse still running from an earlier text is reused.
    if (!pulse_) startPulse();
}

void BallLifeCounter::setTextVisible(bool visible) {
    if (counterText_) counterText_->setVisible(visible);
}

void BallLifeCounter::startPulse() {
    // Without a tween manager the pulse would restart at once, forever.
    if (!GameGlobal::tweenManager) return;
    BallRef me(ball_.self());
    pulse_ = GameObject::runProgressTween(
        0.5,
        [this, me](double t) {
            if (!me.get() || !counterText_) return;
            // With _textScale 0.8 the text grows from 0.8 to 1.2 at half time and shrinks back to
            // 0.8.
            double k = ball_._textScale * (t < 0.5 ? 1 + t : 2 - t);
            counterText_->setScaleX(static_cast<float>(k));
            counterText_->setScaleY(static_cast<float>(k));
            // The offset comes from the text's size, so it is worked out again after each change
            // of scale.
            centreCounterText();
        },
        [this, me] {
            if (!me.get()) return;
            // Cleared first, so the handle is null when no further pulse follows and setText can
            // start a new one.
            pulse_.reset();
            if (ball_._numLives != 0) startPulse();
        });
}

void BallLifeCounter::centreCounterText() {
    if (!counterText_) return;
    counterText_->setX(static_cast<float>(ball_._textX - counterText_->width() / 2));
    counterText_->setY(static_cast<float>(ball_._textY - counterText_->height() / 2));
}

} // namespace pondaro
