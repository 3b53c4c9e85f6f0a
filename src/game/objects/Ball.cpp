/*
 * Carries a pooled ball through its uses: initialize() restores the starting record, and remove()
 * takes the ball off the display, stops its counter and launch arc and gives it back to its pool.
 * In between, update() passes the time step to the motion that fits the physics mode, and
 * rendering() copies the logical position to the display. Changes of mode go through
 * setPhysicsMode(), which also sends the dropping events. The rack operations keep links, cell,
 * undo record and aiming guide in step. Motion, arcs and life counts are forwarded to parts that
 * are friends of the class.
 */
#include "game/objects/Ball.h"

#include <cmath>
#include <numbers>

#include "game/events/BallEvent.h"
#include "game/factory/BallFactory.h"
#include "game/managers/GameRackUndoManager.h"
#include "game/managers/ObjectPool.h"
#include "game/objects/BallArt.h"
#include "game/objects/BallCollision.h"
#include "game/objects/BallRack.h"
#include "game/objects/SpawnerBall.h"
#include "game/objects/SpecialSupport.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "pellix/display/Animation.h"
#include "platform/display/TextField.h"

namespace pondaro {

namespace {

// Longest step the motion gets: after a slow frame of 0.5 the ball advances by 0.1 and lags
// instead of jumping.
constexpr double MAX_STEP = 0.1;

void redrawGuide() {
    if (GameGlobal::gameScene) GameGlobal::gameScene->redrawGuide();
}

} // namespace

Ball::Ball() : GameObject("Ball"), motion_(*this), launchArc_(*this), lifeCounter_(*this) {}

Ball::Ball(std::string bonusBall, const std::string& artName, bool artPlaying) : Ball() {
    _bonusBall = std::move(bonusBall);
    // With both flags off, remove() leaves the art on the object for its next use, and only
    // cleanUp() lets go of it.
    _disposeAnimationOnRemove = false;
    _disposeBitmapOnRemove = false;
    if (!artName.empty()) BallArt::takeOwnArt(*this, artName, artPlaying);
}

Ball::~Ball() = default;

std::shared_ptr<Ball> Ball::self() {
    auto shared = weak_from_this().lock();
    return std::static_pointer_cast<Ball>(shared);
}

// Life of a pooled ball.

void Ball::dispose() { cleanUp(); }

void Ball::cleanUp() {
    if (isDisposed()) return;
    // Runs before the art is dropped, since remove() releases art whose dispose flag is set.
    // Whatever is still held afterwards is the art kept across uses, which is taken down here.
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

// The constructor does not run again for a reused object, so a new field that belongs to one use
// must be reset here too. The art, the bonus type and the dispose flags are left alone because
// they belong to the object.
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
    // Written directly, so that a reset sends no dropping event.
    physicsMode_ = PHYSICS_INACTIVE;
    xspd = yspd = 0;
    zrot = 0;
    rotationDirection_ = 1;
    rotAllowed = false;
    _rackX = _rackY = -1;
    for (auto& l : links_) l = nullptr;
    _numLives = 0;
    lifeCounter_.reset();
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
    launchArc_.reset();
    keepOnDetach_ = false;
    isColliding = nullptr;
    _isLastBall = false;
    _lastAdd = false;
    active = false;
    dynamic = false;
}

void Ball::remove() {
    // Goes first so that a falling ball sends FINISHED_DROPPING while it still has its old state.
    setPhysicsMode(PHYSICS_INACTIVE);
    state_ = BALL_STATE_REMOVING;
    _vineRootBall = nullptr;
    removeFromParent();
    if (_disposeAnimationOnRemove) BallArt::release(anim);
    if (_disposeBitmapOnRemove) BallArt::release(_bitmap);
    if (_ballCollision) {
        // Moved to a local first, so that a nested remove() during dispose() finds nothing left to
        // dispose.
        auto path = std::move(_ballCollision);
        _ballCollision.reset();
        path->dispose();
    }
    lifeCounter_.end();
    launchArc_.cancel();
    launchArc_.stopListening();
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
    // Setting the same mode again does nothing, so a ball already dropping does not announce its
    // start twice.
    if (mode == physicsMode_) return;
    int old = physicsMode_;
    // Sent before the mode changes: listeners still read PHYSICS_DROPPING. START_DROPPING goes out
    // after the change, so they read it there as well.
    if (old == PHYSICS_DROPPING) special::sendBall(BallEvent::FINISHED_DROPPING, this);
    physicsMode_ = mode;
    switch (mode) {
    case PHYSICS_INACTIVE: dynamic = false; break;
    case PHYSICS_DROPPING:
        special::sendBall(BallEvent::START_DROPPING, this);
        dynamic = true;
        break;
    case PHYSICS_LAUNCHING:
    case PHYSICS_BUMPING: dynamic = true; break;
    default: break;
    }
}

// Motion (BallMotion).

double Ball::kindLaunchSpeed() const {
    if (GameGlobal::world && GameGlobal::world->isBonusRound()) return 1000;
    if (name() == TYPE_FIRE) return 1200;
    if (name() == TYPE_LIGHTNING) return 0;
    return 1000;
}

void Ball::update(double delta) {
    if (delta > MAX_STEP) delta = MAX_STEP;
    switch (physicsMode_) {
    case PHYSICS_DROPPING: motion_.fall(delta, false); break;
    case PHYSICS_BUMPING: motion_.bump(delta); break;
    case PHYSICS_LAUNCHING: motion_.flight(delta); break;
    case PHYSICS_FOUNTAIN: motion_.fall(delta, true); break;
    default: break;
    }
}

void Ball::rendering(double) {
    // The doubles nx and ny are the real position. A bare setX() is overwritten at the next
    // rendering, which is why setBallX() and setBallY() write both.
    setX(static_cast<float>(nx));
    setY(static_cast<float>(ny));
    // Only a bitmap turns, either in a drop that allows it or in a fountain while yspd is above 0.
    // zrot is in degrees and the display takes radians, so 90 becomes about 1.571.
    if (_bitmap && ((rotAllowed && physicsMode_ == PHYSICS_DROPPING) || (physicsMode_ == PHYSICS_FOUNTAIN && yspd > 0)))
        setRotation(static_cast<float>(zrot * std::numbers::pi / 180));
}

void Ball::launch(const Vector2& dir) { motion_.launch(dir); }
void Ball::newLaunch(const Vector2& dir) { motion_.launchAlongPath(dir); }
void Ball::startBallBump(double force, double deltaX, double deltaY) { motion_.startBump(force, deltaX, deltaY); }
void Ball::capBallBumpAccumulatedForce() { motion_.capBump(); }
Ball* Ball::dropBall() { return motion_.drop(); }
void Ball::projectBall(double xPos, double yPos, const Vector2& dir) { motion_.project(xPos, yPos, dir); }
void Ball::bonusRoundBallSwitch(double xPos, double yPos, const std::string& bonusBallType) {
    motion_.bonusRoundSwitch(xPos, yPos, bonusBallType);
}

Ball* Ball::spawnBonusBall() {
    if (_bonusBall.empty() || !GameGlobal::ballFactory) return nullptr;
    auto made = GameGlobal::ballFactory->createBall(_bonusBall, color.empty() ? COLOR_NONE : color);
    // Spawning is switched off on both sides, on this ball and on the one just made, where either
    // is a spawner.
    if (auto* me = dynamic_cast<SpawnerBall*>(this)) me->setSpawningEnabled(false);
    if (auto* it = dynamic_cast<SpawnerBall*>(made.get())) it->setSpawningEnabled(false);
    return made.get();
}

// The rack.

void Ball::popped() {
    // Tells each neighboring hive that this ball was popped, so it must run while the links are
    // still set.
    for (Ball* l : links_)
        if (l && l->name() == TYPE_HIVE) l->onCollide(this);
}

// The cell numbers and the reset flag are ignored here: isRacked() depends on _rackX and _rackY,
// which this method does not set.
void Ball::attachToRack(double xPosition, double yPosition, int, int, bool) {
    state_ = BALL_STATE_RACKED;
    active = false;
    // Placed before the event and the redraw, so both work with the final position.
    setPosition2D(xPosition, yPosition);
    special::sendBall(BallEvent::RACK_CHANGED, this);
    redrawGuide();
}

void Ball::detachFromRack(bool bUndo) {
    // Only a ball leaving a cell is a change of the rack worth taking back.
    if (bUndo && isRacked() && GameGlobal::gameRackUndoManager) GameGlobal::gameRackUndoManager->pushBall(this);
    if (GameGlobal::ballRack)
        GameGlobal::ballRack->removeNeighborLinks(this);
    else
        for (auto& l : links_) l = nullptr;
    _rackX = _rackY = -1;
    if (!keepOnDetach_) remove();
    special::sendBall(BallEvent::RACK_CHANGED, this);
    redrawGuide();
}

// Frees the cell but keeps the ball in play. Unlike detachFromRack() it sends no RACK_CHANGED and
// does not redraw the guide; attachToRack() does both when called for the new cell.
void Ball::detachFromRackForMove(bool bUndo, int newRackX, int newRackY) {
    if (bUndo) {
        // Set before the push, so the undo manager finds the ball already marked as moved.
        _undoType = BALL_UNDO_MOVED;
        if (GameGlobal::gameRackUndoManager)
            GameGlobal::gameRackUndoManager->pushBall(this, false, false, newRackX, newRackY);
    }
    if (GameGlobal::ballRack)
        GameGlobal::ballRack->removeNeighborLinks(this);
    else
        for (auto& l : links_) l = nullptr;
    _rackX = _rackY = -1;
}

std::string Ball::chooseReaction(const std::string& ballType) {
    // Only a ball tied to a vine root decides here. For such a ball a steel ball gives
    // REACT_SPECIAL, a standard one REACT_NOTHING, and an unlisted kind REACT_UNDEFINED.
    if (!_vineRootBall) return REACT_UNDEFINED;
    if (ballType == TYPE_COCONUT || ballType == TYPE_STEEL || ballType == TYPE_FIRE || ballType == TYPE_LIGHTNING ||
        ballType == TYPE_RAINBOW)
        return REACT_SPECIAL;
    if (ballType == TYPE_STANDARD || ballType == TYPE_PAINT) return REACT_NOTHING;
    return REACT_UNDEFINED;
}

bool Ball::bombAboutToDetonate() {
    if (!GameGlobal::ballRack) return false;
    // Looks at the whole rack, not at this ball: one bomb with exactly one life left is enough.
    for (Ball* b : GameGlobal::ballRack->getBallsOfType(TYPE_RACK_BOMB))
        if (b->_numLives == 1) return true;
    return false;
}

void Ball::paintBall() {
    if (_paintedColor.empty()) return;
    // Pushed before the color changes, so the old color is still there to record. A painted color
    // of COLOR_NONE gets this far, then leaves color and art as they are.
    if (GameGlobal::gameRackUndoManager) GameGlobal::gameRackUndoManager->pushBall(this, false, true);
    if (_paintedColor == COLOR_NONE) return;
    color = _paintedColor;
    BallArt::repaint(*this, color);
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
    // Only links 0 and 1 are searched. A row rammer counts as a hive here, and link 0 wins if both
    // match.
    for (int k = 0; k < 2; ++k) {
        Ball* l = links_[k];
        if (l && (l->name() == TYPE_HIVE || l->name() == TYPE_ROW_RAMMER)) return l;
    }
    return nullptr;
}

// Places on the field.

void Ball::putOnLauncher(bool migrate) {
    // A migrating ball keeps its present position.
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
    // Tests the ball's origin alone, and strictly: a ball centered at x = 0 or x = 640 counts as
    // off screen even though half of it may show.
    return p.x > 0 && p.x < 640 && p.y > 0 && p.y < 960;
}

// Launch arcs (BallLaunchArc) and life counters (BallLifeCounter).

void Ball::startLaunchTransition(double startX, double startY, int destRackX, int destRackY, double duration,
                                 bool triggerSound, int shadowOffset) {
    launchArc_.start(startX, startY, destRackX, destRackY, duration, triggerSound, shadowOffset);
}

void Ball::startLifeCounter(int lives) { lifeCounter_.start(lives); }
void Ball::removeLifeCounter() { lifeCounter_.stop(); }
// A kind that acts on its own count calls this first and then reads _numLives, as AdderBall does.
void Ball::onLifeUpdate(GameEvent&) { lifeCounter_.tick(); }
void Ball::setText(const std::string& text) { lifeCounter_.setText(text); }
void Ball::setTextVisible(bool visible) { lifeCounter_.setTextVisible(visible); }

} // namespace pondaro
