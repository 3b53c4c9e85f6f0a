/*
 * Flies a ball along a curve into a rack cell and settles what becomes of it there. start fixes
 * the curve, sets up the shadow and listens for a rack drop; a progress tween then calls update on
 * the way and landed at the end. cancel clears the tween and shadow but leaves the listener, which
 * stopListening removes. The callbacks also hold a BallRef and do nothing once it yields no ball.
 */
#include "game/objects/BallLaunchArc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/components/GameUtil.h"
#include "game/events/GameEvent.h"
#include "game/objects/Ball.h"
#include "game/objects/BallArt.h"
#include "game/objects/BallRack.h"
#include "game/objects/GameObject.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "game/world/LevelServices.h"
#include "pellix/display/Animation.h"
#include "platform/display/Sprite.h"

namespace pondaro {

void BallLaunchArc::start(double startX, double startY, int destRackX, int destRackY, double duration,
                          bool triggerSound, int shadowOffset) {
    Ball& b = ball_;
    BallRack* rack = GameGlobal::ballRack;
    arcDestX_ = destRackX;
    arcDestY_ = destRackY;
    // The flight runs at depth -350, so the old depth is kept for landed to restore.
    arcSavedZ_ = b.z;
    arcStart_ = {startX, startY};
    // Without a rack the flight ends where it began.
    Vector2 end = rack ? rack->getPositionFromRack(destRackX, destRackY) : Vector2(startX, startY);
    if (rack) end.y -= rack->slidePosition();
    arcEnd_ = end;
    // Smaller y is higher, so the middle point lies above the higher end: with ends at 700 and 200
    // it is measured up from 200.
    arcMid_ = {(startX + end.x) / 2, std::min(startY, end.y) - Ball::DEFAULT_LAUNCHED_BALL_HEIGHT};

    if (!shadow_) {
        auto node = std::make_shared<platform::Sprite>();
        // Missing art leaves an empty node, and the flight goes on without a visible shadow.
        if ((shadowArt_ = BallArt::instance("ball_shadow"))) {
            shadowArt_->setX(-shadowArt_->width() / 2);
            shadowArt_->setY(-shadowArt_->height() / 2);
            node->addChild(shadowArt_);
        }
        shadow_ = node;
    }
    shadow_->setX(static_cast<float>(startX));
    shadow_->setY(static_cast<float>(startY));
    shadow_->setVisible(true);
    if (GameObject* group = rack ? rack->rackGroup() : nullptr) {
        // The offset counts places down from the top of the group: 12 children and offset 3 give
        // index 9, and an offset beyond the count gives 0.
        int index = std::max(0, group->numChildren() - shadowOffset);
        group->addChildAt(shadow_, index);
    }
    b.setPosition(startX, startY, -350);
    b.z = -350;
    b.active = true;
    b.dynamic = true;
    if (triggerSound) LevelServices::get().playSound("sfx_spawnerLaunch");
    rackDropped_ = false;
    // arcScene_ also tells that a listener is in place, so a second start does not add another.
    if (GameGlobal::gameScene && !arcScene_) {
        arcScene_ = GameGlobal::levelBus();
        BallRef me(b.self());
        arcDropToken_ = arcScene_->addEventListener(GameEvent::RACK_DROPPED, [this, me](platform::Event&) {
            if (me.get()) rackDropped_ = true;
        });
    }
    // An earlier flight is ended first, so that two tweens never drive the same ball.
    GameObject::cancelProgressTween(arcTween_);
    BallRef me(b.self());
    arcTween_ = GameObject::runProgressTween(
        duration,
        [this, me](double t) {
            if (me.get()) update(t);
        },
        [this, me] {
            if (me.get()) landed();
        });
}

void BallLaunchArc::update(double t) {
    Ball& b = ball_;
    // The scale goes from 0.5 at t = 0 through 1.25 at t = 0.5 to 1 at t = 1, so the ball lands at
    // its normal size.
    double s = 0.5 + 0.5 * std::sin(std::numbers::pi * t) + 0.5 * t;
    b.setScaleX(static_cast<float>(s));
    b.setScaleY(static_cast<float>(s));
    Vector2 p = GameUtil::getBezierPointV2(arcStart_, arcMid_, arcEnd_, t);
    b.setPosition(p.x, p.y, -350);
    b.setVisible(true);
    if (shadow_) {
        float ss = static_cast<float>(1 + 0.3 * std::sin(std::numbers::pi * t));
        shadow_->setScaleX(ss);
        shadow_->setScaleY(ss);
        Vector2 q = Vector2::lerp(arcStart_, arcEnd_, t);
        shadow_->setX(static_cast<float>(q.x));
        shadow_->setY(static_cast<float>(q.y));
    }
}

void BallLaunchArc::cancel() {
    GameObject::cancelProgressTween(arcTween_);
    if (shadow_) {
        shadow_->removeFromParent();
        shadow_.reset();
    }
    if (shadowArt_) {
        shadowArt_->remove();
        shadowArt_.reset();
    }
}

void BallLaunchArc::stopListening() {
    if (arcScene_ && arcScene_ == GameGlobal::levelBus()) arcScene_->removeEventListener(arcDropToken_);
    arcScene_ = nullptr;
    arcDropToken_ = {};
}

void BallLaunchArc::landed() {
    Ball& b = ball_;
    // The tween has run out, so its handle goes first; the cancel below then has only the shadow
    // to clear.
    arcTween_.reset();
    stopListening();
    LevelServices::get().playSound("sfx_impact1");
    cancel();
    BallRack* rack = GameGlobal::ballRack;
    b.setPosition(arcEnd_.x, arcEnd_.y, arcSavedZ_);
    b.z = arcSavedZ_;
    b.setScaleX(1);
    b.setScaleY(1);
    // Read before the flag is cleared, because the choices below still depend on it.
    bool changer = b.colorChanger;
    b._spawned = false;
    b.colorChanger = false;
    Ball* occupant = rack ? rack->getBallAt(arcDestX_, arcDestY_) : nullptr;
    // In a taken cell a colour changer paints the occupant and disappears, while an ordinary ball
    // falls.
    if (occupant) {
        if (changer) {
            occupant->_paintedColor = b.color;
            occupant->paintBall();
            b.remove();
        } else {
            b.dropBall();
        }
        return;
    }
    // An empty cell holds the ball only if the rack did not drop during the flight and there is a
    // neighbour to hang on; a colour changer finds nothing to paint here and falls.
    if (!rack || rackDropped_ || changer || rack->getBallsAroundArray(arcDestX_, arcDestY_).empty()) {
        b.dropBall();
        return;
    }
    rack->attachBallToRack(&b, arcEnd_.x, arcEnd_.y, arcDestX_, arcDestY_);
    // Attaching may not have taken hold, so the ball's own state is asked afterwards.
    if (!b.isRacked()) {
        b.dropBall();
        return;
    }
    if (b.hasHiveAbove()) {
        b.dropBall();
        return;
    }
    // Placeholders hold nothing up: a ball with no other kind beside it falls even though it was
    // just attached.
    bool onlyPlaceholders = true;
    for (Ball* n : rack->getBallsAroundArray(arcDestX_, arcDestY_))
        if (n->name() != Ball::TYPE_SPARKLY) onlyPlaceholders = false;
    if (onlyPlaceholders) b.dropBall();
}

} // namespace pondaro
