/*
 * Works out the path of a shot and then moves the shot along it. refreshCollision stores an aiming
 * line, and iterateCollision folds it into rays between the side walls, asking computeCollision
 * about each until one meets a racked ball. updateBallMovement spends the result frame by frame,
 * while createGuideList turns it into points. Both advance the same cursor, _currentRayIndex with
 * _rayDistanceRemaining, so a path walked for its guide points has to be traced again before a
 * ball follows it from the start.
 */
#include "game/objects/BallCollision.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "game/events/BallEvent.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRack.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"

namespace pondaro {

namespace {
// Marks a trace without rays; createGuideList tests for it before walking.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
}

BallCollision::BallCollision() {
    if (LevelStage* scene = GameGlobal::gameScene) {
        scene_ = &scene->bus();
        rackChangedToken_ =
            scene->bus().addEventListener(BallEvent::RACK_CHANGED, [this, alive = alive_.watch()](platform::Event&) {
                if (!alive) return;
                // A shot in flight moves the start of its line to where it is now and keeps the
                // end point, so the retrace in updateBallMovement goes on from the ball.
                if (_ballOwner) {
                    aimingLine_.x1 = _ballOwner->nx;
                    aimingLine_.y1 = _ballOwner->ny;
                }
                rackChanged_ = true;
            });
    }
}

BallCollision::~BallCollision() { dispose(); }

void BallCollision::dispose() {
    // The stored pointer is only compared until it proves to be the current level's bus, so a bus
    // left over from another level is not called.
    if (scene_ && scene_ == GameGlobal::levelBus()) scene_->removeEventListener(rackChangedToken_);
    scene_ = nullptr;
    rackChangedToken_ = {};
    _ballOwner = nullptr;
}

void BallCollision::refreshCollision(const AimingLine& aimingObj) {
    aimingLine_ = aimingObj;
    iterateCollision();
}

void BallCollision::sortRackedList() {
    if (!rackedList_) return;
    // A fixed order (lowest on the field first, then row, then column), so the trace never
    // depends on the order in which balls were attached.
    std::stable_sort(rackedList_->begin(), rackedList_->end(), [](const Ball* a, const Ball* b) {
        if (a->_rackY != b->_rackY) return a->_rackY > b->_rackY;
        return a->_rackX < b->_rackX;
    });
}

void BallCollision::iterateCollision() {
    // The rack's list is looked up on the first trace only and kept by pointer. Without a rack it
    // stays null and every ray counts as a miss.
    if (!tracedOnce_) {
        tracedOnce_ = true;
        rackedList_ = GameGlobal::ballRack ? &GameGlobal::ballRack->rackedBallListForTrace() : nullptr;
        rackChanged_ = true;
    }
    if (rackChanged_) {
        sortRackedList();
        rackChanged_ = false;
    }
    // Cleared ahead of the early return below, so a useless aiming line leaves an empty trace
    // instead of the previous one.
    _collisionRayList.clear();
    _collisionRayLengths.clear();
    _collidedBall = nullptr;
    _collisionSextant = -1;
    _currentRayIndex = 0;
    _rayDistanceRemaining = NaN;

    double sx = aimingLine_.x1, sy = aimingLine_.y1;
    double dx = aimingLine_.x2 - sx, dy = aimingLine_.y2 - sy;
    double len = std::hypot(dx, dy);
    // Written as a negated test so that NaN is refused along with zero; infinite lengths go too.
    if (!(len > 0) || !std::isfinite(len)) return;
    double nx = dx / len, ny = dy / len;
    double ex = aimingLine_.x2, ey = aimingLine_.y2;
    if (len < RAY_LENGTH) {
        ex = sx + RAY_LENGTH * nx;
        ey = sy + RAY_LENGTH * ny;
    }
    for (int i = 0; i < MAX_RAYS; ++i) {
        // Cuts the ray at the wall and finds the height there. From sx 319 with nx -0.6 and ny
        // -0.8, t is 267.75 / -0.6 = -446.25, so ey is sy - 357.
        if (ex < LEFT_EDGE && nx != 0) {
            double t = (sx - LEFT_EDGE) / nx;
            ex = LEFT_EDGE;
            ey = sy - ny * t;
        } else if (ex > RIGHT_EDGE && nx != 0) {
            double t = (sx - RIGHT_EDGE) / nx;
            ex = RIGHT_EDGE;
            ey = sy - ny * t;
        }
        _collisionRayList.push_back({sx, sy, ex, ey, nx, ny});
        if (computeCollision(sx, sy, ex, ey)) break;
        // A miss mirrors the sideways direction only, and the next ray starts where this one
        // ended. After MAX_RAYS misses _collidedBall is still null.
        nx = -nx;
        sx = ex;
        sy = ey;
        ex = sx + RAY_LENGTH * nx;
        ey = sy + RAY_LENGTH * ny;
    }
    _currentRayIndex = 0;
    if (!_collisionRayLengths.empty()) _rayDistanceRemaining = _collisionRayLengths.front();
}

bool BallCollision::computeCollision(double rayStartX, double rayStartY, double rayEndX, double rayEndY) {
    // The vector runs from the end back to the start, so `along` is negative ahead of the shot: a
    // ball 300 ahead gives -300, and the larger value is the nearer one.
    double dX = rayStartX - rayEndX, dY = rayStartY - rayEndY;
    double L = std::hypot(dX, dY);
    Ball* hit = nullptr;
    int candidates = 0;
    double chord = 0;
    double placeholderOffset = 0;
    double best = -RAY_LENGTH;
    bool placeholderMark = false;
    double slide = GameGlobal::ballRack ? GameGlobal::ballRack->slidePosition() : 0;

    if (rackedList_ && L > 0) {
        auto& list = *rackedList_;
        for (size_t i = 0; i < list.size();) {
            Ball* b = list[i];
            // Erasing moves the next ball into slot i, so i advances only past balls that are
            // kept.
            if (b->isRemoved() || !b->isRacked() || !b->hasNeighbors()) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            ++i;
            double cx = BallRack::cellCentreX(b->_rackX, b->_rackY);
            double cy = BallRack::cellCentreY(b->_rackY) + slide;
            // A quick refusal of balls lying more than a combined radius behind the start, judged
            // sideways.
            if (dX < 0 && cx < rayStartX + RAY_SPACE_LEFT_EDGE) continue;
            if (dX > 0 && cx > rayStartX + RAY_SPACE_RIGHT_EDGE) continue;
            double rx = cx - rayStartX, ry = cy - rayStartY;
            double across = (rx * dY - ry * dX) / L;
            double along = (rx * dX + ry * dY) / L;
            if (across < RAY_SPACE_LEFT_EDGE || across > RAY_SPACE_RIGHT_EDGE) continue;
            if (along < -L - RAY_SPACE_BOTTOM_EDGE || along > RAY_SPACE_BOTTOM_EDGE) continue;
            // The list runs from the lowest row up, so an upward shot meets its nearest balls
            // early. Four in the lane are weighed and the fifth ends the scan.
            if (++candidates > 4) break;
            double a = std::abs(across);
            if (b->name() == Ball::TYPE_SPARKLY) {
                // A placeholder is ranked by the distance to its centre, with no chord added,
                // because the shot goes to its middle and not against its side.
                if (!placeholderMark && along > best) {
                    hit = b;
                    best = along;
                    placeholderOffset = a;
                    placeholderMark = true;
                    continue;
                }
                if (placeholderMark) {
                    // The placeholder nearest the shot's line wins; the column breaks a tie.
                    bool nearer = a < placeholderOffset || (a == placeholderOffset && hit && b->_rackX < hit->_rackX);
                    if (nearer) {
                        hit = b;
                        best = along;
                        placeholderOffset = a;
                    }
                    continue;
                }
            } else {
                // Half the chord that the shot's line cuts through the combined circle, which
                // brings the contact nearer than the centre. With a = 30 it is about 22.9, so
                // along -300 becomes contact -277.1. The max keeps rounding at the rim from giving
                // the root of a negative number.
                chord = a == 0 ? COMBINED_RADIUS : std::sqrt(std::max(0.0, COMBINED_RADIUS_SQ - a * a));
            }
            double contact = along + chord;
            if (contact > best) {
                hit = b;
                best = contact;
                // A solid ball in front takes over from a placeholder, and later placeholders must
                // again beat it on distance.
                placeholderMark = false;
            }
        }
    }
    if (!hit) {
        // Each call adds exactly one length, which keeps this list in step with _collisionRayList.
        _collisionRayLengths.push_back(L);
        return false;
    }
    double dist = std::abs(best);
    _collisionRayLengths.push_back(dist);
    _collidedBall = hit;
    double hx = BallRack::cellCentreX(hit->_rackX, hit->_rackY);
    double hy = BallRack::cellCentreY(hit->_rackY) + slide;
    if (hit->name() == Ball::TYPE_SPARKLY) {
        // 6 lies outside the six sides 0 to 5 and stands for the placeholder itself.
        _collisionSextant = 6;
        _collisionPoint = {hx, hy};
        return true;
    }
    double px = rayStartX + dist * (rayEndX - rayStartX) / L;
    double py = rayStartY + dist * (rayEndY - rayStartY) / L;
    // The unit vector from the struck ball to the shot's centre at contact; scaled by BALL_RADIUS
    // it gives the point on the struck ball's rim.
    double ux = (px - hx) / COMBINED_RADIUS, uy = (py - hy) / COMBINED_RADIUS;
    _collisionPoint = {hx + BALL_RADIUS * ux, hy + BALL_RADIUS * uy};
    double angle = std::atan2(uy, ux) * 180 / std::numbers::pi;
    if (angle < 0) angle += 360;
    // Sides are centred on multiples of 60 degrees, hence the 30 added: 75 gives 105 / 60, side 1,
    // and 340 gives 370 / 60 = 6, wrapped to side 0. As y grows downward, 1 is lower right and 2
    // lower left.
    int sextant = static_cast<int>(std::floor((angle + 30) / 60)) % 6;
    bool odd = (hit->_rackY & 1) != 0;
    // At these two row ends a contact on the outer lower side is turned to the inner lower side.
    if (hit->_rackX == 10 && odd && sextant == 1) sextant = 2;
    if (hit->_rackX == 0 && !odd && sextant == 2) sextant = 1;
    _collisionSextant = sextant;
    return true;
}

double BallCollision::getCurrentRayFullDistance() const {
    if (_currentRayIndex < 0 || static_cast<size_t>(_currentRayIndex) >= _collisionRayLengths.size()) return 0;
    return _collisionRayLengths[static_cast<size_t>(_currentRayIndex)];
}

bool BallCollision::updateBallMovement(double frameSpeed) {
    if (!_ballOwner) return false;
    // Must come before `ray` is bound below, since a retrace rebuilds the list and resets the
    // cursor.
    if (rackChanged_) iterateCollision();
    if (_collisionRayList.empty()) return true;
    size_t cur = static_cast<size_t>(_currentRayIndex);
    const RayCollisionData& ray = _collisionRayList[cur];
    double ux = ray._normalX, uy = ray._normalY;
    aimingLine_ = {_ballOwner->nx, _ballOwner->ny, ray._endX, ray._endY};
    double move = frameSpeed;
    bool done = false;
    _rayDistanceRemaining -= frameSpeed;
    if (_rayDistanceRemaining < 0) {
        // Only the rest of the ray is walked: with 10 left and a speed of 16 the ball moves 10 and
        // stops at the corner, and the other 6 are not carried over.
        move = frameSpeed + _rayDistanceRemaining;
        if (cur + 1 < _collisionRayList.size()) {
            ++_currentRayIndex;
            const RayCollisionData& next = _collisionRayList[cur + 1];
            aimingLine_ = {next._startX, next._startY, next._endX, next._endY};
            _rayDistanceRemaining = _collisionRayLengths[cur + 1];
        } else {
            // At the end of the last ray the ball stays where it was, and the true result tells
            // the caller to place it.
            move = 0;
            done = true;
        }
    }
    // ux and uy were copied before the cursor moved on, so this step still follows the ray just
    // finished.
    if (move != 0) _ballOwner->setPosition2D(_ballOwner->nx + ux * move, _ballOwner->ny + uy * move);
    return done;
}

std::vector<Vector2> BallCollision::createGuideList(double distanceApart) {
    std::vector<Vector2> out;
    if (_collisionRayList.empty() || std::isnan(_rayDistanceRemaining) || !(distanceApart > 0)) return out;
    size_t cur = static_cast<size_t>(_currentRayIndex);
    Vector2 p{_collisionRayList.front()._startX, _collisionRayList.front()._startY};
    // Each pass advances along the path or moves to the next ray: at most one pass per step
    // of the whole length plus one per ray.
    while (cur < _collisionRayList.size()) {
        const RayCollisionData& ray = _collisionRayList[cur];
        double step = distanceApart;
        _rayDistanceRemaining -= distanceApart;
        bool last = false;
        if (_rayDistanceRemaining < 0) {
            // A corner gets its own point: spacing 20 on a ray of 50 gives points at 20, 40 and
            // 50, and counting starts afresh on the next ray.
            step = distanceApart + _rayDistanceRemaining;
            if (cur + 1 < _collisionRayList.size()) {
                ++cur;
                _currentRayIndex = static_cast<int>(cur);
                _rayDistanceRemaining = _collisionRayLengths[cur];
            } else {
                last = true;
            }
        }
        if (last) break;
        p = {p.x + ray._normalX * step, p.y + ray._normalY * step};
        if (p.y < 0) break;
        out.push_back(p);
    }
    // The contact point closes the list, even when the walk stopped above the top of the field.
    if (_collidedBall) out.push_back(_collisionPoint);
    return out;
}

} // namespace pondaro
