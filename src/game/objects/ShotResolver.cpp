/*
 * Settles what a ball does once it reaches the rack. An insert method picks a free cell and
 * attaches the ball, then checkNewlyInsertedBall chooses by the ball's type between dropping,
 * blasting, painting, popping a group and bumping. Balls to be destroyed go through queueEffect,
 * which spaces them out with running delays and marks them as being removed. The Propel methods
 * decide whether a blasted ball leaves the rack; they rely on the shot direction or the bomb
 * stored by the earlier steps, so those must run first.
 */
#include "game/objects/ShotResolver.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "game/components/GameUtil.h"
#include "game/events/BallEvent.h"
#include "game/events/BallHitRackEvent.h"
#include "game/factory/BallFactory.h"
#include "game/managers/EffectManager.h"
#include "game/managers/GameRackUndoManager.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRack.h"
#include "game/objects/GameObject.h"
#include "game/objects/SpecialSupport.h"
#include "game/objects/VineRootBall.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "logging/Logger.h"

namespace pondaro {

namespace {

constexpr int WIDTH = RackGeometry::WIDTH;
// Delays are in seconds: 6 ticks make 0.1 s.
constexpr double TICK = 1.0 / 60;
using G = RackGeometry;

const auto& log() {
    static const auto l = qdk::Logger::getLogger<BallRack>();
    return l;
}

void sendHit(unsigned count) {
    BallHitRackEvent e(count);
    if (GameGlobal::gameScene) GameGlobal::gameScene->bus().dispatchEvent(e);
}

// Without an undo manager the answer is no.
bool isUndoing() { return GameGlobal::gameRackUndoManager && GameGlobal::gameRackUndoManager->isUndoing(); }

// Ticks to wait after a ball of this kind before the next one. 0 lets a whole run share one delay,
// and -1 marks a type that queueEffect refuses.
int ticksOf(int effectType) {
    switch (effectType) {
    case EffectManager::QUEUED_BALL_EFFECT_FIRE_EXPLODE: return 6;
    case EffectManager::QUEUED_BALL_EFFECT_LIGHTNING_EXPLODE: return 2;
    case EffectManager::QUEUED_BALL_EFFECT_POP_EXPLODE: return 2;
    case EffectManager::QUEUED_BALL_EFFECT_RELEASE_BALL: return 1;
    case EffectManager::QUEUED_BALL_EFFECT_BOMB_EXPLODE:
    case EffectManager::QUEUED_BALL_EFFECT_BOMB_EXPLODE_REMOVE: return 6;
    case EffectManager::QUEUED_BALL_EFFECT_COCONUT_EXPLODE: return 0;
    case EffectManager::QUEUED_BALL_EFFECT_PAINT_EXPLODE: return 1;
    case EffectManager::QUEUED_BALL_EFFECT_STEEL_EXPLODE: return 0;
    default: return -1;
    }
}

} // namespace

ShotResolver::ShotResolver(BallRack& rack, GameWorldLevel* gameWorld) : rack_(rack), _gameWorld(gameWorld) {}

// Takes racked balls only. As the state changes to REMOVING below, a second call for the same ball
// does nothing. Three pops from a fresh accumulator get the delays 0, 2/60 and 4/60 s.
void ShotResolver::queueEffect(Ball* ball, int effectType, bool dontResetOnFire) {
    if (!ball || ball->state() != Ball::BALL_STATE_RACKED) return;
    int ticks = ticksOf(effectType);
    if (ticks < 0) return;
    double x = ball->nx, y = ball->ny + rack_.slidePosition();
    // One bad coordinate resets both, so the effect manager gets finite numbers.
    if (!std::isfinite(x) || !std::isfinite(y)) x = y = 0;
    // A reference, so the addition below moves the member itself. Releases run on their own clock
    // and do not delay pops or blasts.
    double& acc =
        effectType == EffectManager::QUEUED_BALL_EFFECT_RELEASE_BALL ? _releaseTriggerTime : _explodeTriggerTime;
    if (EffectManager* em = GameGlobal::effectManager)
        em->queueBallEffect(ball, effectType, acc, x, y, ball->_rackX, ball->_rackY, dontResetOnFire);
    acc += ticks * TICK;
    // A painted ball stays on the rack, so it must remain RACKED.
    if (effectType != EffectManager::QUEUED_BALL_EFFECT_PAINT_EXPLODE) ball->setState(Ball::BALL_STATE_REMOVING);
}

// Puts the shot in the cell asked for, or in the free cell beside the hit ball that is nearest to
// the shot. With no free cell the ball drops and counts as a miss.
void ShotResolver::insertCollisionBall(Ball* ball, double newX, double newY, int collidedIndexX, int collidedIndexY) {
    RackGrid& grid = rack_.grid();
    int cx = static_cast<int>(newX), cy = static_cast<int>(newY);
    if (cy < 0) cy = 0;
    // Asks for at most one extra row: with 10 rows, a shot at row 14 asks for 11, still counts as
    // outside and goes to the neighbour search.
    grid.ensureRows(std::min(cy + 1, grid.rows() + 1));
    Ball* occupant = grid.getBallAt(cx, cy);
    // A sparkly ball only holds a hole open, so it gives way to the shot and the hole count falls
    // by one.
    if (occupant && occupant != ball && occupant->name() == Ball::TYPE_SPARKLY) {
        grid.detach(cx, cy, false, false, false, -1, -1);
        rack_.setNumHoles(rack_.numHoles() - 1);
        occupant = nullptr;
    }
    bool outside = cx < 0 || cx >= WIDTH || cy >= grid.rows();
    if ((occupant && occupant != ball) || outside) {
        // The cell is taken: the free cell beside the hit ball nearest to the shot instead.
        double sx = ball->nx, sy = ball->ny - rack_.slidePosition();
        int best = -1;
        double bestD = 0;
        Cell chosen{};
        for (int k = 0; k < 6; ++k) {
            Cell n = G::neighbourCell(collidedIndexX, collidedIndexY, k);
            // A row equal to rows() is allowed here, as the next new row; ensureRows creates it
            // once that cell is chosen.
            if (n.x < 0 || n.x >= WIDTH || n.y < 0 || n.y > grid.rows()) continue;
            if (grid.getBallAt(n.x, n.y)) continue;
            double dx = G::cellCentreX(n.x, n.y) - sx, dy = G::cellCentreY(n.y) - sy;
            double d = dx * dx + dy * dy;
            // Squared distances are enough for comparing. On a tie the lower link index wins.
            if (best < 0 || d < bestD) {
                best = k;
                bestD = d;
                chosen = n;
            }
        }
        if (best < 0) {
            log()->error("BallRack::insertCollisionBall: no free cell beside (" + std::to_string(collidedIndexX) +
                         ", " + std::to_string(collidedIndexY) + ")");
            ball->dropBall();
            special::sendBall(BallEvent::RACK_HIT_MISS, ball);
            return;
        }
        cx = chosen.x;
        cy = chosen.y;
        grid.ensureRows(cy + 1);
    }
    grid.attach(ball, G::cellCentreX(cx, cy), G::cellCentreY(cy), cx, cy, false);
    checkNewlyInsertedBall(ball, cx, cy, collidedIndexX, collidedIndexY);
}

// Attaches a ball straight to row 0, in the column under xPosition. Positions beyond either side
// are clamped to the end columns.
void ShotResolver::insertInTopRow(Ball* ball, double xPosition) {
    RackGrid& grid = rack_.grid();
    int column = static_cast<int>(std::floor((xPosition - G::FIRST_X + G::HALF) / G::CELL));
    column = std::clamp(column, 0, WIDTH - 1);
    grid.ensureRows(1);
    if (Ball* occupant = grid.getBallAt(column, 0)) {
        if (occupant->name() == Ball::TYPE_SPARKLY) {
            grid.detach(column, 0, false, false, false, -1, -1);
            rack_.setNumHoles(rack_.numHoles() - 1);
        } else {
            log()->error("Trying to insert on top of a non-sparkly ball at (" + std::to_string(column) + ", " +
                         std::to_string(0) + ")");
            // The old occupant must leave the grid before the new ball is attached to the same
            // cell.
            grid.takeOut(occupant);
            occupant->remove();
        }
    }
    grid.attach(ball, G::cellCentreX(column, 0), G::cellCentreY(0), column, 0, false);
    ball->dynamic = true;
    // Balls put back by an undo must not match, blast or report a hit again.
    if (!isUndoing()) checkNewlyInsertedBall(ball, column, 0, 0, 0);
}

void ShotResolver::spendBeeLaunch() {
    // The count stops at zero instead of running below it.
    if (GameGlobal::beesAttackingLaunchCount != 0) {
        --GameGlobal::beesAttackingLaunchCount;
        log()->debug("beeAttackingCount: " + std::to_string(GameGlobal::beesAttackingLaunchCount));
    }
}

void ShotResolver::playFireSound() {
    // Uses the same seeded source as the propel directions, so adding or dropping a draw here
    // shifts the later ones.
    special::playSound(GameUtil::getSeededRandom() < 0.5 ? "sfx_fire_02" : "sfx_fire_03");
}

// Decides the outcome of a shot that already sits in its cell. The order matters: a bonus round or
// dropped rack comes before everything, special types return before the group search, and the
// touched ball reacts before matching, since its reaction can end the shot.
void ShotResolver::checkNewlyInsertedBall(Ball* ball, int rackX, int rackY, int collidedIndexX, int collidedIndexY) {
    RackGrid& grid = rack_.grid();
    Ball* touched = grid.getBallAt(collidedIndexX, collidedIndexY);
    // insertInTopRow passes cell 0, 0, so a ball placed in column 0 would otherwise touch itself.
    if (touched == ball) touched = nullptr;
    // Saved for PropelBallFromProjectile, which sends blasted balls on in this direction.
    _collidedBallDir = {ball->xspd, ball->yspd};
    // Each shot's pops and blasts start at delay 0 rather than after those of the last shot.
    _explodeTriggerTime = 0;
    bool bonusRound = _gameWorld && _gameWorld->isBonusRound();
    // Nothing can match here: the shot falls, though the touched ball still reacts. In a bonus
    // round no miss is sent.
    if (bonusRound || rack_.rackDropped()) {
        ball->dropBall();
        if (touched) {
            special::sendBall(BallEvent::RACK_COLLIDED_BALL, touched);
            spendBeeLaunch();
            touched->onCollide(ball);
        }
        sendHit(1);
        if (!bonusRound) special::sendBall(BallEvent::RACK_HIT_MISS, ball);
        grid.clearHiveAbove();
        return;
    }
    const std::string type = ball->name();
    // These two leave with no hit, miss or group search from this method.
    if (type == Ball::TYPE_LIGHTNING || type == Ball::TYPE_POACHER) return;
    if (type == Ball::TYPE_FIRE || type == Ball::TYPE_STEEL || type == Ball::TYPE_COCONUT) {
        if (type == Ball::TYPE_FIRE) {
            explodeRack(ball, BallRack::NUM_BALLS_TO_EXPLODE_BY_FIRE, EffectManager::QUEUED_BALL_EFFECT_FIRE_EXPLODE,
                        true);
            playFireSound();
        } else if (type == Ball::TYPE_STEEL) {
            explodeRack(ball, BallRack::NUM_BALLS_TO_EXPLODE_BY_STEEL, EffectManager::QUEUED_BALL_EFFECT_STEEL_EXPLODE,
                        true);
            playFireSound();
        } else {
            explodeRack(ball, BallRack::NUM_BALLS_TO_EXPLODE_BY_COCONUT,
                        EffectManager::QUEUED_BALL_EFFECT_COCONUT_EXPLODE, true);
            special::playSound("sfx_coconut");
        }
        spendBeeLaunch();
        return;
    }
    if (type == Ball::TYPE_PAINT) {
        if (touched && touched->color != Ball::COLOR_NONE) {
            // Painting searches along the shot's links, so the paint ball is detached only
            // afterwards.
            paintRack(ball, touched);
            grid.detach(rackX, rackY, true, true, false, -1, -1);
        } else {
            // The pop takes the paint ball off the rack when it fires, so the queue never
            // holds a ball that went back to its pool.
            if (EffectManager* em = GameGlobal::effectManager)
                em->queueBallEffect(ball, EffectManager::QUEUED_BALL_EFFECT_POP_EXPLODE, 0, ball->nx,
                                    ball->ny + rack_.slidePosition(), rackX, rackY);
            special::sendBall(BallEvent::RACK_HIT_MISS, ball);
        }
        return;
    }
    if (touched) {
        special::sendBall(BallEvent::RACK_COLLIDED_BALL, touched);
        spendBeeLaunch();
        // onCollide may lead to bombDetonate, which raises this counter; a changed value
        // afterwards shows that a bomb went off during the call.
        unsigned detonations = detonations_;
        touched->onCollide(ball);
        // A detonation (TNT) is the shot's outcome: no group search and no miss after the hit.
        if (detonations_ != detonations) {
            grid.clearHiveAbove();
            return;
        }
        // Once the level is lost the shot no longer matches. It is detached if still racked,
        // otherwise removed directly.
        if (_gameWorld && _gameWorld->levelLost()) {
            special::sendBall(BallEvent::RACK_HIT_MISS, ball);
            if (ball->isRacked())
                grid.detach(ball->_rackX, ball->_rackY, false, false, false, -1, -1);
            else
                ball->remove();
            return;
        }
    }
    // The group includes the shot itself, so a size of 1 means that nothing matched.
    std::vector<Ball*> group = connectedBallList(ball);
    sendHit(static_cast<unsigned>(group.size()));
    if (type == Ball::TYPE_RAINBOW && group.size() == 1) {
        ball->dropBall();
        special::sendBall(BallEvent::RACK_HIT_MISS, ball);
        grid.clearHiveAbove();
        return;
    }
    // Three balls pop, or two when a rainbow link joined them: red beside rainbow pops, red beside
    // red stays.
    if (group.size() >= 3 || (group.size() >= 2 && _hasRainbowBall)) {
        for (Ball* b : group) queueEffect(b, EffectManager::QUEUED_BALL_EFFECT_POP_EXPLODE);
        special::sendBall(BallEvent::RACK_HIT_SUCCESS, ball);
        // Hidden at once, while its own pop may still be waiting in the queue.
        ball->setVisible(false);
        special::playSound("sfx_impact2");
        return;
    }
    if (grid.hiveAbove() && type != Ball::TYPE_RACK_BOMB) {
        if (Ball* hive = ball->getHiveAbove()) hive->onCollide(ball);
        ball->dropBall();
    }
    if (GameGlobal::hasFlag(GameFlags::GAME_FLAG_BUMP_ENABLED)) {
        // The list can hold a ball more than once over a turn, as nothing filters repeats before
        // clearBumpedBalls.
        for (int k = 0; k < 6; ++k)
            if (Ball* n = ball->link(k)) _bumpedBallsThisTurn.push_back(n);
        _bumpedBallsThisTurn.push_back(ball);
        bumpNeighbors(ball, Ball::BUMP_INITIAL_FORCE);
        special::playSound("sfx_impact1");
    }
    if (!bonusRound) special::sendBall(BallEvent::RACK_HIT_MISS, ball);
    grid.clearHiveAbove();
}

// Breadth-first search in which the list is both result and queue. Colours are compared with the
// ball the search came from, not with the shot, so a rainbow passes the match on: red, rainbow,
// blue in a row make a group of three.
std::vector<Ball*> ShotResolver::connectedBallList(Ball* shot) {
    std::vector<Ball*> list{shot};
    std::unordered_set<Ball*> seen{shot};
    _hasRainbowBall = false;
    // Goes by index because push_back can move the storage, which would invalidate iterators.
    for (size_t i = 0; i < list.size(); ++i) {
        Ball* p = list[i];
        for (int k = 0; k < 6; ++k) {
            Ball* n = p->link(k);
            if (!n || n->name() == Ball::TYPE_SPARKLY) continue;
            // Colourless balls join only through a rainbow ball, even when colour matching is
            // skipped.
            if (n->color == Ball::COLOR_NONE && p->color != Ball::COLOR_RAINBOW) continue;
            bool rainbow = n->color == Ball::COLOR_RAINBOW || p->color == Ball::COLOR_RAINBOW;
            if (!(n->color == p->color || rainbow || _skipColorMatching)) continue;
            if (seen.count(n)) continue;
            // Two linked rainbow balls share a colour and do not set the flag, so a pair of them
            // alone does not pop.
            if (rainbow && n->color != p->color) _hasRainbowBall = true;
            seen.insert(n);
            list.push_back(n);
        }
    }
    return list;
}

// The ball itself is first in the list and counts toward numToExplode.
void ShotResolver::explodeRack(Ball* ball, int numToExplode, int effectType, bool screenShake) {
    std::vector<Ball*> list{ball};
    // One is added because the collector reads an allowance of 1 as used up and 0 as no limit.
    collectBallsToExplode(ball, list, numToExplode, BallRack::MAX_BALLS_TOP_ROW_EXPLODE + 1);
    for (Ball* b : list) queueEffect(b, effectType);
    sendHit(static_cast<unsigned>(list.size()));
    special::sendBall(BallEvent::RACK_HIT_SUCCESS, ball);
    if (screenShake) special::sendShake(0.5, 30, 1.0 / 30);
}

// Takes the free neighbours of center first, then recurses into each, until the list holds
// maxBalls; true means full. The allowance limits balls from row 0: with 3, two are taken and a
// third is skipped. It is passed by value, so sibling branches each start from the same remainder.
bool ShotResolver::collectBallsToExplode(Ball* center, std::vector<Ball*>& list, int maxBalls, int allowance) {
    int count = static_cast<int>(list.size());
    std::vector<Ball*> taken;
    for (int k = 0; k < 6 && count < maxBalls; ++k) {
        Ball* n = center->link(k);
        if (!n || n->name() == Ball::TYPE_SPARKLY) continue;
        if (n->name() == Ball::TYPE_VINE) {
            // A vine is never collected itself; the blast makes its root wither instead.
            if (n->_vineRootBall) n->_vineRootBall->wither();
            continue;
        }
        // Steel resists a blast unless it spreads from another steel ball.
        if (n->name() == Ball::TYPE_STEEL && center->name() != Ball::TYPE_STEEL) continue;
        if (std::find(list.begin(), list.end(), n) != list.end()) continue;
        if (std::find(taken.begin(), taken.end(), n) != taken.end()) continue;
        if (n->_rackY == 0 && allowance != 0) {
            if (allowance == 1) continue;
            --allowance;
        }
        taken.push_back(n);
        ++count;
    }
    if (taken.empty()) return false;
    list.insert(list.end(), taken.begin(), taken.end());
    if (static_cast<int>(list.size()) >= maxBalls) return true;
    for (Ball* t : taken)
        if (collectBallsToExplode(t, list, maxBalls, allowance)) return true;
    return false;
}

// Spreads a weaker bump outward before pushing each neighbour away from center. Links lead back as
// well, so a ball can be pushed several times, which is why the total is capped at the end. The
// reduction factor must stay below 1 or the recursion would not stop, and each further level can
// multiply the calls by six.
void ShotResolver::bumpNeighbors(Ball* center, double force) {
    for (int k = 0; k < 6; ++k) {
        Ball* n = center->link(k);
        if (!n || n == center) continue;
        if (force > Ball::BUMP_MINIMUM_FORCE) bumpNeighbors(n, force * Ball::BUMP_FORCE_REDUCTION_MULTIPLER);
        double dx = n->nx - center->nx, dy = n->ny - center->ny;
        // Balls without a usable position are not pushed.
        if (std::isnan(dx) || std::isnan(dy)) continue;
        n->startBallBump(force, dx, dy);
    }
    if (center->physicsMode() == Ball::PHYSICS_BUMPING) center->capBallBumpAccumulatedForce();
}

void ShotResolver::lightningBlastRack(const std::vector<Cell>& collisionBallList, double duration,
                                      const Vector2& collisionDir) {
    _collidedBallDir = collisionDir;
    // Dividing by one more than the count ends the run before duration: 4 cells in 1 s get 0, 0.2,
    // 0.4 and 0.6 s. Empty cells use up no gap.
    double gap = duration / static_cast<double>(collisionBallList.size() + 1);
    double delay = 0;
    for (const Cell& c : collisionBallList) {
        Ball* b = rack_.grid().getBallAt(c.x, c.y);
        if (!b) continue;
        // Queued directly with its own delay, so neither accumulator moves and the ball's state is
        // not changed here.
        if (EffectManager* em = GameGlobal::effectManager)
            em->queueBallEffect(b, EffectManager::QUEUED_BALL_EFFECT_LIGHTNING_EXPLODE, delay, b->nx,
                                b->ny + rack_.slidePosition(), c.x, c.y);
        delay += gap;
    }
}

void ShotResolver::paintRack(Ball* ball, Ball* collidedBall) {
    if (!collidedBall || collidedBall->color == Ball::COLOR_NONE) {
        special::sendBall(BallEvent::RACK_HIT_MISS, ball);
        return;
    }
    // Set for this one search only; left on, the next ordinary shot would match every coloured
    // ball it is linked to.
    _skipColorMatching = true;
    std::vector<Ball*> found = connectedBallList(ball);
    _skipColorMatching = false;
    // The colourless paint ball starts the search but is not painted.
    if (!found.empty() && found.front() == ball && ball->color == Ball::COLOR_NONE) found.erase(found.begin());
    // The search is breadth-first, so cutting the tail keeps the balls fewest links from the shot.
    if (static_cast<int>(found.size()) > BallRack::NUM_BALLS_TO_EXPLODE_BY_PAINT)
        found.resize(BallRack::NUM_BALLS_TO_EXPLODE_BY_PAINT);
    double delay = 0;
    for (Ball* b : found) {
        if (b->color == Ball::COLOR_NONE) continue;
        b->_paintedColor = collidedBall->color;
        // Raised before queuing, so the first ball changes after 1/60 s and the second after 2/60
        // s.
        delay += TICK;
        if (EffectManager* em = GameGlobal::effectManager)
            em->queueBallEffect(b, EffectManager::QUEUED_BALL_EFFECT_PAINT_EXPLODE, delay, b->nx,
                                b->ny + rack_.slidePosition(), b->_rackX, b->_rackY);
    }
    sendHit(static_cast<unsigned>(found.size()));
    special::sendBall(BallEvent::RACK_HIT_SUCCESS, ball);
}

void ShotResolver::bombDetonate(Ball* bombBall, bool shouldRemove, int numBallsToExplode) {
    _explodeTriggerTime = 0;
    _detonatedBomb = bombBall;
    // Lets checkNewlyInsertedBall notice a blast set off inside onCollide.
    ++detonations_;
    std::vector<Ball*> list{bombBall};
    // Allowance 0 lets the bomb take any number of row 0 balls.
    collectBallsToExplode(bombBall, list, numBallsToExplode, 0);
    int type = shouldRemove ? EffectManager::QUEUED_BALL_EFFECT_BOMB_EXPLODE_REMOVE
                            : EffectManager::QUEUED_BALL_EFFECT_BOMB_EXPLODE;
    for (Ball* b : list) queueEffect(b, type);
    special::sendBall(BallEvent::RACK_HIT_SUCCESS, bombBall);
    special::sendShake(0.5, 30, 1.0 / 30);
}

// Returns true if the ball leaves the rack, throwing its bonus ball along the shot's direction
// with some scatter. False means that it stays, or that there was no ball.
bool ShotResolver::PropelBallFromProjectile(Ball* ball, bool isSteelHitting) {
    if (!ball) return false;
    if (ball->name() == Ball::TYPE_STEEL && !isSteelHitting) {
        // Undoes the REMOVING state set by queueEffect, since this ball stays.
        ball->setState(Ball::BALL_STATE_RACKED);
        return false;
    }
    Vector2 dir = _collidedBallDir;
    dir.normalize();
    // Shifts each axis by up to 0.175 either way. With both draws at 0.5, a direction of (0, -1)
    // becomes (0, -450), or (0, -150) for coconut and steel.
    dir.x += (GameUtil::getSeededRandom() - 0.5) * 0.35;
    dir.y += (GameUtil::getSeededRandom() - 0.5) * 0.35;
    double k = ball->name() == Ball::TYPE_COCONUT || ball->name() == Ball::TYPE_STEEL ? 150 : 450;
    dir.x *= k;
    dir.y *= k;
    // A blasted bomb leaves as a fruit; its own bonus type is left alone, so the pooled bomb
    // falls as itself again on its next use.
    Ball* bonus = nullptr;
    if (ball->name() == Ball::TYPE_RACK_BOMB) {
        if (GameGlobal::ballFactory) bonus = GameGlobal::ballFactory->createBall(Ball::TYPE_FRUIT, ball->color).get();
    } else {
        bonus = ball->spawnBonusBall();
    }
    if (bonus) {
        bonus->projectBall(ball->nx, ball->ny, dir);
        if (auto shared = bonus->self()) {
            if (GameGlobal::gameScene) GameGlobal::gameScene->addBallToArray(shared);
            GameObject* group = rack_.grid().rackGroup();
            // A bonus ball that already has a parent keeps it.
            if (group && !bonus->parent()) group->addChild(shared);
        }
    }
    return true;
}

bool ShotResolver::PropelBallFromBombExplosion(Ball* ball) {
    // The stored bomb is tested only for being set, not read.
    if (!_detonatedBomb || !ball) return false;
    if (ball->name() == Ball::TYPE_STEEL) {
        ball->setState(Ball::BALL_STATE_RACKED);
        return false;
    }
    return true;
}

} // namespace pondaro
