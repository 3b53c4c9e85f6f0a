/*
 * Moves a ball through its shot, its fall and its bump on the rack. launchAlongPath takes over the
 * scene's traced path, and flight follows it frame by frame until the ball goes into a cell. drop
 * frees a ball from the rack, or swaps it for its bonus ball, and hands it to startFall, after
 * which fall handles gravity, walls, pins and birds. Speed, mode and position are kept on the
 * ball, while the bump's resting place, offset and clock are kept here.
 */
#include "game/objects/BallMotion.h"

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "game/components/GameUtil.h"
#include "game/events/BallEvent.h"
#include "game/events/BallHitHummingbirdEvent.h"
#include "game/factory/BallFactory.h"
#include "game/managers/EffectManager.h"
#include "game/objects/Ball.h"
#include "game/objects/BallCollision.h"
#include "game/objects/BallRack.h"
#include "game/objects/SpecialSupport.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/LevelServices.h"
#include "game/world/PinRack.h"
#include "logging/Logger.h"

namespace pondaro {

namespace {

// Added to the downward speed per unit of delta: a delta of 0.05 adds 30.
constexpr double GRAVITY = 600;
constexpr double MAX_FALL_SPEED = 1000;
constexpr double WALL_RADIUS = 25.5;
// The share of speed kept after bouncing off a hummingbird.
constexpr double BIRD_KEEP = 0.77;

const auto& log() {
    static const auto l = qdk::Logger::getLogger<Ball>();
    return l;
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

} // namespace

// Launches.

void BallMotion::launch(const Vector2& dir) {
    Ball& b = ball_;
    // The direction is not normalised, so its length scales the speed: startFall passes small
    // fractions to get a gentle toss.
    double speed = b.kindLaunchSpeed();
    b.xspd = dir.x * speed;
    b.yspd = dir.y * speed;
    b.active = true;
    b.physicsMode_ = Ball::PHYSICS_LAUNCHING;
    b.dynamic = true;
}

void BallMotion::launchAlongPath(const Vector2& dir) {
    Ball& b = ball_;
    LevelStage* scene = GameGlobal::gameScene;
    std::shared_ptr<BallCollision> path = scene ? scene->ballCollision() : nullptr;
    if (!path) path = std::make_shared<BallCollision>();
    b._ballCollision = path;
    // Needed before the flight, as updateBallMovement without an owner moves nothing and never
    // reports the end.
    path->setOwner(&b);
    BallCollision::AimingLine line;
    if (scene) {
        const auto& aim = scene->aimingLine();
        line = {aim.x1, aim.y1, aim.x2, aim.y2};
    }
    path->refreshCollision(line);
    // The scene gets a fresh object for its next aim, so aiming again cannot disturb the path this
    // ball is following.
    if (scene) scene->setBallCollision(std::make_shared<BallCollision>());
    double first = path->_collisionRayLengths.empty() ? std::numeric_limits<double>::quiet_NaN()
                                                      : path->_collisionRayLengths.front();
    // Refuses a zero length and also the NaN that stands for an empty trace; the ball is then not
    // set moving.
    if (!(first > 0)) return;
    b._launchSpeed = b.kindLaunchSpeed();
    b.xspd = dir.x * b._launchSpeed;
    b.yspd = dir.y * b._launchSpeed;
    b.active = true;
    b.physicsMode_ = Ball::PHYSICS_LAUNCHING;
    b.dynamic = true;
}

// The flight.

void BallMotion::flight(double delta) {
    Ball& b = ball_;
    // A speed of zero marks a finished path, so a ball that ended its path without reaching the
    // rack goes inactive on the next frame.
    if (b._launchSpeed == 0 || !b._ballCollision) {
        b.physicsMode_ = Ball::PHYSICS_INACTIVE;
        return;
    }
    // This copy keeps the path alive through the calls below, even if the ball's own pointer
    // changes; for that reason the pointer is cleared only while it still names this path.
    std::shared_ptr<BallCollision> path = b._ballCollision;
    if (!path->updateBallMovement(b._launchSpeed * delta)) return;
    b._launchSpeed = 0;
    Ball* hit = path->_collidedBall;
    BallRack* rack = GameGlobal::ballRack;
    // With no ball struck, or one that has since left the rack, there is no cell to take.
    if (!hit || !rack || !hit->isRacked()) {
        path->dispose();
        if (b._ballCollision == path) b._ballCollision.reset();
        return;
    }
    int hx = hit->_rackX, hy = hit->_rackY;
    BallRack::Cell cell = BallRack::cellBeside(hx, hy, path->_collisionSextant);
    // A placeholder in the target cell is taken out first to make room, and the count of holes
    // falls by one with it.
    if (Ball* there = rack->getBallAt(cell.x, cell.y); there && there->name() == Ball::TYPE_SPARKLY) {
        rack->detachBallFromRack(cell.x, cell.y, false, true);
        rack->setNumHoles(rack->numHoles() - 1);
    }
    rack->insertCollisionBall(&b, cell.x, cell.y, hx, hy);
    path->dispose();
    if (b._ballCollision == path) b._ballCollision.reset();
}

// The fall.

void BallMotion::fall(double delta, bool fountain) {
    Ball& b = ball_;
    if (delta != 0 && GameGlobal::hasFlag(GameFlags::GAME_FLAG_ROTATIONS) && b.rotAllowed) {
        b.zrot = std::fmod(b.zrot + Ball::FRUIT_ROTATION_PER_FRAME * b.rotationDirection_, 360);
        // fmod keeps the sign, so a backward turn to -10 is stored as 350.
        if (b.zrot < 0) b.zrot += 360;
    }
    // A falling ball no longer shows its countdown.
    if (b.counterText()) b.setText("");
    double x = b.nx, y = b.ny;
    // The ball is first put back to one radius from the wall, so the reversed speed carries it
    // away and the same wall does not turn it twice.
    if (x - WALL_RADIUS < Ball::LEFT_WALL) {
        x = Ball::LEFT_WALL + WALL_RADIUS;
        b.xspd = -b.xspd;
        b.flipRotationDirection();
    } else if (x + WALL_RADIUS > Ball::RIGHT_WALL) {
        x = Ball::RIGHT_WALL - WALL_RADIUS;
        b.xspd = -b.xspd;
        b.flipRotationDirection();
    }
    // Speed is changed before position, so this frame's step already uses the new value.
    b.yspd += GRAVITY * delta;
    if (b.yspd > MAX_FALL_SPEED) b.yspd = MAX_FALL_SPEED;
    double x2 = x + b.xspd * delta;
    double y2 = y + b.yspd * delta;

    GameWorldLevel* world = GameGlobal::world;
    // In a bonus round a standard ball changes on its first downward step, into a coin in mode 13
    // and a fruit otherwise. The frame ends here because the replacement carries on from x2, y2.
    if (b.yspd > 0 && world && world->isBonusRound() && b.name() == Ball::TYPE_STANDARD) {
        b.bonusRoundBallSwitch(x2, y2, GameGlobal::currentGameMode == 13 ? Ball::TYPE_COIN : Ball::TYPE_FRUIT);
        return;
    }
    double rackY = GameGlobal::ballRack ? GameGlobal::ballRack->slidePosition() : 0;
    // The rack's slide raises the lower limit: a slide of 40 ends the fall 40 higher. Balls from a
    // fountain leave without the basket event.
    if (x2 < Ball::LEFT_WALL || x2 > Ball::RIGHT_WALL || y2 > Ball::BOTTOM_EDGE - rackY) {
        if (!fountain) special::sendBall(BallEvent::BALL_IN_BASKET, &b);
        b.setPosition2D(x2, y2);
        b.remove();
        return;
    }
    if (y2 < Ball::TOP_EDGE) {
        double dx = x2 - x;
        x2 = dx < 0 ? x - dx : x + 3 * dx;
        if (x2 < Ball::LEFT_WALL)
            x2 = 2 * Ball::LEFT_WALL - x2;
        else if (x2 > Ball::RIGHT_WALL)
            x2 = 2 * Ball::RIGHT_WALL - x2;
        y2 = -y2;
        b.setPosition2D(x2, y2);
        b.xspd = -b.xspd;
        b.yspd = -b.yspd;
        return;
    }
    PinRack* pins = world ? world->pinRack() : nullptr;
    const PinRack::CollisionRecord* contact = pins ? pins->collideBall(b, x2, y2, delta) : nullptr;
    b.setPosition2D(x2, y2);
    if (!contact) {
        b.isColliding = nullptr;
        return;
    }
    // One touch gives one bounce. While contact lasts over the next frames the speed is left
    // alone, and the first frame without contact allows a bounce again.
    if (b.isColliding) return;
    b.isColliding = contact->obj;
    b.flipRotationDirection();
    double len = std::hypot(contact->dx, contact->dy);
    // Without a direction there is no normal to reflect on.
    if (len == 0) return;
    double nxv = -contact->dx / len, nyv = -contact->dy / len;
    double dot = b.xspd * nxv + b.yspd * nyv;
    // Mirrors the speed on the line of contact; the sign of the normal cancels out. A ball falling
    // at 300 straight onto a pin gets -300, then -210 with the factor 0.7.
    double rx = b.xspd - 2 * dot * nxv, ry = b.yspd - 2 * dot * nyv;
    if (contact->type == "hummingbird") {
        auto* bird = const_cast<Hummingbird*>(static_cast<const Hummingbird*>(contact->obj));
        // Once the limit is reached, birds no longer change the ball's course and no event is
        // sent.
        if (b.numHeadBounces >= Ball::MAX_HEAD_BOUNCES) return;
        b.xspd = BIRD_KEEP * rx;
        b.yspd = BIRD_KEEP * ry;
        // A weak bounce is raised to a minimum so the ball clearly leaves the bird: a reflected
        // (4, -30) becomes (3.08, -23.1) and then (10, -40).
        if (b.yspd > -40 && b.yspd < 0) {
            b.yspd = -40;
            if (b.xspd >= 0 && b.xspd < 10)
                b.xspd = 10;
            else if (b.xspd > -10 && b.xspd < 0)
                b.xspd = -10;
        }
        if (GameGlobal::gameScene) {
            BallHitHummingbirdEvent e(&b, bird);
            GameGlobal::gameScene->bus().dispatchEvent(e);
        }
    } else {
        double k = b.name() == Ball::TYPE_STEEL ? 0.8 : b.name() == Ball::TYPE_COCONUT ? 0.75 : 0.7;
        b.xspd = k * rx;
        b.yspd = k * ry;
    }
}

// The bump.

void BallMotion::startBump(double force, double deltaX, double deltaY) {
    Ball& b = ball_;
    if (b.name() == Ball::TYPE_HIVE) return;
    // Only the first push records the resting place and the time. Later ones add to the offset,
    // because taking the position in mid-swing would leave the ball off its cell.
    if (b.physicsMode_ != Ball::PHYSICS_BUMPING) {
        bumpOffset_ = {0, 0};
        b.physicsMode_ = Ball::PHYSICS_BUMPING;
        b.dynamic = true;
        b.active = true;
        bumpPosition_ = {b.nx, b.ny};
        bumpTime_ = Ball::BUMP_DURATION + Ball::BUMP_DURATION_RAND * GameUtil::getSeededRandom();
        // The clock starts a quarter of the way in, so the ball is knocked out at once instead of
        // easing off.
        bumpTimeLeft_ = 0.75 * bumpTime_;
    }
    double len = std::hypot(deltaX, deltaY);
    // A push without direction would divide by zero. A ball newly put in bumping mode stays in it
    // and simply waits out its time.
    if (len == 0 || !std::isfinite(len)) {
        log()->error("bad bump!" + std::to_string(len));
        return;
    }
    bumpOffset_.x += force * deltaX / len;
    bumpOffset_.y += force * deltaY / len;
}

void BallMotion::capBump() {
    double len = bumpOffset_.length();
    // startBump adds pushes without a limit; this cuts their sum to the greatest allowed length
    // and keeps its direction.
    if (len > Ball::BUMP_INITIAL_FORCE) bumpOffset_.normalize(Ball::BUMP_INITIAL_FORCE);
}

void BallMotion::bump(double delta) {
    Ball& b = ball_;
    bumpTimeLeft_ -= delta;
    if (bumpTimeLeft_ < 0) {
        b.active = false;
        b.physicsMode_ = Ball::PHYSICS_INACTIVE;
        b.dynamic = false;
        bumpTimeLeft_ = 0;
        // Set exactly to the resting place, so repeated bumps add no drift.
        b.setPosition2D(bumpPosition_.x, bumpPosition_.y);
        return;
    }
    // p runs from 0.25 to 1: the offset is at about 0.71 of its length at first, full at 0.5 and
    // back to zero at the end.
    double p = bumpTime_ > 0 ? 1 - bumpTimeLeft_ / bumpTime_ : 1;
    double s = std::sin(p * std::numbers::pi);
    b.setPosition2D(bumpPosition_.x + bumpOffset_.x * s, bumpPosition_.y + bumpOffset_.y * s);
}

// Drops and throws.

void BallMotion::startFall(double kx, double ky) {
    Ball& b = ball_;
    b.state_ = Ball::BALL_STATE_DROPPING;
    b.launch(Vector2(kx, ky));
    // Has to follow launch, which sets the launching mode.
    b.setPhysicsMode(Ball::PHYSICS_DROPPING);
    b.numHeadBounces = 0;
    b.accumulatedShotScore = 0;
    b.numInterceptors = 0;
    b.active = true;
    if (GameUtil::getSeededRandom() > 0.5) b.flipRotationDirection();
    addToLiveBalls(&b);
    addToRackGroup(&b);
}

Ball* BallMotion::drop() {
    Ball& b = ball_;
    // A small toss: sideways between -0.125 and 0.125 of the launch speed and upward by at most
    // 0.25. The draws are seeded, so changing their number or order changes every later result.
    double kx = (GameUtil::getSeededRandom() - 0.5) / 4;
    double ky = -GameUtil::getSeededRandom() / 4;
    b.ballDropped_ = true;
    BallRack* rack = GameGlobal::ballRack;
    // A ball that is its own bonus kind falls itself; any other is replaced by the ball it spawns.
    if (b.name() == b._bonusBall) {
        if (b.isRacked()) {
            if (rack && rack->getBallAt(b._rackX, b._rackY) == &b) {
                // The flag is up for this one call only, since the same ball goes on to fall after
                // leaving its cell.
                b.keepOnDetach_ = true;
                rack->detachBallFromRack(b._rackX, b._rackY);
                b.keepOnDetach_ = false;
            } else {
                // The cell names another ball: only this ball's own hold is cut.
                log()->debug("NOT IN RACK!!");
                if (rack) rack->removeNeighborLinks(&b);
                b._rackX = b._rackY = -1;
            }
        }
        startFall(kx, ky);
        return &b;
    }
    // The bonus ball is made before this one goes back to its pool: both may share a pool.
    double ox = b.nx, oy = b.ny;
    Ball* bonus = b.spawnBonusBall();
    // The cell is emptied only if it really holds this ball; otherwise just this ball's links and
    // coordinates are cleared, so another ball is not evicted.
    if (b.isRacked() && rack && rack->getBallAt(b._rackX, b._rackY) == &b) {
        rack->detachBallFromRack(b._rackX, b._rackY);
    } else {
        if (b.isRacked() && rack) rack->removeNeighborLinks(&b);
        b._rackX = b._rackY = -1;
        b.remove();
    }
    // Without a bonus ball nothing falls, and the caller gets null.
    if (!bonus) return nullptr;
    bonus->setPosition(ox, oy, -50);
    bonus->motion_.startFall(kx, ky);
    return bonus;
}

void BallMotion::project(double xPos, double yPos, const Vector2& dir) {
    Ball& b = ball_;
    b.setPosition(xPos, yPos, -50);
    b.state_ = Ball::BALL_STATE_DROPPING;
    b.dynamic = true;
    b.setPhysicsMode(Ball::PHYSICS_DROPPING);
    // Here the direction is the speed itself, not scaled by the launch speed. Unlike startFall,
    // this adds the ball neither to the live balls nor to the rack's group.
    b.xspd = dir.x;
    b.yspd = dir.y;
    b.numHeadBounces = 0;
    b.accumulatedShotScore = 0;
    b.numInterceptors = 0;
    b.active = true;
}

void BallMotion::bonusRoundSwitch(double xPos, double yPos, const std::string& bonusBallType) {
    Ball& b = ball_;
    if (!GameGlobal::ballFactory) return;
    auto made = GameGlobal::ballFactory->createBall(bonusBallType,
                                                    bonusBallType == Ball::TYPE_COIN ? Ball::COLOR_NONE : b.color);
    made->setPosition(xPos, yPos, -50);
    made->setPhysicsMode(Ball::PHYSICS_DROPPING);
    // The new ball takes over the speed, so the fall goes on without a break.
    made->xspd = b.xspd;
    made->yspd = b.yspd;
    made->active = true;
    if (GameGlobal::gameScene) GameGlobal::gameScene->addBallToArray(made);
    if (EffectManager* effects = GameGlobal::effectManager)
        effects->playEffectAtWorldPosition("pfx_ball_" + b.color, xPos - 40, yPos - 40);
    LevelServices::get().playSound("sfx_impact2");
    // Sent before the removal, while the ball still has its place and colour.
    special::sendBall(BallEvent::EXPLODE, &b);
    b.remove();
}

} // namespace pondaro
