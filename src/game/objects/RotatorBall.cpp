/*
 * At the end of a turn, shifts the balls around a racked ball one place along the ring of six
 * cells. onTurnComplete filters the event, planRotation works out the moves without changing
 * anything, and rotateNeighborBalls carries them out. Rack cells change at once while the pictures
 * slide after them, so rack logic run right afterwards already sees the new layout. Balls left
 * hanging and queued vines are dealt with last.
 */
#include "game/objects/RotatorBall.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/events/GameEvent.h"
#include "game/objects/BallRack.h"
#include "game/objects/SpecialSupport.h"
#include "game/objects/VineRootBall.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "pellix/display/Animation.h"

namespace pondaro {

namespace {
// Destination link of each neighbour link for one step.
constexpr int kClockwise[6] = {1, 3, 0, 5, 2, 4};
// Exact inverse of kClockwise: clockwise takes link 0 to 1, and here 1 goes back to 0. The ring
// runs 0, 1, 3, 5, 4, 2, so changing one table means changing the other.
constexpr int kCounter[6] = {2, 0, 4, 1, 5, 3};
} // namespace

RotatorBall::RotatorBall() : Ball("fruit") {
    if (auto art = special::animation("BallAnimation", "ball_rotate")) {
        art->gotoAndStop(0);
        setBitmap(art);
    }
}

RotatorBall::~RotatorBall() = default;

void RotatorBall::initialize() {
    Ball::initialize();
    _rack = nullptr;
    // -1 lets the first turn through even when the launch count is still 0.
    _rotatedOnFrame = -1;
    if (LevelStage* scene = GameGlobal::gameScene) {
        listenTarget_ = &scene->bus();
        turnToken_ = scene->bus().addEventListener(GameEvent::TURN_COMPLETE, [this](platform::Event& e) {
            if (auto* g = dynamic_cast<GameEvent*>(&e)) onTurnComplete(*g);
        });
    }
}

// The listener is taken off only while the remembered bus is still the current level bus;
// otherwise the pointer may be stale, and just the token is dropped.
void RotatorBall::remove() {
    if (turnToken_ && listenTarget_ == GameGlobal::levelBus() && listenTarget_)
        listenTarget_->removeEventListener(turnToken_);
    turnToken_ = {};
    _rack = nullptr;
    Ball::remove();
}

void RotatorBall::cleanUp() {
    if (turnToken_ && listenTarget_ == GameGlobal::levelBus() && listenTarget_)
        listenTarget_->removeEventListener(turnToken_);
    turnToken_ = {};
    // The slide timers capture this object, so they are cancelled before it is put away.
    for (auto& t : slides_) special::cancel(t);
    slides_.clear();
    _rack = nullptr;
    Ball::cleanUp();
}

void RotatorBall::init() { _rotation = rotation(); }

// Any value other than ROTATE_RIGHT means left.
void RotatorBall::setRotationDirection(int direction) {
    _rotationDirection = direction == ROTATE_RIGHT ? ROTATE_RIGHT : ROTATE_LEFT;
}

void RotatorBall::onTurnComplete(GameEvent&) {
    if (!isOnscreen() || !GameGlobal::world) return;
    int count = special::launchCount();
    // The launch count identifies the turn: a second TURN_COMPLETE for the same launch doesn't
    // rotate again.
    if (count == _rotatedOnFrame) return;
    _rotatedOnFrame = count;
    if (!_rack) _rack = GameGlobal::ballRack;
    if (_rack) rotateNeighborBalls(this, _rotationDirection);
}

// Odd rows sit half a cell to the right, so the diagonal columns depend on parity. From (3, 2) the
// upper links are (2, 1) and (3, 1); from (3, 3) they are (3, 2) and (4, 2).
std::pair<int, int> RotatorBall::neighbourCell(int col, int row, int k) {
    bool odd = (row & 1) != 0;
    switch (k) {
    case 0: return {odd ? col : col - 1, row - 1};
    case 1: return {odd ? col + 1 : col, row - 1};
    case 2: return {col - 1, row};
    case 3: return {col + 1, row};
    case 4: return {odd ? col : col - 1, row + 1};
    default: return {odd ? col + 1 : col, row + 1};
    }
}

std::vector<RotatorBall::Move> RotatorBall::planRotation(int col, int row, bool clockwise, int width, int length,
                                                         const std::function<Ball*(int, int)>& at) {
    const int* table = clockwise ? kClockwise : kCounter;
    auto inGrid = [&](int x, int y) { return x >= 0 && x < width && y >= 0 && y < length; };
    std::vector<Move> moves;
    for (int k = 0; k < 6; ++k) {
        auto [fx, fy] = neighbourCell(col, row, k);
        if (!inGrid(fx, fy)) continue;
        Ball* b = at(fx, fy);
        if (!b || fy == 0 || b->name() == Ball::TYPE_SPARKLY) continue;
        auto [tx, ty] = neighbourCell(col, row, table[k]);
        if (!inGrid(tx, ty)) continue;
        moves.push_back({b, fx, fy, tx, ty});
    }
    // A move whose new cell keeps a ball that stays is dropped; that may hold back the
    // move into its own cell, so repeat until nothing changes.
    bool changed = true;
    // One blocked ball can stop a whole chain. Take a clockwise turn on the last row with balls at
    // links 0 to 3: link 3 would leave the grid, so it stays, which drops 1 to 3, then 0 to 1,
    // then 2 to 0.
    while (changed) {
        changed = false;
        for (size_t i = 0; i < moves.size(); ++i) {
            Ball* occupant = at(moves[i].toX, moves[i].toY);
            bool leaves = !occupant;
            for (const Move& m : moves)
                if (m.ball == occupant) leaves = true;
            if (!leaves) {
                moves.erase(moves.begin() + static_cast<long>(i));
                changed = true;
                // Start over after an erase, since the indices have shifted and earlier verdicts
                // may no longer hold. Each restart removes one of at most six moves, so the loop
                // ends.
                break;
            }
        }
    }
    return moves;
}

void RotatorBall::rotateNeighborBalls(Ball* rotator, int direction, int, bool) {
    BallRack* rack = _rack ? _rack : GameGlobal::ballRack;
    if (!rack || !rotator || !rotator->isRacked()) return;
    // Finished slides are dropped here so the list doesn't grow from turn to turn.
    slides_.erase(std::remove_if(slides_.begin(), slides_.end(), [](const auto& t) { return !t || t->t >= 1; }),
                  slides_.end());
    auto moves = planRotation(rotator->_rackX, rotator->_rackY, direction == ROTATE_RIGHT, rack->width(),
                              rack->length(), [rack](int x, int y) { return rack->getBallAt(x, y); });
    // Every mover leaves its cell before any is attached, because one ball's destination is often
    // another's old cell.
    for (const Move& m : moves) rack->detachBallFromRack(m.fromX, m.fromY, false, true, true, m.toX, m.toY);
    bool first = true;
    for (const Move& m : moves) {
        Ball* b = m.ball;
        double drawnX = b->x(), drawnY = b->y();
        b->setPhysicsMode(PHYSICS_INACTIVE);
        Vector2 centre = rack->getXYFromRackXY(m.toX, m.toY);
        rack->attachBallToRack(b, centre.x, centre.y, m.toX, m.toY);
        // The ball was attached at its new centre; putting it back where it was drawn gives the
        // slide its starting point.
        b->setX(static_cast<float>(drawnX));
        b->setY(static_cast<float>(drawnY));
        // The picture slides to its new cell; the first slide also turns the rotator.
        BallRef ref = special::refOf(b);
        // The update needs the tween's progress, but the tween exists only once the timer call
        // returns, so the callbacks share this holder and test it before use.
        auto slide = std::make_shared<std::shared_ptr<GameTween>>();
        bool turns = first;
        *slide = special::timer(
            0.06,
            [this, ref, slide, drawnX, drawnY, centre, turns] {
                Ball* ball = ref.get();
                if (ball && *slide) {
                    double t = (*slide)->t;
                    ball->setX(static_cast<float>(drawnX + (centre.x - drawnX) * t));
                    ball->setY(static_cast<float>(drawnY + (centre.y - drawnY) * t));
                }
                if (turns) doTheRotate();
            },
            // The slide holds itself through its own update: let go once it is done.
            [slide] { slide->reset(); });
        if (*slide)
            slides_.push_back(*slide);
        else {
            // Without a timer there is no slide, so the ball goes straight to its cell.
            b->setX(static_cast<float>(centre.x));
            b->setY(static_cast<float>(centre.y));
        }
        first = false;
        if (b->_vineRootBall) rack->pushToVineWitherArray(b->_vineRootBall);
    }
    // Must wait until all movers are attached again, or balls hanging from them would count as
    // isolated.
    rack->releaseIsolatedBalls(true);
    rack->witherCachedVines();
}

// Adds 30 degrees per call, but the picture shows steps of 0.5 rad: after four calls the angle is
// 2.094 and 2.0 is shown. Passing a full turn restarts at 0 without carrying the rest over.
void RotatorBall::doTheRotate() {
    _rotation += std::numbers::pi / 6;
    if (_rotation > 2 * std::numbers::pi)
        _rotation = 0;
    else if (_rotation < 0)
        _rotation += 2 * std::numbers::pi;
    // Nearest multiple of 0.5 rad, halves up.
    double shown = std::floor(_rotation / 0.5 + 0.5) * 0.5;
    if (auto& art = bitmap()) art->setRotation(static_cast<float>(shown));
}

} // namespace pondaro
