/*
 * Fires a shot that strikes at once along a ray and then shows a bolt for a short time.
 * newLaunch() places the bolt, blasts the struck cells and starts a timer; its ticks flicker the
 * bolt, and its end removes the ball and reports a hit or a miss. GameGlobal::lightningBlasting
 * stays true from launch until onBoltEnd() has sent its events.
 */
#include "game/objects/LightningBall.h"

#include <cmath>
#include <numbers>

#include "game/events/BallEvent.h"
#include "game/events/GameEvent.h"
#include "game/gamemode/GameMode.h"
#include "game/managers/GameRackUndoManager.h"
#include "game/objects/BallRack.h"
#include "game/objects/SpecialSupport.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "game/world/LevelServices.h"
#include "pellix/display/Animation.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"

namespace pondaro {

LightningBall::LightningBall() : Ball("fruit") {
    anim = special::animation("BallAnimation", "ball_lighting");
    bolt_ = special::animation("BallAnimation", "lighting_effect");
    if (bolt_) bolt_->gotoAndStop(0);
    hitDuration_ = special::settingNumber("lightningHitDuration", LIGHTNING_HIT_DURATION);
    missDuration_ = special::settingNumber("lightningMissDuration", LIGHTNING_MISS_DURATION);
    rayLength_ = special::settingNumber("lightningRayLength", LIGHTNING_RAY_LENGTH);
    maxBalls_ = special::settingInt("lightningMaxBalls", LIGHTNING_MAX_BALLS);
    flash_ = LevelServices::get().writeMask();
}

LightningBall::~LightningBall() = default;

void LightningBall::remove() {
    if (flash_) flash_->removeFromParent();
    if (boltHolder_) boltHolder_->removeFromParent();
    if (bolt_) bolt_->removeFromParent();
    Ball::remove();
}

double LightningBall::aimAngle(const Vector2& dir) {
    // acos covers only 0 to pi, so a direction with negative y is mirrored: (0, -1) gives pi / 2,
    // then 3 pi / 2. A zero vector gives NaN.
    double t = std::acos(dir.x / std::hypot(dir.x, dir.y));
    if (dir.y < 0) t = 2 * std::numbers::pi - t;
    return t;
}

void LightningBall::newLaunch(const Vector2& dir) {
    Ball::newLaunch(dir);
    double t = aimAngle(dir);
    GameGlobal::lightningBlasting = true;
    special::sendGame(GameEvent::MOUSE_FOLLOWER_STATE, false);
    special::playSound("sfx_lightningZap");

    LevelStage* scene = GameGlobal::gameScene;
    boltHolder_ = std::make_shared<platform::Sprite>();
    boltHolder_->setX(x());
    boltHolder_->setY(y());
    // Straight up is 3 pi / 2, which leaves the bolt art unturned.
    boltHolder_->setRotation(static_cast<float>(t - 3 * std::numbers::pi / 2));
    if (bolt_) {
        // Measured before scaling, with 1 used for an empty size so that the division by h below
        // holds.
        float w = bolt_->width() > 0 ? bolt_->width() : 1;
        float h = bolt_->height() > 0 ? bolt_->height() : 1;
        bolt_->setScaleX(bolt_->scaleX() * 1.5f);
        // Stretches the bolt to a height of 860: a measured height of 430 doubles the scale.
        bolt_->setScaleY(bolt_->scaleY() * 860 / h);
        float scaled = w * 1.5f;
        // Centres the widened bolt 5 to the left of the holder's origin: a width of 100 becomes
        // 150, and x is -80.
        bolt_->setX(-scaled / 2 - 5);
        bolt_->setY(-790);
        bolt_->setVisible(true);
        boltHolder_->addChild(bolt_);
    }
    if (scene) scene->layer(StageLayer::Scene)->addChild(boltHolder_);

    _lightningHit = false;
    double cx = std::cos(t), cy = std::sin(t);
    BallRack* rack = GameGlobal::ballRack;
    // With a NaN direction or no rack, the ray is skipped and the shot counts as a miss.
    if (!std::isnan(cx) && !std::isnan(cy) && rack) {
        auto cells = rack->rayCollideList(nx, ny, nx + rayLength_ * cx, ny + rayLength_ * cy, 40);
        if (!cells.empty()) {
            // Only the first maxBalls_ cells of the list are kept, so 8 cells with a limit of 5
            // lose the last 3; 0 means no limit.
            if (maxBalls_ != 0 && cells.size() > static_cast<size_t>(maxBalls_))
                cells.resize(static_cast<size_t>(maxBalls_));
            rack->lightningBlastRack(cells, hitDuration_, Vector2{cx, cy});
            _lightningHit = true;
        }
    }
    special::sendShake(0.5, 30, 1.0 / 30);
    flicker_ = 0;
    special::cancel(boltTween_);
    boltTween_ = special::timer(
        _lightningHit ? hitDuration_ : missDuration_, [this] { onBoltUpdate(); }, [this] { onBoltEnd(); });
    special::sendGame(GameEvent::LIGHTNING_BALL, true);
    if (flash_ && scene) special::addBoltFlash(flash_, *scene->layer(StageLayer::Scene));
    // Without a timer nothing else would call onBoltEnd(), and lightningBlasting would stay set.
    if (!boltTween_) onBoltEnd();
}

void LightningBall::onBoltUpdate() { special::flickerBolt(flicker_, _nextFrameToggle, bolt_.get(), flash_.get()); }

void LightningBall::onBoltEnd() {
    boltTween_.reset();
    bool hit = _lightningHit;
    // Outside play the bolt is cleared away without sending the events below, so no turn is
    // completed here.
    if (!GameGlobal::world || GameGlobal::currentGameMode != GameMode::GM_PLAY) {
        remove();
        GameGlobal::lightningBlasting = false;
        return;
    }
    remove();
    special::sendGame(GameEvent::LIGHTNING_BALL, false);
    special::sendGame(GameEvent::MOUSE_FOLLOWER_STATE, true);
    if (!hit) {
        special::sendBall(BallEvent::RACK_HIT_MISS, this);
    } else {
        // The undo entry is made before listeners hear that the turn is complete.
        if (GameGlobal::gameRackUndoManager) GameGlobal::gameRackUndoManager->pushBall(this, false);
        special::sendGame(GameEvent::TURN_COMPLETE);
    }
    // Cleared last: the turn's listeners still see a lightning shot.
    GameGlobal::lightningBlasting = false;
}

} // namespace pondaro
