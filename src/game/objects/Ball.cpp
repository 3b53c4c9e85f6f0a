#include "game/objects/Ball.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "game/components/GameUtil.h"
#include "game/events/BallEvent.h"
#include "game/events/BallHitHummingbirdEvent.h"
#include "game/events/GameEvent.h"
#include "game/factory/BallFactory.h"
#include "game/managers/EffectManager.h"
#include "game/managers/GameRackUndoManager.h"
#include "game/managers/ObjectPool.h"
#include "game/objects/BallCollision.h"
#include "game/objects/BallRack.h"
#include "game/objects/Launcher.h"
#include "game/objects/SpawnerBall.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/LevelServices.h"
#include "game/world/PinRack.h"
#include "logging/Logger.h"
#include "manager/GameTweenManager.h"
#include "pellix/display/Animation.h"
#include "pellix/resource/AnimationResource.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TextField.h"
#include "game/ports/LevelStage.h"

namespace pondaro {

namespace {

constexpr double MAX_STEP = 0.1;
constexpr double GRAVITY = 600;
constexpr double MAX_FALL_SPEED = 1000;
constexpr double WALL_RADIUS = 25.5;
constexpr double BIRD_KEEP = 0.77;

const auto& log() {
    static const auto l = qdk::Logger::getLogger<Ball>();
    return l;
}

void sendBall(const std::string& type, Ball* ball) {
    if (!GameGlobal::gameScene) return;
    BallEvent e(type, ball);
    GameGlobal::gameScene->bus().dispatchEvent(e);
}

void redrawGuide() {
    if (GameGlobal::gameScene) GameGlobal::gameScene->redrawGuide();
}

void addToLiveBalls(Ball* ball) {
    if (!ball || !GameGlobal::gameScene) return;
    if (auto shared = ball->self()) GameGlobal::gameScene->addBallToArray(shared);
}

// A falling ball joins the rack's display group when it hangs nowhere.
void addToRackGroup(Ball* ball) {
    if (!ball || ball->parent() || !GameGlobal::ballRack) return;
    GameObject* group = GameGlobal::ballRack->rackGroup();
    if (group)
        if (auto shared = ball->self()) group->addChild(shared);
}

std::shared_ptr<pellix::AnimationResource> ballArt() { return LevelServices::get().animationResource("BallAnimation"); }

} // namespace

Ball::Ball() : GameObject("Ball") {}
Ball::~Ball() = default;

std::shared_ptr<Ball> Ball::self() {
    auto shared = weak_from_this().lock();
    return std::static_pointer_cast<Ball>(shared);
}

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
    setVisible(true);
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
    keepOnDetach_ = false;
    isColliding = nullptr;
    _isLastBall = false;
    _lastAdd = false;
    active = false;
    dynamic = false;
}

void Ball::stopListening() {
    if (lifeScene_ && lifeScene_ == GameGlobal::levelBus()) lifeScene_->removeEventListener(lifeToken_);
    lifeScene_ = nullptr;
    lifeToken_ = {};
    if (arcScene_ && arcScene_ == GameGlobal::levelBus()) arcScene_->removeEventListener(arcDropToken_);
    arcScene_ = nullptr;
    arcDropToken_ = {};
}

void Ball::remove() {
    setPhysicsMode(PHYSICS_INACTIVE);
    state_ = BALL_STATE_REMOVING;
    _vineRootBall = nullptr;
    removeFromParent();
    if (_disposeAnimationOnRemove && anim) {
        anim->removeFromParent();
        anim->remove();
        anim.reset();
    }
    if (_disposeBitmapOnRemove && _bitmap) {
        _bitmap->removeFromParent();
        _bitmap->remove();
        _bitmap.reset();
    }
    if (_ballCollision) {
        auto path = std::move(_ballCollision);
        _ballCollision.reset();
        path->dispose();
    }
    cancelProgressTween(pulse_);
    if (counterText_) {
        counterText_->removeFromParent();
        counterText_->dispose();
        counterText_.reset();
    }
    cancelProgressTween(arcTween_);
    if (shadow_) {
        shadow_->removeFromParent();
        shadow_.reset();
    }
    if (shadowArt_) {
        shadowArt_->remove();
        shadowArt_.reset();
    }
    stopListening();
    isColliding = nullptr;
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

void Ball::setPhysicsMode(int mode) {
    if (mode == physicsMode_) return;
    int old = physicsMode_;
    if (old == PHYSICS_DROPPING) sendBall(BallEvent::FINISHED_DROPPING, this);
    physicsMode_ = mode;
    switch (mode) {
    case PHYSICS_INACTIVE: dynamic = false; break;
    case PHYSICS_DROPPING:
        sendBall(BallEvent::START_DROPPING, this);
        dynamic = true;
        break;
    case PHYSICS_LAUNCHING:
    case PHYSICS_BUMPING: dynamic = true; break;
    default: break;
    }
}

double Ball::kindLaunchSpeed() const {
    if (GameGlobal::world && GameGlobal::world->isBonusRound()) return 1000;
    if (name() == TYPE_FIRE) return 1200;
    if (name() == TYPE_LIGHTNING) return 0;
    return 1000;
}

void Ball::update(double delta) {
    if (delta > MAX_STEP) delta = MAX_STEP;
    switch (physicsMode_) {
    case PHYSICS_DROPPING: stepFall(delta, false); break;
    case PHYSICS_BUMPING: stepBump(delta); break;
    case PHYSICS_LAUNCHING: stepFlight(delta); break;
    case PHYSICS_FOUNTAIN: stepFall(delta, true); break;
    default: break;
    }
}

void Ball::rendering(double) {
    setX(static_cast<float>(nx));
    setY(static_cast<float>(ny));
    if (_bitmap && ((rotAllowed && physicsMode_ == PHYSICS_DROPPING) || (physicsMode_ == PHYSICS_FOUNTAIN && yspd > 0)))
        setRotation(static_cast<float>(zrot * std::numbers::pi / 180));
}

void Ball::launch(const Vector2& dir) {
    double speed = kindLaunchSpeed();
    xspd = dir.x * speed;
    yspd = dir.y * speed;
    active = true;
    physicsMode_ = PHYSICS_LAUNCHING;
    dynamic = true;
}

void Ball::newLaunch(const Vector2& dir) {
    LevelStage* scene = GameGlobal::gameScene;
    std::shared_ptr<BallCollision> path = scene ? scene->ballCollision() : nullptr;
    if (!path) path = std::make_shared<BallCollision>();
    _ballCollision = path;
    path->setOwner(this);
    BallCollision::AimingLine line;
    if (scene) {
        const auto& aim = scene->aimingLine();
        line = {aim.x1, aim.y1, aim.x2, aim.y2};
    }
    path->refreshCollision(line);
    if (scene) scene->setBallCollision(std::make_shared<BallCollision>());
    double first = path->_collisionRayLengths.empty() ? std::numeric_limits<double>::quiet_NaN()
                                                      : path->_collisionRayLengths.front();
    if (!(first > 0)) return;
    _launchSpeed = kindLaunchSpeed();
    xspd = dir.x * _launchSpeed;
    yspd = dir.y * _launchSpeed;
    active = true;
    physicsMode_ = PHYSICS_LAUNCHING;
    dynamic = true;
}

void Ball::stepFlight(double delta) {
    if (_launchSpeed == 0 || !_ballCollision) {
        physicsMode_ = PHYSICS_INACTIVE;
        return;
    }
    std::shared_ptr<BallCollision> path = _ballCollision;
    if (!path->updateBallMovement(_launchSpeed * delta)) return;
    _launchSpeed = 0;
    Ball* hit = path->_collidedBall;
    BallRack* rack = GameGlobal::ballRack;
    if (!hit || !rack || !hit->isRacked()) {
        path->dispose();
        if (_ballCollision == path) _ballCollision.reset();
        return;
    }
    int hx = hit->_rackX, hy = hit->_rackY;
    BallRack::Cell cell = BallRack::cellBeside(hx, hy, path->_collisionSextant);
    if (Ball* there = rack->getBallAt(cell.x, cell.y); there && there->name() == TYPE_SPARKLY) {
        rack->detachBallFromRack(cell.x, cell.y, false, true);
        rack->setNumHoles(rack->numHoles() - 1);
    }
    rack->insertCollisionBall(this, cell.x, cell.y, hx, hy);
    path->dispose();
    if (_ballCollision == path) _ballCollision.reset();
}

void Ball::stepFall(double delta, bool fountain) {
    if (delta != 0 && GameGlobal::hasFlag(GameFlags::GAME_FLAG_ROTATIONS) && rotAllowed) {
        zrot = std::fmod(zrot + FRUIT_ROTATION_PER_FRAME * rotationDirection_, 360);
        if (zrot < 0) zrot += 360;
    }
    if (counterText_) setText("");
    double x = nx, y = ny;
    if (x - WALL_RADIUS < LEFT_WALL) {
        x = LEFT_WALL + WALL_RADIUS;
        xspd = -xspd;
        flipRotationDirection();
    } else if (x + WALL_RADIUS > RIGHT_WALL) {
        x = RIGHT_WALL - WALL_RADIUS;
        xspd = -xspd;
        flipRotationDirection();
    }
    yspd += GRAVITY * delta;
    if (yspd > MAX_FALL_SPEED) yspd = MAX_FALL_SPEED;
    double x2 = x + xspd * delta;
    double y2 = y + yspd * delta;

    GameWorldLevel* world = GameGlobal::world;
    if (yspd > 0 && world && world->isBonusRound() && name() == TYPE_STANDARD) {
        bonusRoundBallSwitch(x2, y2, GameGlobal::currentGameMode == 13 ? TYPE_COIN : TYPE_FRUIT);
        return;
    }
    double rackY = GameGlobal::ballRack ? GameGlobal::ballRack->slidePosition() : 0;
    if (x2 < LEFT_WALL || x2 > RIGHT_WALL || y2 > BOTTOM_EDGE - rackY) {
        if (!fountain) sendBall(BallEvent::BALL_IN_BASKET, this);
        setPosition2D(x2, y2);
        remove();
        return;
    }
    if (y2 < TOP_EDGE) {
        double dx = x2 - x;
        x2 = dx < 0 ? x - dx : x + 3 * dx;
        if (x2 < LEFT_WALL) x2 = 2 * LEFT_WALL - x2;
        else if (x2 > RIGHT_WALL) x2 = 2 * RIGHT_WALL - x2;
        y2 = -y2;
        setPosition2D(x2, y2);
        xspd = -xspd;
        yspd = -yspd;
        return;
    }
    PinRack* pins = world ? world->pinRack() : nullptr;
    const PinRack::CollisionRecord* contact = pins ? pins->collideBall(*this, x2, y2, delta) : nullptr;
    setPosition2D(x2, y2);
    if (!contact) {
        isColliding = nullptr;
        return;
    }
    if (isColliding) return;
    isColliding = contact->obj;
    flipRotationDirection();
    double len = std::hypot(contact->dx, contact->dy);
    if (len == 0) return;
    double nxv = -contact->dx / len, nyv = -contact->dy / len;
    double dot = xspd * nxv + yspd * nyv;
    double rx = xspd - 2 * dot * nxv, ry = yspd - 2 * dot * nyv;
    if (contact->type == "hummingbird") {
        auto* bird = const_cast<Hummingbird*>(static_cast<const Hummingbird*>(contact->obj));
        if (numHeadBounces >= MAX_HEAD_BOUNCES) return;
        xspd = BIRD_KEEP * rx;
        yspd = BIRD_KEEP * ry;
        if (yspd > -40 && yspd < 0) {
            yspd = -40;
            if (xspd >= 0 && xspd < 10) xspd = 10;
            else if (xspd > -10 && xspd < 0) xspd = -10;
        }
        if (GameGlobal::gameScene) {
            BallHitHummingbirdEvent e(this, bird);
            GameGlobal::gameScene->bus().dispatchEvent(e);
        }
    } else {
        double k = name() == TYPE_STEEL ? 0.8 : name() == TYPE_COCONUT ? 0.75 : 0.7;
        xspd = k * rx;
        yspd = k * ry;
    }
}

void Ball::startBallBump(double force, double deltaX, double deltaY) {
    if (name() == TYPE_HIVE) return;
    if (physicsMode_ != PHYSICS_BUMPING) {
        bumpOffset_ = {0, 0};
        physicsMode_ = PHYSICS_BUMPING;
        dynamic = true;
        active = true;
        bumpPosition_ = {nx, ny};
        bumpTime_ = BUMP_DURATION + BUMP_DURATION_RAND * GameUtil::getSeededRandom();
        bumpTimeLeft_ = 0.75 * bumpTime_;
    }
    double len = std::hypot(deltaX, deltaY);
    if (len == 0 || !std::isfinite(len)) {
        log()->error("bad bump!" + std::to_string(len));
        return;
    }
    bumpOffset_.x += force * deltaX / len;
    bumpOffset_.y += force * deltaY / len;
}

void Ball::capBallBumpAccumulatedForce() {
    double len = bumpOffset_.length();
    if (len > BUMP_INITIAL_FORCE) bumpOffset_.normalize(BUMP_INITIAL_FORCE);
}

void Ball::stepBump(double delta) {
    bumpTimeLeft_ -= delta;
    if (bumpTimeLeft_ < 0) {
        active = false;
        physicsMode_ = PHYSICS_INACTIVE;
        dynamic = false;
        bumpTimeLeft_ = 0;
        setPosition2D(bumpPosition_.x, bumpPosition_.y);
        return;
    }
    double p = bumpTime_ > 0 ? 1 - bumpTimeLeft_ / bumpTime_ : 1;
    double s = std::sin(p * std::numbers::pi);
    setPosition2D(bumpPosition_.x + bumpOffset_.x * s, bumpPosition_.y + bumpOffset_.y * s);
}

void Ball::startFall(double kx, double ky) {
    state_ = BALL_STATE_DROPPING;
    launch(Vector2(kx, ky));
    setPhysicsMode(PHYSICS_DROPPING);
    numHeadBounces = 0;
    accumulatedShotScore = 0;
    numInterceptors = 0;
    active = true;
    if (GameUtil::getSeededRandom() > 0.5) flipRotationDirection();
    addToLiveBalls(this);
    addToRackGroup(this);
}

Ball* Ball::dropBall() {
    double kx = (GameUtil::getSeededRandom() - 0.5) / 4;
    double ky = -GameUtil::getSeededRandom() / 4;
    ballDropped_ = true;
    BallRack* rack = GameGlobal::ballRack;
    if (name() == _bonusBall) {
        if (isRacked()) {
            if (rack && rack->getBallAt(_rackX, _rackY) == this) {
                keepOnDetach_ = true;
                rack->detachBallFromRack(_rackX, _rackY);
                keepOnDetach_ = false;
            } else {
                // The cell names another ball: only this ball's own hold is cut.
                log()->debug("NOT IN RACK!!");
                if (rack) rack->removeNeighborLinks(this);
                _rackX = _rackY = -1;
            }
        }
        startFall(kx, ky);
        return this;
    }
    // The bonus ball is made before this one goes back to its pool: both may share a pool.
    double ox = nx, oy = ny;
    Ball* bonus = spawnBonusBall();
    if (isRacked() && rack && rack->getBallAt(_rackX, _rackY) == this) {
        rack->detachBallFromRack(_rackX, _rackY);
    } else {
        if (isRacked() && rack) rack->removeNeighborLinks(this);
        _rackX = _rackY = -1;
        remove();
    }
    if (!bonus) return nullptr;
    bonus->setPosition(ox, oy, -50);
    bonus->startFall(kx, ky);
    return bonus;
}

Ball* Ball::spawnBonusBall() {
    if (_bonusBall.empty() || !GameGlobal::ballFactory) return nullptr;
    auto made = GameGlobal::ballFactory->createBall(_bonusBall, color.empty() ? COLOR_NONE : color);
    if (auto* me = dynamic_cast<SpawnerBall*>(this)) me->setSpawningEnabled(false);
    if (auto* it = dynamic_cast<SpawnerBall*>(made.get())) it->setSpawningEnabled(false);
    return made.get();
}

void Ball::projectBall(double xPos, double yPos, const Vector2& dir) {
    setPosition(xPos, yPos, -50);
    state_ = BALL_STATE_DROPPING;
    dynamic = true;
    setPhysicsMode(PHYSICS_DROPPING);
    xspd = dir.x;
    yspd = dir.y;
    numHeadBounces = 0;
    accumulatedShotScore = 0;
    numInterceptors = 0;
    active = true;
}

void Ball::bonusRoundBallSwitch(double xPos, double yPos, const std::string& bonusBallType) {
    if (!GameGlobal::ballFactory) return;
    auto made = GameGlobal::ballFactory->createBall(bonusBallType, bonusBallType == TYPE_COIN ? COLOR_NONE : color);
    made->setPosition(xPos, yPos, -50);
    made->setPhysicsMode(PHYSICS_DROPPING);
    made->xspd = xspd;
    made->yspd = yspd;
    made->active = true;
    if (GameGlobal::gameScene) GameGlobal::gameScene->addBallToArray(made);
    if (EffectManager* effects = GameGlobal::effectManager)
        effects->playEffectAtWorldPosition("pfx_ball_" + color, xPos - 40, yPos - 40);
    LevelServices::get().playSound("sfx_impact2");
    sendBall(BallEvent::EXPLODE, this);
    remove();
}

void Ball::popped() {
    for (Ball* l : links_)
        if (l && l->name() == TYPE_HIVE) l->onCollide(this);
}

void Ball::attachToRack(double xPosition, double yPosition, int, int, bool) {
    state_ = BALL_STATE_RACKED;
    active = false;
    setPosition2D(xPosition, yPosition);
    sendBall(BallEvent::RACK_CHANGED, this);
    redrawGuide();
}

void Ball::detachFromRack(bool bUndo) {
    // Only a ball leaving a cell is a change of the rack worth taking back.
    if (bUndo && isRacked() && GameGlobal::gameRackUndoManager) GameGlobal::gameRackUndoManager->pushBall(this);
    if (GameGlobal::ballRack) GameGlobal::ballRack->removeNeighborLinks(this);
    else
        for (auto& l : links_) l = nullptr;
    _rackX = _rackY = -1;
    if (!keepOnDetach_) remove();
    sendBall(BallEvent::RACK_CHANGED, this);
    redrawGuide();
}

void Ball::detachFromRackForMove(bool bUndo, int newRackX, int newRackY) {
    if (bUndo) {
        _undoType = BALL_UNDO_MOVED;
        if (GameGlobal::gameRackUndoManager)
            GameGlobal::gameRackUndoManager->pushBall(this, false, false, newRackX, newRackY);
    }
    if (GameGlobal::ballRack) GameGlobal::ballRack->removeNeighborLinks(this);
    else
        for (auto& l : links_) l = nullptr;
    _rackX = _rackY = -1;
}

std::string Ball::chooseReaction(const std::string& ballType) {
    if (!_vineRootBall) return REACT_UNDEFINED;
    if (ballType == TYPE_COCONUT || ballType == TYPE_STEEL || ballType == TYPE_FIRE || ballType == TYPE_LIGHTNING ||
        ballType == TYPE_RAINBOW)
        return REACT_SPECIAL;
    if (ballType == TYPE_STANDARD || ballType == TYPE_PAINT) return REACT_NOTHING;
    return REACT_UNDEFINED;
}

bool Ball::bombAboutToDetonate() {
    if (!GameGlobal::ballRack) return false;
    for (Ball* b : GameGlobal::ballRack->getBallsOfType(TYPE_RACK_BOMB))
        if (b->_numLives == 1) return true;
    return false;
}

void Ball::paintBall() {
    if (_paintedColor.empty()) return;
    if (GameGlobal::gameRackUndoManager) GameGlobal::gameRackUndoManager->pushBall(this, false, true);
    if (_paintedColor == COLOR_NONE) return;
    color = _paintedColor;
    auto resource = ballArt();
    std::string skin = "ball_" + color;
    if (!resource || !resource->hasAnimation(skin)) return;
    auto art = resource->getInstance(skin);
    art->gotoAndStop(0);
    if (_bitmap) {
        _bitmap->removeFromParent();
        _bitmap->remove();
        _bitmap.reset();
    } else if (anim) {
        anim->removeFromParent();
        anim->remove();
        anim.reset();
    }
    setBitmap(art);
    art->setX(-art->width() / 2);
    art->setY(-art->height() / 2);
    addChild(art);
}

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

bool Ball::isOnscreen() const {
    platform::Point p = localToGlobal({0, 0});
    return p.x > 0 && p.x < 640 && p.y > 0 && p.y < 960;
}

void Ball::takeOwnArt(const std::string& artName, bool playing) {
    auto resource = ballArt();
    if (!resource || !resource->hasAnimation(artName)) return;
    auto art = resource->getInstance(artName);
    if (playing) {
        anim = art;
    } else {
        art->gotoAndStop(0);
        setBitmap(art);
    }
    art->setX(-art->width() / 2);
    art->setY(-art->height() / 2);
    addChild(art);
}

void Ball::setTextVisible(bool visible) {
    if (counterText_) counterText_->setVisible(visible);
}

// Launch arcs.

void Ball::startLaunchTransition(double startX, double startY, int destRackX, int destRackY, double duration,
                                 bool triggerSound, int shadowOffset) {
    BallRack* rack = GameGlobal::ballRack;
    arcDestX_ = destRackX;
    arcDestY_ = destRackY;
    arcSavedZ_ = z;
    arcStart_ = {startX, startY};
    Vector2 end = rack ? rack->getPositionFromRack(destRackX, destRackY) : Vector2(startX, startY);
    if (rack) end.y -= rack->slidePosition();
    arcEnd_ = end;
    arcMid_ = {(startX + end.x) / 2, std::min(startY, end.y) - DEFAULT_LAUNCHED_BALL_HEIGHT};

    if (!shadow_) {
        auto node = std::make_shared<platform::Sprite>();
        if (auto resource = ballArt(); resource && resource->hasAnimation("ball_shadow")) {
            shadowArt_ = resource->getInstance("ball_shadow");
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
        int index = std::max(0, group->numChildren() - shadowOffset);
        group->addChildAt(shadow_, index);
    }
    setPosition(startX, startY, -350);
    z = -350;
    active = true;
    dynamic = true;
    if (triggerSound) LevelServices::get().playSound("sfx_spawnerLaunch");
    rackDropped_ = false;
    if (GameGlobal::gameScene && !arcScene_) {
        arcScene_ = GameGlobal::levelBus();
        BallRef me(self());
        arcDropToken_ = arcScene_->addEventListener(GameEvent::RACK_DROPPED, [me](platform::Event&) {
            if (Ball* b = me.get()) b->rackDropped_ = true;
        });
    }
    cancelProgressTween(arcTween_);
    BallRef me(self());
    arcTween_ = runProgressTween(
        duration,
        [me](double t) {
            if (Ball* b = me.get()) b->onArcUpdate(t);
        },
        [me] {
            if (Ball* b = me.get()) b->onArcLanded();
        });
}

void Ball::onArcUpdate(double t) {
    double s = 0.5 + 0.5 * std::sin(std::numbers::pi * t) + 0.5 * t;
    setScaleX(static_cast<float>(s));
    setScaleY(static_cast<float>(s));
    Vector2 p = GameUtil::getBezierPointV2(arcStart_, arcMid_, arcEnd_, t);
    setPosition(p.x, p.y, -350);
    setVisible(true);
    if (shadow_) {
        float ss = static_cast<float>(1 + 0.3 * std::sin(std::numbers::pi * t));
        shadow_->setScaleX(ss);
        shadow_->setScaleY(ss);
        Vector2 q = Vector2::lerp(arcStart_, arcEnd_, t);
        shadow_->setX(static_cast<float>(q.x));
        shadow_->setY(static_cast<float>(q.y));
    }
}

void Ball::onArcLanded() {
    arcTween_.reset();
    if (arcScene_ && arcScene_ == GameGlobal::levelBus()) arcScene_->removeEventListener(arcDropToken_);
    arcScene_ = nullptr;
    arcDropToken_ = {};
    LevelServices::get().playSound("sfx_impact1");
    if (shadow_) {
        shadow_->removeFromParent();
        shadow_.reset();
    }
    if (shadowArt_) {
        shadowArt_->remove();
        shadowArt_.reset();
    }
    BallRack* rack = GameGlobal::ballRack;
    setPosition(arcEnd_.x, arcEnd_.y, arcSavedZ_);
    z = arcSavedZ_;
    setScaleX(1);
    setScaleY(1);
    bool changer = colorChanger;
    _spawned = false;
    colorChanger = false;
    Ball* occupant = rack ? rack->getBallAt(arcDestX_, arcDestY_) : nullptr;
    if (occupant) {
        if (changer) {
            occupant->_paintedColor = color;
            occupant->paintBall();
            remove();
        } else {
            dropBall();
        }
        return;
    }
    if (!rack || rackDropped_ || changer || rack->getBallsAroundArray(arcDestX_, arcDestY_).empty()) {
        dropBall();
        return;
    }
    rack->attachBallToRack(this, arcEnd_.x, arcEnd_.y, arcDestX_, arcDestY_);
    if (!isRacked()) {
        dropBall();
        return;
    }
    if (hasHiveAbove()) {
        dropBall();
        return;
    }
    bool onlyPlaceholders = true;
    for (Ball* n : rack->getBallsAroundArray(arcDestX_, arcDestY_))
        if (n->name() != TYPE_SPARKLY) onlyPlaceholders = false;
    if (onlyPlaceholders) dropBall();
}

// Life counters.

void Ball::startLifeCounter(int lives) {
    if (GameGlobal::beesAttackingLaunchCount != 0 && name() != TYPE_RACK_BOMB) return;
    _numLives = lives;
    setText(std::to_string(lives));
    if (GameGlobal::gameScene && !lifeScene_) {
        lifeScene_ = GameGlobal::levelBus();
        BallRef me(self());
        lifeToken_ = lifeScene_->addEventListener(GameEvent::TURN_COMPLETE, [me](platform::Event& e) {
            if (Ball* b = me.get()) b->onLifeUpdate(static_cast<GameEvent&>(e));
        });
    }
}

void Ball::removeLifeCounter() {
    _numLives = 0;
    setText("");
    if (lifeScene_ && lifeScene_ == GameGlobal::levelBus()) lifeScene_->removeEventListener(lifeToken_);
    lifeScene_ = nullptr;
    lifeToken_ = {};
}

void Ball::onLifeUpdate(GameEvent&) {
    if (GameGlobal::beesAttackingLaunchCount != 0) {
        int full = LevelServices::get().getInt("gameSetting", "rackBombLives", 6);
        if (_numLives == full) {
            --_numLives;
            setText(std::to_string(_numLives));
        }
        return;
    }
    if (GameGlobal::world && GameGlobal::gameScene) {
        Launcher* launcher = GameGlobal::gameScene->launcher();
        int count = launcher ? launcher->launchCount() : 0;
        if (lifeCounterTurn_ == count) return;
        lifeCounterTurn_ = count;
    }
    if (!isOnscreen()) return;
    int n = _numLives - 1;
    setText(std::to_string(n));
    bool bomb = name() == TYPE_RACK_BOMB;
    if (n > 0) {
        _numLives = n;
    } else if (!ballDropped_) {
        removeLifeCounter();
        if (bomb) {
            LevelServices::get().playSound("sfx_fire_03");
            if (GameGlobal::ballRack) GameGlobal::ballRack->bombDetonate(this, true, 10);
        }
    }
    if (bomb) sendBall(BallEvent::BOMB_TICKED, this);
}

void Ball::setText(const std::string& text) {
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
    addChild(counterText_);
    centreCounterText();
    if (!pulse_) startPulse();
}

// One pulse: 1 to 1.5 and back in 0.5 s, again while lives remain.
void Ball::startPulse() {
    // Without a tween manager the pulse would restart at once, forever.
    if (!GameGlobal::tweenManager) return;
    BallRef me(self());
    pulse_ = runProgressTween(
        0.5,
        [me](double t) {
            Ball* b = me.get();
            if (!b || !b->counterText_) return;
            double k = b->_textScale * (t < 0.5 ? 1 + t : 2 - t);
            b->counterText_->setScaleX(static_cast<float>(k));
            b->counterText_->setScaleY(static_cast<float>(k));
            b->centreCounterText();
        },
        [me] {
            Ball* b = me.get();
            if (!b) return;
            b->pulse_.reset();
            if (b->_numLives != 0) b->startPulse();
        });
}

void Ball::centreCounterText() {
    if (!counterText_) return;
    counterText_->setX(static_cast<float>(_textX - counterText_->width() / 2));
    counterText_->setY(static_cast<float>(_textY - counterText_->height() / 2));
}

} // namespace pondaro
