/*
 * Runs the shooter: the ball on the launcher, the ball in the hopper and the queue both are drawn
 * from, all held in GameScene. The bubble count decides which queue entry is next, so the counter
 * has to change before a new ball is made. A shot sends the launcher ball off, lowers the counter,
 * starts the hopper ball upward and refills the hopper. Those moves are just noted as migrations;
 * repeated calls to updateSpecialBalls carry them out and hand over the references on arrival.
 * Extra balls come in through _addBall, step by step on a timer, and _canFire holds shots back
 * during such changes.
 */
#include "scene/ShooterQueue.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "game/events/BallEvent.h"
#include "game/events/GameEvent.h"
#include "game/factory/BallFactory.h"
#include "game/gamemode/GMFire.h"
#include "game/gamemode/GuideMode.h"
#include "game/managers/EffectManager.h"
#include "game/managers/GameScoreManager.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRack.h"
#include "game/objects/GameObject.h"
#include "game/objects/Launcher.h"
#include "game/objects/LauncherOverlay.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "kit/GameTweenManager.h"
#include "kit/TimerManager.h"
#include "logging/Logger.h"
#include "manager/GlobalValue.h"
#include "platform/Random.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "scene/GameScene.h"
#include "scene/LevelFlowHooks.h"

namespace pondaro {

namespace {

const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto l = qdk::Logger::getLogger<GameScene>();
    return l;
}

double effectsRandom() { return platform::Random::nextDouble(platform::Random::EFFECTS); }

// A game tween on one use of a pooled ball: a ball back in its pool is left alone.
class BallTweenTarget : public ITweenTarget {
public:
    explicit BallTweenTarget(BallRef ball) : ball_(std::move(ball)) {}
    // A ball that is gone, or a name not listed here, reads as 0.
    double getTweenProperty(const std::string& name) const override {
        Ball* b = ball_.get();
        if (!b) return 0;
        if (name == "ny") return b->ny;
        if (name == "width") return b->width();
        if (name == "height") return b->height();
        if (name == "scaleX") return b->scaleX();
        if (name == "scaleY") return b->scaleY();
        return 0;
    }
    void setTweenProperty(const std::string& name, double v) override {
        Ball* b = ball_.get();
        if (!b) return;
        // ny is a plain field of the ball, while the sizes and scales go through its display
        // setters.
        if (name == "ny")
            b->ny = v;
        else if (name == "width")
            b->setWidth(static_cast<float>(v));
        else if (name == "height")
            b->setHeight(static_cast<float>(v));
        else if (name == "scaleX")
            b->setScaleX(static_cast<float>(v));
        else if (name == "scaleY")
            b->setScaleY(static_cast<float>(v));
    }

private:
    BallRef ball_;
};

} // namespace

ShooterQueue::ShooterQueue(GameScene& scene) : s_(scene) {}

void ShooterQueue::addLauncher() {
    if (!s_._launcher) {
        s_._launcher = std::make_shared<Launcher>();
        s_._launcher->setTouchable(false);
        s_._inGameContainer->addChild(s_._launcher);
    }
    if (!s_._launcherOverlay) {
        s_._launcherOverlay = std::make_shared<LauncherOverlay>();
        s_._launcherOverlay->setTouchable(false);
        s_._inGameContainer->addChild(s_._launcherOverlay);
    }
    // Made anew on each call and added last, so the balls in it are drawn over the launcher and
    // its overlay. _inGameContainer has to exist by then, as it is used without a check.
    s_._launchBallSprite = std::make_shared<platform::Sprite>();
    s_._launchBallSprite->setName("launchBallSprite");
    s_._launchBallSprite->setTouchable(false);
    s_._inGameContainer->addChild(s_._launchBallSprite);
    startSequence();
}

void ShooterQueue::startSequence() {
    // Both balls come in through the hopper. The first is made from the launcher's entry and sent
    // up, and then the next entry fills the hopper. The move has to come between the two, because
    // the second call overwrites _hopperBall.
    addNewBallToHopper(false, true);
    moveBallFromHopperToLauncher();
    addNewBallToHopper();
}

Ball* ShooterQueue::getNextBall() { return makeQueueBall(LaunchQueue::hopperIndex(s_._ballQueue, s_.bubbleCount())); }
Ball* ShooterQueue::makeQueueBall(int index) {
    // Throws rather than returning null, so callers use the result without a check.
    if (!GameGlobal::ballFactory) throw std::logic_error("GameScene::getNextBall: no ball factory");
    nlohmann::json& e = LaunchQueue::entryAt(s_._ballQueue, index);
    // An entry without a type gives a standard ball, and one without a colour gives COLOR_NONE.
    const std::string type = e.value("type", Ball::TYPE_STANDARD);
    const std::string color = e.value("color", Ball::COLOR_NONE);
    auto ball = GameGlobal::ballFactory->createBall(type, color);
    // Inactive is the state that the launching methods take as a ball at rest.
    ball->setPhysicsMode(Ball::PHYSICS_INACTIVE);
    // _balls keeps the ball alive, which is why a plain pointer can be returned.
    s_._balls.push_back(ball);
    if (s_._world && s_._world->isBonusRound() && type == Ball::TYPE_COIN) ball->setVisible(false);
    if (s_._launchBallSprite) s_._launchBallSprite->addChild(ball);
    return ball.get();
}

void ShooterQueue::addNewBallToHopper(bool doScale, bool isFirst) {
    const int c = s_.bubbleCount();
    // With one bubble left it belongs to the launcher, so the hopper gets none. _hopperBall is
    // then left as it was and may still refer to the ball that moved up.
    if (!isFirst && c <= 1) {
        log()->debug("addNewBallToHopper skipped due to no balls left");
        return;
    }
    // The first ball of a sequence is the launcher entry itself.
    Ball* made = isFirst ? makeQueueBall(LaunchQueue::launcherIndex(s_._ballQueue, c)) : getNextBall();
    auto ball = std::static_pointer_cast<Ball>(made->shared_from_this());
    ball->putInHopper();
    addBallToHopper(ball, doScale);
}

void ShooterQueue::addBallToHopper(const std::shared_ptr<Ball>& ball, bool doScale) {
    s_._hopperBall = BallRef(ball);
    // The natural size is read before the ball shrinks to 4, because growStep later uses it as the
    // size to grow back to. addNewBallToLauncher writes the same two fields.
    s_._origHopperBallWidth = ball->width();
    s_._origHopperBallHeight = ball->height();
    if (doScale) {
        ball->setWidth(4);
        ball->setHeight(4);
    }
}

void ShooterQueue::addNewBallToLauncher(const std::shared_ptr<Ball>& ball, bool doScale) {
    s_._launcherBall = BallRef(ball);
    s_._origHopperBallWidth = ball->width();
    s_._origHopperBallHeight = ball->height();
    if (doScale) {
        ball->setWidth(4);
        ball->setHeight(4);
    }
}

void ShooterQueue::moveBallFromHopperToLauncher() { migrateBallToLauncher(s_._hopperBall); }
void ShooterQueue::moveBallFromLauncherToHopper() { migrateBallToHopper(s_._launcherBall); }
// Copies the reference and the direction, so the hopper can be refilled straight away while this
// ball is still travelling.
void ShooterQueue::migrateBallToLauncher(const BallRef& ball) {
    s_._hopperToLauncherBall = ball;
    s_._hopperToLauncher_migrate = GameWorldLevel::BALL_MIGRATE_NORTH;
}

void ShooterQueue::migrateBallToHopper(const BallRef& ball) {
    s_._launcherToHopperBall = ball;
    s_._launcherToHopper_migrate = GameWorldLevel::BALL_MIGRATE_SOUTH;
}

Ball* ShooterQueue::getBallFromLauncher() const {
    Ball* b = s_._launcherBall.get();
    if (!b) log()->debug("launcher ball is null in launcher, has not been added");
    return b;
}

Ball* ShooterQueue::getBallFromHopper() const {
    Ball* b = s_._hopperBall.get();
    if (!b) log()->debug("hopper ball is null in launcher, has not been added");
    return b;
}

Ball* ShooterQueue::launcherBall() const { return s_._launcherBall.get(); }
Ball* ShooterQueue::hopperBall() const { return s_._hopperBall.get(); }
std::shared_ptr<Ball> ShooterQueue::ballToShoot(Ball*& rising) const {
    // Three outcomes: a ball that can be fired; null with rising set, when the next ball is still
    // on its way up; or null for both, when there is nothing to fire.
    rising = nullptr;
    auto ball = s_._launcherBall.lock();
    // The ball fired last may be gone already while the next one is still on its way up (the
    // coin bonus starts on an empty launcher): that one is the launcher ball not yet at rest.
    if (!ball && s_._hopperToLauncher_migrate != 0)
        if (auto up = s_._hopperToLauncherBall.lock()) {
            rising = up.get();
            return nullptr;
        }
    if (!ball) log()->debug("could not get valid ball from launcher");
    return ball;
}

void ShooterQueue::fire(Ball& ball, int count, const std::function<void(Ball&)>& send) {
    // count is the number before the shot, so 1 means the last bubble, whose sound wins even over
    // that of a fire ball.
    s_.playSound(count == 1 ? "sfx_lastShot" : ball.name() == Ball::TYPE_FIRE ? "sfx_launch_fire" : "sfx_launch");
    send(ball);
    if (s_._launcher) s_._launcher->recoil();
    if (s_._launcherOverlay) s_._launcherOverlay->recoil();
    // Lowered before the hopper is refilled, since the entry for the new hopper ball is looked up
    // by the count. A shot at 10 refills for a count of 9. The world has to exist; the callers
    // check that.
    s_._world->setBubbleCounter(count - 1);
    s_.updateCounterText();
    // Has to come before the refill, which would otherwise replace the ball that is meant to move
    // up.
    moveBallFromHopperToLauncher();
    addNewBallToHopper();
}

bool ShooterQueue::launchBall(bool force) {
    if (!s_._world) return false;
    const int c = s_.bubbleCount();
    if (!force) {
        // One ball in flight at a time: an unforced shot is turned down while another ball is
        // launching.
        bool inFlight = std::any_of(s_._balls.begin(), s_._balls.end(),
                                    [](const auto& b) { return b && b->physicsMode() == Ball::PHYSICS_LAUNCHING; });
        BallRack* rack = GameGlobal::ballRack;
        if (s_._world->gameOver() || s_._world->levelWon() || s_._world->levelLost() || !s_._canFire || !rack ||
            !rack->canFire() || c <= 0 || s_._world->isBonusRound() || inFlight) {
            log()->debug("launchBall skipped due to no bubbles left");
            return false;
        }
    } else {
        // Even a forced shot needs a bubble left, a launcher ball at rest and the queue not in the
        // middle of a change (fire balls or the undo ball coming in, a swap): a shot fired then
        // leaves the hopper ball with no way up to an empty launcher.
        Ball* b = s_._launcherBall.get();
        if (c <= 0 || !b || b->physicsMode() != Ball::PHYSICS_INACTIVE || !s_._canFire) {
            log()->debug("launchBall skipped due to no bubbles left");
            return false;
        }
    }
    Ball* rising = nullptr;
    auto ball = ballToShoot(rising);
    // Reports success though nothing is fired: the next ball is still rising to the launcher.
    if (rising) return true;
    if (!ball) return false;
    if (ball->name() == Ball::TYPE_FIRE && LevelFlowHooks::setFireBall) LevelFlowHooks::setFireBall(ball.get());
    s_.settleFriendBook();
    for (auto& f : s_._bffFriends)
        if (f.ball.get() == ball.get()) {
            // For a friend's bubble the score before the shot is kept, so it is read ahead of
            // fire.
            s_._prevScore = s_.getPoints();
            f.points = -1;
            s_._friendBallLaunched = true;
        }
    fire(*ball, c, [this](Ball& b) { b.newLaunch(s_._ballDir); });
    // Sent after fire, so listeners see the lowered counter and the next ball already on its way.
    BallEvent launched(BallEvent::LAUNCHED, ball.get());
    s_.dispatchEvent(launched);
    // Read again because fire lowered it: a shot at 11 leaves 10 and plays the sound, and one at 6
    // leaves 5 and also shows the warning.
    const int left = s_.bubbleCount();
    if (left == 10 || left == 5) s_.playSound("sfx_chimp_03");
    if (left == 5) showLowBubbleCountWarning(left);
    return true;
}

void ShooterQueue::showLowBubbleCountWarning(int bubblesRemaining) {
    log()->debug("WARNING: " + std::to_string(bubblesRemaining) + " left!");
    const std::string text = GlobalValue::locString("$5BubblesLeft");
    if (s_._warningTxt) s_._warningTxt->setText(text);
    if (LevelFlowHooks::showTxt) LevelFlowHooks::showTxt(text, true);
}

// Fire balls are queued with COLOR_NONE, so the guide gets "orange" for them instead of the ball's
// own colour.
void ShooterQueue::refreshLauncherGuide() {
    if (Ball* b = s_._launcherBall.get(); b && s_._guideMode)
        s_._guideMode->setColor(b->name() == Ball::TYPE_FIRE ? "orange" : b->color);
    s_.redrawGuide();
}

// Starts tweens toward the given size while the ball is narrower than w. Once the width is reached
// a call does nothing, so it can be repeated freely.
void ShooterQueue::growStep(Ball& ball, double w, double h) {
    GameTweenManager* tweens = GameGlobal::tweenManager;
    if (!tweens) return;
    // A larger SCALE_DELTA grows the ball faster: at the 12 set in backToGame, 52 / 12 / 60 is
    // about 0.07.
    const double g = 52.0 / GameWorldLevel::SCALE_DELTA / 60.0;
    auto target = std::make_shared<BallTweenTarget>(BallRef(std::static_pointer_cast<Ball>(ball.shared_from_this())));
    if (ball.width() < w) {
        TweenVars v;
        // A scale of 0 is taken as 1 to keep the division below defined.
        double sx = ball.scaleX() == 0 ? 1 : ball.scaleX();
        // Width over scale is the unscaled width. Above 52 the ball grows to scale 1 instead of to
        // w: a width of 4 at scale 0.05 means 80 unscaled. Height is treated the same way.
        if (ball.width() / sx > 52)
            v.set("scaleX", 1);
        else
            v.set("width", w);
        tweens->to(target, g, v);
        if (ball.height() < h) {
            TweenVars vy;
            double sy = ball.scaleY() == 0 ? 1 : ball.scaleY();
            if (ball.height() / sy > 52)
                vy.set("scaleY", 1);
            else
                vy.set("height", h);
            tweens->to(target, g, vy);
        } else if (ball.height() > h && ball.scaleX() > 1) {
            // The width is short but the height is over its target while the scale is above 1;
            // both sizes are then set directly instead of through a height tween.
            ball.setWidth(static_cast<float>(w));
            ball.setHeight(static_cast<float>(h));
        }
    }
}

void ShooterQueue::moveStep(Ball& ball, double targetY) {
    GameTweenManager* tweens = GameGlobal::tweenManager;
    if (!tweens) return;
    auto target = std::make_shared<BallTweenTarget>(BallRef(std::static_pointer_cast<Ball>(ball.shared_from_this())));
    TweenVars v;
    v.set("ny", targetY);
    // The time follows from the distance still to go, so the pace is steady: 72 units at a
    // MIGRATE_DELTA of 36 take 72 / 36 / 60, about 0.03.
    tweens->to(target, std::abs(ball.ny - targetY) / GameWorldLevel::MIGRATE_DELTA / 60.0, v);
}

// First grows the balls, then advances the migrations: the swap, the hopper ball going up after a
// shot, and the launcher ball going down to make room. A ball still short of its place gets
// another moveStep; one that has arrived has its references handed over. Up means a smaller ny.
void ShooterQueue::updateSpecialBalls() {
    const double launcherY = GameWorldLevel::LAUNCHER_BALL_Y();
    const double hopperY = GameWorldLevel::HOPPER_BALL_Y();
    if (Ball* h = s_._hopperBall.get())
        growStep(*h, GameWorldLevel::HOPPER_BALL_MAX_WIDTH, GameWorldLevel::HOPPER_BALL_MAX_WIDTH);
    if (Ball* up = s_._hopperToLauncherBall.get()) growStep(*up, s_._origHopperBallWidth, s_._origHopperBallHeight);
    if (Ball* l = s_._launcherBall.get(); l && l->scaleX() != 1) {
        // During an insertion the launcher ball gets its full size at once, without a tween.
        if (s_._startAddBall) {
            l->setWidth(static_cast<float>(s_._origHopperBallWidth));
            l->setHeight(static_cast<float>(s_._origHopperBallHeight));
        } else {
            growStep(*l, s_._origHopperBallWidth, s_._origHopperBallHeight);
        }
    }
    // This flag is set by swapBalls; the advance after a shot uses _hopperToLauncher_migrate
    // further down.
    if (s_._hopperBall_migrate == GameWorldLevel::BALL_MIGRATE_NORTH) {
        if (Ball* h = s_._hopperBall.get()) {
            if (h->ny > launcherY) {
                moveStep(*h, launcherY);
            } else {
                if (s_._launcherBall_migrate != 0) {
                    // The references trade places on arrival and not before: until then
                    // _launcherBall still names the ball on its way down, while _canFire keeps it
                    // from being shot. putOnLauncher and putInHopper then settle each ball in its
                    // new role.
                    std::swap(s_._launcherBall, s_._hopperBall);
                    s_._launcherBall_migrate = 0;
                    if (Ball* l = s_._launcherBall.get()) l->putOnLauncher();
                    if (Ball* nh = s_._hopperBall.get()) nh->putInHopper();
                } else {
                    s_._launcherBall = s_._hopperBall;
                }
                s_._hopperBall_migrate = 0;
                // Lifts the hold that swapBalls put on shooting.
                s_._canFire = true;
                refreshLauncherGuide();
            }
        } else {
            // The ball left for good while it rose: the swap is over.
            s_._hopperBall_migrate = 0;
            // Cleared too, or the launcher ball would go on down to the hopper.
            s_._launcherBall_migrate = 0;
            s_._canFire = true;
        }
    }
    if (s_._launcherBall_migrate == GameWorldLevel::BALL_MIGRATE_SOUTH) {
        // Moves the ball without ending its migration; the arrival of the hopper ball above ends
        // it for both.
        if (Ball* l = s_._launcherBall.get(); l && l->ny < hopperY) moveStep(*l, hopperY);
    }
    if (s_._hopperToLauncher_migrate == GameWorldLevel::BALL_MIGRATE_NORTH) {
        Ball* up = s_._hopperToLauncherBall.get();
        if (up && up->ny > launcherY) {
            moveStep(*up, launcherY);
        } else {
            // A ball that left for good on its way up ends the advance with no launcher ball.
            s_._launcherBall = up ? s_._hopperToLauncherBall : BallRef();
            // Cleared after the hand-over, so the ball is not also treated as a rising one by
            // ballToShoot or on the next call.
            s_._hopperToLauncherBall.reset();
            s_._hopperToLauncher_migrate = 0;
            refreshLauncherGuide();
        }
    }
    if (s_._launcherToHopper_migrate == GameWorldLevel::BALL_MIGRATE_SOUTH) {
        Ball* down = s_._launcherToHopperBall.get();
        if (down && down->ny < hopperY) {
            moveStep(*down, hopperY);
        } else {
            // The mirror of the advance: a ball that has arrived becomes the hopper ball, and one
            // that is gone leaves the hopper empty.
            s_._hopperBall = down ? s_._launcherToHopperBall : BallRef();
            s_._launcherToHopperBall.reset();
            s_._launcherToHopper_migrate = 0;
        }
    }
}

bool ShooterQueue::swapBalls() {
    if (!s_._world) return false;
    const int c = s_.bubbleCount();
    BallRack* rack = GameGlobal::ballRack;
    bool inFlight = std::any_of(s_._balls.begin(), s_._balls.end(),
                                [](const auto& b) { return b && b->physicsMode() == Ball::PHYSICS_LAUNCHING; });
    Ball* l = s_._launcherBall.get();
    // Among the refusals: with a count of 1 there is no second bubble to trade, and a fire ball
    // stays on the launcher.
    if (s_._world->gameOver() || s_._world->levelWon() || s_._world->levelLost() || !s_._canFire || !rack ||
        !rack->canFire() || c <= 1 || s_._world->isBonusRound() || GameGlobal::onFireState == 2 || inFlight || !l ||
        l->name() == Ball::TYPE_FIRE || !s_._hopperBall.get())
        return false;
    s_._hopperBall_migrate = GameWorldLevel::BALL_MIGRATE_NORTH;
    s_._launcherBall_migrate = GameWorldLevel::BALL_MIGRATE_SOUTH;
    s_.playSound("sfx_switch_ball");
    // The queue entries trade along with the balls, so later lookups by count still match what is
    // on show.
    LaunchQueue::swapLauncherAndHopper(s_._ballQueue, c);
    // Stays off until updateSpecialBalls finishes the swap.
    s_._canFire = false;
    s_._world->onSwapBubbles();
    return true;
}

// Drops just the references; the balls stay in _balls. A migration still marked as running ends in
// updateSpecialBalls when it finds its reference empty.
void ShooterQueue::dropLauncherRefs() {
    s_._launcherBall.reset();
    s_._hopperBall.reset();
    s_._hopperToLauncherBall.reset();
    s_._launcherToHopperBall.reset();
}

// -1 stands for no timer, and both handles go back to it even when there is no game timer to ask.
void ShooterQueue::cancelAddBallTimers() {
    if (GameGlobal::gameTimer) {
        if (s_._fireBallTimer != -1) GameGlobal::gameTimer->removeCallBack(s_._fireBallTimer);
        if (s_._fireBallScale != -1) GameGlobal::gameTimer->removeCallBack(s_._fireBallScale);
    }
    s_._fireBallTimer = s_._fireBallScale = -1;
}

// Adds balls until the counter reaches _count, in two alternating steps: one sends the launcher
// ball down to the hopper, the next puts a new ball on the launcher. From 10 bubbles with _count
// 13, calls 1, 3 and 5 make room, calls 2, 4 and 6 raise the counter to 11, 12 and 13, and call 7
// ends the sequence and allows shooting again.
void ShooterQueue::_addBall(double) {
    // Each step drops the pending timers before it books the next, so two chains do not run side
    // by side.
    cancelAddBallTimers();
    const int c = s_.bubbleCount();
    if (c == static_cast<int>(s_._count)) {
        s_._startAddBall = true;
        s_._canFire = true;
        return;
    }
    s_._canFire = false;
    if (!s_._startAddBall) {
        // A ball still growing is set to full scale before it goes down.
        if (Ball* l = s_._launcherBall.get(); l && l->scaleX() != 1) {
            l->setScaleX(1);
            l->setScaleY(1);
        }
        s_._startAddBall = true;
        // With one bubble left the hopper is not refilled and _hopperBall may still name the
        // launcher ball. The comparison keeps that ball from being removed here.
        if (auto h = s_._hopperBall.lock(); h && h.get() != s_._launcherBall.get()) {
            auto it = std::find(s_._balls.begin(), s_._balls.end(), h);
            if (it != s_._balls.end()) s_._balls.erase(it);
            h->remove();
        }
        s_._hopperBall.reset();
        moveBallFromLauncherToHopper();
        if (GameGlobal::gameTimer)
            s_._fireBallTimer = GameGlobal::gameTimer->addCallBack([this] { _addBall(); }, 120, true, false);
        return;
    }
    // The timer can fire before the ball has reached the hopper. It is then put there at once,
    // position and reference together, so that the new launcher ball finds the move finished.
    if (s_._launcherToHopper_migrate != 0) {
        if (Ball* down = s_._launcherToHopperBall.get()) {
            down->ny = GameWorldLevel::HOPPER_BALL_Y();
            down->setY(static_cast<float>(down->ny));
            s_._hopperBall = s_._launcherToHopperBall;
        }
        s_._launcherToHopperBall.reset();
        s_._launcherToHopper_migrate = 0;
    }
    // Sends the next call back to the step that makes room.
    s_._startAddBall = false;
    // Raised before the ball is made, because launcherIndex picks the entry by the count.
    s_._world->setBubbleCounter(c + 1);
    s_.updateCounterText();
    {
        // The entry at the new launcher position n - c.
        Ball* made = makeQueueBall(LaunchQueue::launcherIndex(s_._ballQueue, s_.bubbleCount()));
        auto ball = std::static_pointer_cast<Ball>(made->shared_from_this());
        addNewBallToLauncher(ball, true);
        ball->putOnLauncher();
    }
    refreshLauncherGuide();
    log()->debug("count fire ball:" + std::to_string(s_._count) + "::" + std::to_string(s_.bubbleCount()));
    if (GameGlobal::gameTimer)
        s_._fireBallScale = GameGlobal::gameTimer->addCallBack([this] { _addBall(); }, 120, true, false);
}

void ShooterQueue::startAddBallSequence() {
    // Starts with the step that makes room, whatever an earlier sequence left in the flag.
    s_._startAddBall = false;
    _addBall();
}

void ShooterQueue::addFireBallToHopper(bool, int add) {
    if (!s_._world || add <= 0) return;
    const int c = s_.bubbleCount();
    // The target that _addBall counts up to: 10 bubbles and add = 3 give 13. The counter itself
    // rises one ball at a time.
    s_._count = static_cast<unsigned>(c + add);
    LaunchQueue::Queue fire(static_cast<size_t>(add), LaunchQueue::entry(Ball::TYPE_FIRE, Ball::COLOR_NONE));
    // The entries go in before the sequence starts, since _addBall reads each new ball from the
    // queue.
    LaunchQueue::insertAtLauncher(s_._ballQueue, c, fire);
    startAddBallSequence();
}

void ShooterQueue::_onFire(GameEvent&) { addFireBallToHopper(true, 3); }
void ShooterQueue::addUndoBall() {
    if (!s_._world) return;
    const int c = s_.bubbleCount();
    // A negative index means there is no entry to go back to. Nothing is inserted for an undo:
    // raising the count by one makes _addBall read the ball from the queue as it stands.
    if (LaunchQueue::undoIndex(s_._ballQueue, c) < 0) return;
    s_._count = static_cast<unsigned>(c + 1);
    startAddBallSequence();
}

Vector2 ShooterQueue::currentBallPosition() const {
    if (Ball* b = s_._launcherBall.get()) return {b->x(), b->y()};
    // With no launcher ball, the launcher's resting place is the answer, so callers get a usable
    // point either way.
    return {GameWorldLevel::LAUNCHER_BALL_X, static_cast<double>(GameWorldLevel::LAUNCHER_BALL_Y())};
}

// Uses up one remaining fire ball per call. It returns the ball used, or the launcher ball if that
// one is not at rest, and null when there is no launcher ball or no fire ball left to use.
// Shooting stays off until a call gets past the fire balls.
Ball* ShooterQueue::bumpFireBall() {
    auto ball = s_._launcherBall.lock();
    if (!ball) return nullptr;
    s_._canFire = false;
    if (ball->physicsMode() != Ball::PHYSICS_INACTIVE) return ball.get();
    GMFire* fire = GameGlobal::gameModeFire;
    if (ball->name() == Ball::TYPE_FIRE && fire && fire->_fireBallsRemaining > 0 && s_.bubbleCount() > 0) {
        ball->newLaunch(s_._ballDir);
        // The local shared pointer keeps the ball alive after it leaves _balls, as the event and
        // the return value still need it.
        auto it = std::find(s_._balls.begin(), s_._balls.end(), ball);
        if (it != s_._balls.end()) s_._balls.erase(it);
        ball->remove();
        // Gone for good: nothing may act on its next use.
        s_._launcherBall.reset();
        --fire->_fireBallsRemaining;
        // As in fire, the counter goes down before the hopper ball moves up and the hopper is
        // refilled.
        s_._world->setBubbleCounter(s_.bubbleCount() - 1);
        moveBallFromHopperToLauncher();
        addNewBallToHopper();
        if (fire->_fireBallsRemaining == 0) {
            // The last fire ball is reported as a shot that missed the rack, once the queue has
            // moved on.
            BallEvent miss(BallEvent::RACK_HIT_MISS, ball.get());
            s_.dispatchEvent(miss);
        }
        s_.updateCounterText();
        log()->debug("Fire ball remains: " + std::to_string(fire->_fireBallsRemaining));
        return ball.get();
    }
    s_._canFire = true;
    return nullptr;
}

void ShooterQueue::removeLaunchBalls(int ballsToRemove) {
    s_._canFire = false;
    // Replaces any number still open from an earlier call, and the running timer is exchanged
    // along with it.
    s_._ballsToRemove = ballsToRemove;
    if (GameGlobal::gameTimer) {
        if (s_._removeBallTimer != -1) GameGlobal::gameTimer->removeCallBack(s_._removeBallTimer);
        // Each tick takes at most one ball; finish removes the timer when the number is used up or
        // no bubble is left. Until then shooting is off.
        s_._removeBallTimer = GameGlobal::gameTimer->addCallBack([this] { removeLaunchBall(); }, 500, true, true);
    }
}

void ShooterQueue::removeLaunchBall() {
    auto finish = [this] {
        if (GameGlobal::gameTimer && s_._removeBallTimer != -1)
            GameGlobal::gameTimer->removeCallBack(s_._removeBallTimer);
        s_._removeBallTimer = -1;
        s_._ballsToRemove = 0;
        s_._canFire = true;
    };
    // With no bubble left the penalty lapses at once, so a later continue is not eaten.
    if (s_.bubbleCount() <= 0) {
        finish();
        return;
    }
    auto ball = s_._launcherBall.lock();
    // Skips this tick while the launcher ball is missing, in motion or still being replaced; the
    // number is not lowered, so a later tick takes the ball.
    if (!ball || ball->physicsMode() != Ball::PHYSICS_INACTIVE || s_._hopperToLauncher_migrate != 0 ||
        s_._ballsToRemove <= 0)
        return;
    ball->newLaunch(s_._ballDir);
    auto it = std::find(s_._balls.begin(), s_._balls.end(), ball);
    if (it != s_._balls.end()) s_._balls.erase(it);
    ball->remove();
    s_._launcherBall.reset();
    s_._world->setBubbleCounter(s_.bubbleCount() - 1);
    moveBallFromHopperToLauncher();
    addNewBallToHopper();
    --s_._ballsToRemove;
    // Taking the last bubble is reported as a miss. Removing the ball hits nothing, so no rack hit
    // follows to tell listeners that the shot is over.
    if (s_.bubbleCount() == 0) {
        BallEvent miss(BallEvent::RACK_HIT_MISS, ball.get());
        s_.dispatchEvent(miss);
    }
    s_.updateCounterText();
    if (s_._ballsToRemove <= 0 || s_.bubbleCount() <= 0) finish();
}

// Resumes play after the level has ended. With addBall the rack is rebuilt and ten new bubbles are
// dealt; without it, new bubbles come just when none are left, and a player who still has some
// keeps the queue and balls as they are.
void ShooterQueue::backToGame(bool addBall) {
    if (!s_._world) return;
    if (GameGlobal::smokeStarted) {
        GameEvent e(GameEvent::ON_SMOKING_ENDED);
        s_.dispatchEvent(e);
    }
    // Works on a copy, so the loop holds even if dropping a ball changes _balls.
    auto balls = s_._balls;
    for (auto& b : balls)
        if (b && b->physicsMode() == Ball::PHYSICS_LAUNCHING) b->dropBall();
    GameGlobal::beesAttackingLaunchCount = 0;
    if (auto* score = s_._world->scoreManager()) score->setNumConsecutiveShots(0);
    s_._world->setGameOverFlag(false);
    s_._world->setLevelWon(false);
    s_._world->setLevelLost(false);
    if (auto* effects = s_._world->effectManager()) effects->setLevelComplete(false);
    GameEvent reopen(GameEvent::REOPEN_POCHER_BALL);
    s_.dispatchEvent(reopen);
    auto refill = [this] {
        LaunchQueue::Queue entries;
        for (int i = 0; i < 10; ++i)
            entries.push_back(LaunchQueue::entry(
                Ball::TYPE_STANDARD, GameGlobal::ballFactory ? GameGlobal::ballFactory->getRandomColor() : "none"));
        // Inserted while the counter still has its old value, which fixes the launcher's place in
        // the queue. The counter is then set to 10, not raised by 10.
        LaunchQueue::insertAtLauncher(s_._ballQueue, s_.bubbleCount(), entries);
        s_._world->setBubbleCounter(10);
        s_.updateCounterText();
    };
    if (addBall) {
        BallRack* rack = GameGlobal::ballRack;
        if (rack) rack->setNumHoles(0);
        GameWorldLevel::SCALE_DELTA = 12;
        GameWorldLevel::MIGRATE_DELTA = 36;
        s_._world->setIsBonusRound(false);
        refill();
        if (rack) {
            rack->clearRack();
            // Four rows of eleven places, each asking for a random ball.
            std::vector<std::vector<std::string>> rows(4, std::vector<std::string>(11, Ball::TYPE_RANDOM));
            nlohmann::json data = rows;
            rack->setRackData(data, true, false);
            if (auto* effects = s_._world->effectManager()) effects->setRack(rack);
            if (s_._guideMode) s_._guideMode->setBallRack(rack);
            if (GameObject* group = rack->rackGroup(); group && s_._inGameContainer && s_._basketOverlaySprite) {
                // Placed at the overlay's index, the rack group is drawn just below the basket
                // overlay. A negative index means the overlay is not in the container, and the
                // group is left where it is.
                int at = s_._inGameContainer->getChildIndex(s_._basketOverlaySprite.get());
                auto g = std::static_pointer_cast<platform::DisplayObject>(group->shared_from_this());
                if (at >= 0) s_._inGameContainer->addChildAt(g, at);
            }
        }
        startSequence();
    } else if (s_.bubbleCount() == 0) {
        refill();
        startSequence();
    }
}

bool ShooterQueue::checkLaucherBallSpecial() const {
    Ball* l = s_._launcherBall.get();
    // True also for an empty launcher or a count of 0, so a caller that needs an ordinary ball
    // ready to shoot can rely on false alone.
    return !(l && l->name() == Ball::TYPE_STANDARD && s_.bubbleCount() > 0);
}

Ball* ShooterQueue::launchBonusBall() {
    if (!s_._world) return nullptr;
    const int c = s_.bubbleCount();
    if (c <= 0) {
        log()->debug("launchBonusBall skipped due to no bubbles left");
        return nullptr;
    }
    Ball* rising = nullptr;
    auto ball = ballToShoot(rising);
    // Here the rising ball is returned, where launchBall returns true: null is kept for when there
    // is nothing to launch.
    if (rising) return rising;
    if (!ball) return nullptr;
    if (ball->physicsMode() != Ball::PHYSICS_INACTIVE) return ball.get();
    // A bonus ball flies slower than the aim, a little off it, and falls back.
    fire(*ball, c, [this](Ball& b) {
        // For a random value between 0 and 1, an aim of 100 becomes 70, give or take 0.05; x and y
        // are drawn separately.
        Vector2 dir{s_._ballDir.x * 0.7 + (effectsRandom() - 0.5) * 0.1,
                    s_._ballDir.y * 0.7 + (effectsRandom() - 0.5) * 0.1};
        b.launch(dir);
        b.yspd *= 1.2;
        // In dropping mode the ball does not count as in flight for the checks in launchBall and
        // swapBalls.
        b.setPhysicsMode(Ball::PHYSICS_DROPPING);
    });
    return ball.get();
}

// Takes bubbles from the counter alone, leaving the queue, launcher and hopper untouched. From 3
// bubbles, two calls give a ball, at counts 2 and 1; the third reaches 0 and gives none.
Ball* ShooterQueue::launchFountainBall() {
    if (!s_._world || !GameGlobal::ballFactory) return nullptr;
    // Never below 0, however often the fountain asks.
    const int c = std::max(0, s_.bubbleCount() - 1);
    s_._world->setBubbleCounter(c);
    if (c <= 0) return nullptr;
    auto ball = GameGlobal::ballFactory->createBall(Ball::TYPE_STANDARD, GameGlobal::ballFactory->getRandomColor());
    ball->setPhysicsMode(Ball::PHYSICS_FOUNTAIN);
    s_.addBallToArray(ball);
    const double groupY =
        GameGlobal::ballRack && GameGlobal::ballRack->rackGroup() ? GameGlobal::ballRack->rackGroup()->y() : 0;
    // Subtracting the rack group's y turns the height into the group's own coordinates, so the
    // starting point does not shift with the rack.
    ball->setPosition2D(GameWorldLevel::MONKEY_X, GameWorldLevel::MONKEY_Y() + 200 - groupY);
    // For random values between 0 and 1, the sideways speed lies between -100 and 100 and the
    // vertical one between -400 and -440, which is upward.
    ball->xspd = -100 + 200 * effectsRandom();
    ball->yspd = -400 - 40 * effectsRandom();
    ball->active = true;
    return ball.get();
}

} // namespace pondaro
