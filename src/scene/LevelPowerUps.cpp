/*
 * Carries out the level's power-ups and puts friends' bubbles on the launcher, working on state
 * held by GameScene. The scroll peak is a chain of tweens: scrollPeakPowerUp slides the in-game
 * container, scrollPeakWait holds it, scrollPeakEnd slides it back and scrollPeakComplete gives
 * back the guide and the touch. Along the way scrollPeakUpdate holds the hopper ball in place and
 * attaches loose balls to the rack. useFriendBubble checks the request in full before it replaces
 * the launcher ball.
 */
#include "scene/LevelPowerUps.h"

#include <algorithm>

#include "game/events/GameEvent.h"
#include "game/factory/BallFactory.h"
#include "game/gamemode/GuideMode.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRack.h"
#include "game/objects/GameObject.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "kit/GameTweenManager.h"
#include "logging/Logger.h"
#include "platform/display/Sprite.h"
#include "scene/GameScene.h"
#include "scene/LevelFlowHooks.h"
#include "ui/LevelProfile.h"
#include <optional>

namespace pondaro {

namespace {

const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto l = qdk::Logger::getLogger<GameScene>();
    return l;
}

} // namespace

LevelPowerUps::LevelPowerUps(GameScene& scene) : s_(scene) {}

void LevelPowerUps::fireShotPowerUp(GameEvent&) { s_.addFireBallToHopper(true, 1); }
void LevelPowerUps::precisionPowerUp(GameEvent&) {
    // Without a factory hook the present guide stays, since the check comes before it is torn
    // down.
    if (!LevelFlowHooks::createGuideMode) return;
    // The old guide is detached and disposed of before the new one is made, so using the power-up
    // twice leaves one guide in the container.
    if (s_._guideMode) {
        s_._guideMode->removeFromParent();
        s_._guideMode->cleanup();
        s_._guideMode->dispose();
    }
    s_._guideMode = LevelFlowHooks::createGuideMode("PrecisionGuideMode");
    if (s_._guideMode && s_._inGameContainer) {
        s_._guideMode->setBallRack(GameGlobal::ballRack);
        // Index 0 places the guide behind the container's other children.
        s_._inGameContainer->addChildAt(s_._guideMode, 0);
    }
}

void LevelPowerUps::scrollPeakPowerUp() {
    if (!s_._inGameContainer || !GameGlobal::tweenManager) return;
    // With no rack the slide position counts as 0, which gives the full distance of 50.
    const double slide = GameGlobal::ballRack ? GameGlobal::ballRack->slidePosition() : 0;
    // A rack resting lower than 50 gives no slide: the peak goes straight to its hold.
    const double d = std::max(0.0, 50 - slide);
    // Distance over speed, so the slide runs at the same pace whatever the distance: a slide
    // position of 20 leaves d = 30. scrollPeakEnd uses the same duration for the way back.
    s_.scrollPeakDuration = d / s_._scrollPeakSpd;
    s_.scrollPeakStart = true;
    // Touch stays off until scrollPeakComplete calls setBackgroundTouchable.
    s_.setTouchable(false);
    if (s_._guideMode) s_._guideMode->setVisible(false);
    if (d <= 0) {
        scrollPeakWait();
        return;
    }
    TweenVars v;
    v.set("y", d);
    v.onUpdate = [this] { scrollPeakUpdate(); };
    v.onComplete = [this] { scrollPeakWait(); };
    GameGlobal::tweenManager->to(s_._inGameContainer, s_.scrollPeakDuration, v);
}

void LevelPowerUps::scrollPeakWait() {
    if (!s_._inGameContainer || !GameGlobal::tweenManager) return;
    TweenVars v;
    v.onUpdate = [this] { scrollPeakUpdate(); };
    v.onComplete = [this] { scrollPeakEnd(); };
    // The empty target has nothing to animate; the tween serves as a timer of length 1.0 that
    // leads on to scrollPeakEnd.
    GameGlobal::tweenManager->to(std::shared_ptr<ITweenTarget>(), 1.0, v);
}

void LevelPowerUps::scrollPeakEnd() {
    if (!s_._inGameContainer || !GameGlobal::tweenManager) return;
    // With no distance to cover, the return tween is skipped: y is set to exactly 0, the balls are
    // placed one last time and the peak completes at once.
    if (s_.scrollPeakDuration <= 0 || s_._inGameContainer->y() == 0) {
        s_._inGameContainer->setY(0);
        scrollPeakUpdate();
        scrollPeakComplete();
        return;
    }
    TweenVars v;
    v.set("y", 0);
    v.onUpdate = [this] { scrollPeakUpdate(); };
    v.onComplete = [this] { scrollPeakComplete(); };
    GameGlobal::tweenManager->to(s_._inGameContainer, s_.scrollPeakDuration, v);
}

void LevelPowerUps::scrollPeakComplete() {
    s_.scrollPeakStart = false;
    if (s_._guideMode) s_._guideMode->setVisible(true);
    s_.setBackgroundTouchable();
}

void LevelPowerUps::scrollPeakUpdate() {
    const float cy = s_._inGameContainer ? s_._inGameContainer->y() : 0;
    // Subtracting the container's shift cancels it: with the container at 30, the hopper ball is
    // set 30 less than its resting y and so stays put on screen.
    if (s_._ballIndicatorSprite) s_._ballIndicatorSprite->setY(-cy);
    if (Ball* h = s_._hopperBall.get()) h->setY(static_cast<float>(GameWorldLevel::HOPPER_BALL_Y() - cy));
    // Repeated on each update, so touch that was turned on again during the scroll goes off once
    // more.
    s_.setTouchable(false);
    if (BallRack* rack = GameGlobal::ballRack; rack && rack->rackGroup()) {
        GameObject* group = rack->rackGroup();
        for (auto& b : s_._balls) {
            // Picks balls that are still in the level but have no parent. Hives go on top of the
            // rack group, the others to index 0, behind its children.
            if (!b || b->parent() || b->isRemoved()) continue;
            if (b->name() == Ball::TYPE_HIVE) {
                group->addChild(b);
                b->update(0);
            } else {
                group->addChildAt(b, 0);
            }
        }
    }
    s_.redrawGuide();
}

void LevelPowerUps::useFriendBubble(const std::string& color, const std::string& qid) {
    // Refused unless a standard ball is on the launcher and bubbles remain, as
    // checkLaucherBallSpecial returns true in the other cases.
    if (!GameGlobal::ballFactory || s_.checkLaucherBallSpecial()) return;
    // These two ids need no record in the profile: they get one of type "0", so just the colour
    // check applies, and they are paid for from the ADD_FRIENDS stock at the end.
    const bool builtIn = qid == "1" || qid == "2";
    std::optional<LevelProfile::FriendBubble> record;
    if (builtIn)
        record = LevelProfile::FriendBubble{"0", color};
    else
        record = LevelProfile::get().getFriendBubble(qid);
    if (!record) {
        log()->warn("friend bubble refused: no bubble of friend " + qid);
        return;
    }
    // A friend's bubble comes from another player: only the level's colours or the three kinds.
    std::string type, ballColor;
    if (record->type == "0") {
        auto inUse = GameGlobal::ballFactory->getBallColorsInUse();
        if (std::find(inUse.begin(), inUse.end(), color) == inUse.end()) {
            log()->warn("friend bubble refused: colour \"" + color + "\" is not one of the level's");
            return;
        }
        type = Ball::TYPE_STANDARD;
        ballColor = color;
    } else if ((record->type == "1" && color == Ball::TYPE_FIRE) ||
               (record->type == "2" && color == Ball::TYPE_STEEL) ||
               (record->type == "3" && color == Ball::TYPE_COCONUT)) {
        // For these kinds the colour argument holds the ball type itself, and ballColor stays
        // empty.
        type = color;
    } else {
        log()->warn("friend bubble refused: kind \"" + record->type + "\" with \"" + color + "\"");
        return;
    }
    log()->debug("use friend bubble in color " + color);
    // Reached after all the checks, so a refused request leaves the launcher ball where it was.
    // The new ball takes its place, and the bubble counter is not touched.
    if (auto old = s_._launcherBall.lock()) {
        auto it = std::find(s_._balls.begin(), s_._balls.end(), old);
        if (it != s_._balls.end()) s_._balls.erase(it);
        old->remove();
    }
    auto ball = GameGlobal::ballFactory->createBall(type, ballColor);
    ball->setPhysicsMode(Ball::PHYSICS_INACTIVE);
    s_._balls.push_back(ball);
    if (s_._launchBallSprite) s_._launchBallSprite->addChild(ball);
    s_.addNewBallToLauncher(ball, true);
    ball->putOnLauncher();
    if (!builtIn) {
        // Kept with a reference to the ball, by which ShooterQueue::launchBall knows a friend's
        // bubble when it is fired.
        GameScene::FriendBubble f;
        f.qid = qid;
        f.color = color;
        f.ball = BallRef(ball);
        s_._bffFriends.push_back(f);
    } else {
        LevelProfile::get().updatePowerUp(LevelProfile::ADD_FRIENDS, -1);
    }
}

} // namespace pondaro
