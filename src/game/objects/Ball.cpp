#include "game/objects/Ball.h"

#include "game/events/BallEvent.h"
#include "game/managers/ObjectPool.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "pellix/display/Animation.h"
#include "platform/display/DisplayObjectContainer.h"
#include "scene/GameScene.h"

namespace pondaro {

// The pool life of a ball lives here; motion, reactions and the rack's use of the links are
// the board's and fill the other slots.
Ball::Ball() : GameObject("") {}
Ball::~Ball() = default;

void Ball::dispose() { cleanUp(); }

void Ball::cleanUp() {
    if (isDisposed()) return;
    remove();
    if (anim) {
        anim->remove();
        anim.reset();
    }
    if (_bitmap) {
        _bitmap->remove();
        _bitmap.reset();
    }
    GameObject::cleanUp();
}

void Ball::initialize() {
    setX(0);
    setY(0);
    z = 0;
    nx = ny = 0;
    nz = 2;
    setAlpha(1);
    setRotation(0);
    setScaleX(1);
    setScaleY(1);
    color = COLOR_NONE;
    state_ = BALL_STATE_NA;
    physicsMode_ = PHYSICS_INACTIVE;
    xspd = yspd = 0;
    zrot = 0;
    rotationDirection_ = 1;
    rotAllowed = false;
    _rackX = _rackY = -1;
    for (auto& l : links_) l = nullptr;
    _numLives = 0;
    lifeCounterTurn_ = 0;
    numHeadBounces = 0;
    accumulatedShotScore = 0;
    numInterceptors = 0;
    _launchSpeed = 0;
    _ballCollision.reset();
    _vineRootBall = nullptr;
    _undoType = BALL_UNDO_POPPED;
    _spawned = false;
    colorChanger = false;
    ballDropped_ = false;
    rackDropped_ = false;
    isColliding = nullptr;
    shadow_.reset();
    launchArcTween_.reset();
    _isLastBall = false;
    _lastAdd = false;
    active = false;
    dynamic = false;
}

void Ball::remove() {
    state_ = BALL_STATE_REMOVING;
    removeFromParent();
    if (_disposeBitmapOnRemove && _bitmap) {
        _bitmap->removeFromParent();
        _bitmap->remove();
        _bitmap.reset();
    }
    if (_disposeAnimationOnRemove && anim) {
        anim->removeFromParent();
        anim->remove();
        anim.reset();
    }
    _ballCollision.reset();
    // Once only: the pool is forgotten after handing the object back.
    if (ObjectPool* pool = _objectPool) {
        _objectPool = nullptr;
        pool->releaseObject(this);
    }
}

void Ball::postRackAddInit() {}
void Ball::rackInitialized() {}
void Ball::disableBall() {}
void Ball::makeZombie() {}
void Ball::onCollide(Ball*) {}
void Ball::update(double) {}
void Ball::launch(const Vector2& dir) {
    xspd = dir.x * _launchSpeed;
    yspd = dir.y * _launchSpeed;
    setPhysicsMode(PHYSICS_LAUNCHING);
}
void Ball::startBallBump(double, double, double) {}
void Ball::rendering(double) {
    setX(static_cast<float>(nx));
    setY(static_cast<float>(ny));
}
void Ball::projectBall(double, double, const Vector2&) {}
Ball* Ball::dropBall() { return nullptr; }
Ball* Ball::spawnBonusBall() { return nullptr; }
void Ball::popped() {}
void Ball::attachToRack(double xPosition, double yPosition, int, int, bool) {
    state_ = BALL_STATE_RACKED;
    active = false;
    setPosition2D(xPosition, yPosition);
}
void Ball::detachFromRack(bool) {
    _rackX = _rackY = -1;
    remove();
}
void Ball::startLaunchTransition(double, double, int, int, double, bool, int) {}
std::string Ball::chooseReaction(const std::string&) { return REACT_UNDEFINED; }
bool Ball::bombAboutToDetonate() { return false; }
void Ball::paintBall() { color = _paintedColor; }
void Ball::onLifeUpdate(GameEvent&) {}
void Ball::newLaunch(const Vector2& dir) { launch(dir); }
void Ball::startLifeCounter(int lives) { _numLives = lives; }
void Ball::removeLifeCounter() { _numLives = 0; }

bool Ball::hasNeighbors() const {
    for (auto* l : links_)
        if (l) return true;
    return false;
}

std::vector<Ball*> Ball::getNeighborOfType(const std::string& ballType) const {
    std::vector<Ball*> out;
    for (auto* l : links_)
        if (l && l->name() == ballType) out.push_back(l);
    return out;
}

Ball* Ball::getHiveAbove() const {
    for (int k = 0; k < 2; ++k) {
        Ball* l = links_[k];
        if (l && (l->name() == TYPE_HIVE || l->name() == TYPE_ROW_RAMMER)) return l;
    }
    return nullptr;
}

void Ball::putOnLauncher(bool migrate) {
    if (migrate) return;
    setPosition(GameWorldLevel::LAUNCHER_BALL_X, GameWorldLevel::LAUNCHER_BALL_Y(), 2);
}

void Ball::putInHopper() { setPosition(GameWorldLevel::HOPPER_BALL_X, GameWorldLevel::HOPPER_BALL_Y(), -350); }

void Ball::setBallX(double v) {
    setX(static_cast<float>(v));
    nx = v;
}

void Ball::setBallY(double v) {
    setY(static_cast<float>(v));
    ny = v;
}

void Ball::setPhysicsMode(int mode) {
    int old = physicsMode_;
    physicsMode_ = mode;
    if (!GameGlobal::gameScene || old == mode) return;
    if (mode == PHYSICS_DROPPING) {
        BallEvent e(BallEvent::START_DROPPING, this);
        GameGlobal::gameScene->dispatchEvent(e);
    } else if (old == PHYSICS_DROPPING) {
        BallEvent e(BallEvent::FINISHED_DROPPING, this);
        GameGlobal::gameScene->dispatchEvent(e);
    }
}

void Ball::capBallBumpAccumulatedForce() {}
void Ball::detachFromRackForMove(bool, int, int) { _rackX = _rackY = -1; }
void Ball::bonusRoundBallSwitch(double, double, const std::string&) {}
bool Ball::isOnscreen() const { return false; }
void Ball::setTextVisible(bool) {}
void Ball::setText(const std::string&) {}

} // namespace pondaro
