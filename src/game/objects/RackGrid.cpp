/*
 * Keeps the rack's balls consistent while they enter, leave, move and change type. attach() and
 * detach() are the base operations, and moving or retyping a ball is a detach followed by an
 * attach. A ball's place is recorded in its grid cell, in its own _rackX and _rackY, in two-way
 * neighbour links and in the racked list, so a change to one has to reach the others. Holes in the
 * top row are reported to the owning rack. The point and ray probes reduce a position to a cell
 * first and then measure the distance to the few balls near it.
 */
#include "game/objects/RackGrid.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "game/factory/BallFactory.h"
#include "game/managers/GameRackUndoManager.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRack.h"
#include "game/objects/GameObject.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "logging/Logger.h"

namespace pondaro {

namespace {

constexpr int WIDTH = RackGeometry::WIDTH;
using G = RackGeometry;

const auto& log() {
    static const auto l = qdk::Logger::getLogger<BallRack>();
    return l;
}

// Pads 0 to 9 to two digits: 7 gives "07", while 12 and -1 are printed as they are.
std::string two(int n) { return (n < 10 && n >= 0 ? "0" : "") + std::to_string(n); }

// These types are appended to the display group while the others are inserted at index 0, so front
// types stay behind all others in child order whatever the order of attaching.
bool isFront(const std::string& type) {
    return type == Ball::TYPE_HIVE || type == Ball::TYPE_ADDER || type == Ball::TYPE_VINE ||
           type == Ball::TYPE_ROTATOR_1_L || type == Ball::TYPE_ROTATOR_1_R || type == Ball::TYPE_ROW_RAMMER;
}

bool isUndoing() { return GameGlobal::gameRackUndoManager && GameGlobal::gameRackUndoManager->isUndoing(); }

} // namespace

RackGrid::RackGrid(BallRack& rack) : rack_(rack) {}
RackGrid::~RackGrid() = default;

std::string RackGrid::randomColor() {
    if (!GameGlobal::ballFactory) throw std::logic_error("BallRack: the level has no ball factory");
    return GameGlobal::ballFactory->getRandomColor();
}

Ball* RackGrid::makeBall(const std::string& type, const std::string& color) {
    if (!GameGlobal::ballFactory) throw std::logic_error("BallRack: the level has no ball factory");
    auto ball = GameGlobal::ballFactory->createBall(type, color);
    if (GameGlobal::gameScene) GameGlobal::gameScene->addBallToArray(ball);
    return ball.get();
}

// Population and clearing.

void RackGrid::startRows(size_t count) {
    if (_rackGroup) {
        // Balls of the earlier population leave without detach(), so no placeholder is made and
        // the hole count is not touched. Coordinates and links are reset before remove(), so no
        // ball goes out still pointing at a neighbour.
        for (auto& row : _grid)
            for (Ball*& b : row)
                if (b) {
                    b->_rackX = b->_rackY = -1;
                    for (int k = 0; k < 6; ++k) b->setLink(k, nullptr);
                    b->remove();
                    b = nullptr;
                }
        _rackedBallList.clear();
        _rackGroup->removeFromParent();
    }
    _rackBallCount = 0;
    _grid.clear();
    _rackGroup = std::make_shared<GameObject>("rackGroup");
    _grid.assign(count, std::vector<Ball*>(WIDTH, nullptr));
}

void RackGrid::clear() {
    // detach() runs with canCreateSparkly false, because emptying row 0 would otherwise open holes
    // and could win the level.
    for (int r = 0; r < rows(); ++r)
        for (int c = 0; c < WIDTH; ++c)
            if (_grid[r][c]) detach(c, r, false, true, false, -1, -1);
    _grid.clear();
    _rackedBallList.clear();
    _rackBallCount = 0;
    if (_rackGroup) _rackGroup->removeFromParent();
    _rackGroup.reset();
}

// Cell operations.

void RackGrid::ensureRows(int count) {
    while (rows() < count) _grid.emplace_back(WIDTH, nullptr);
}

void RackGrid::takeOut(Ball* ball) {
    if (!ball) return;
    // The coordinates are read before they are reset to -1 at the end; the grid check needs them
    // to find the cell.
    int rx = ball->_rackX, ry = ball->_rackY;
    removeNeighborLinks(ball);
    if (G::inside(rx, ry, rows()) && _grid[ry][rx] == ball) _grid[ry][rx] = nullptr;
    auto it = std::find(_rackedBallList.begin(), _rackedBallList.end(), ball);
    // The count drops only if the ball really was in the racked list, so a second takeOut() of the
    // same ball changes nothing.
    if (it != _rackedBallList.end()) {
        _rackedBallList.erase(it);
        --_rackBallCount;
    }
    ball->_rackX = ball->_rackY = -1;
}

void RackGrid::attach(Ball* ball, double xPosition, double yPosition, int rackX, int rackY, bool overwrite) {
    if (!ball || rack_.rackDropped() || rackX == -1 || rackY == -1) return;
    if (!G::inside(rackX, rackY, rows())) {
        log()->error("BallRack::attachBallToRack: cell (" + std::to_string(rackX) + ", " + std::to_string(rackY) +
                     ") is outside the rack");
        return;
    }
    Ball* occupant = _grid[rackY][rackX];
    // Only a placeholder may be replaced without overwrite. With overwrite the occupant loses just
    // its grid cell: its coordinates, list entry and share of the count stay, so the caller has to
    // deal with that ball itself.
    if (occupant && occupant != ball && !overwrite) {
        if (occupant->name() != Ball::TYPE_SPARKLY) {
            // A real ball is never overwritten: the new one stays outside the rack.
            log()->error("BallRack::attachBallToRack: cell (" + std::to_string(rackX) + ", " + std::to_string(rackY) +
                         ") already holds a ball");
            return;
        }
        // Filling a hole: the placeholder goes without creating another one, and the rack's hole
        // count falls by one.
        detach(rackX, rackY, false, false, false, -1, -1);
        rack_.setNumHoles(rack_.numHoles() - 1);
    }
    ++_rackBallCount;
    _grid[rackY][rackX] = ball;
    ball->_rackX = rackX;
    ball->_rackY = rackY;
    linkBall(ball);
    if (auto shared = ball->self(); shared && _rackGroup) {
        if (isFront(ball->name()))
            _rackGroup->addChild(shared);
        else
            _rackGroup->addChildAt(shared, 0);
    }
    _rackedBallList.push_back(ball);
    // Cell, links and list are complete before the ball hears of its attachment, since an override
    // may query the rack. RackBombBall, for one, counts its neighbours here.
    ball->attachToRack(xPosition, yPosition, rackX, rackY);
    // A ball placed on the last row's line pushes that line one pitch (about 44.17) down. The
    // tolerance absorbs rounding in the computed y.
    if (std::abs(yPosition - _lastRowY) < 1e-6) _lastRowY += G::rowPitch();
    _hiveAbove = ball->hasHiveAbove();
}

void RackGrid::linkBall(Ball* ball) {
    for (int k = 0; k < 6; ++k) {
        // Link 5 - k is the opposite direction of link k. From cell (4, 2), link 1 leads to (4,
        // 1), and from there link 4 leads back to (4, 2). Both sides are set together, but links
        // towards empty cells are not cleared here.
        Cell n = G::neighbourCell(ball->_rackX, ball->_rackY, k);
        if (!G::inside(n.x, n.y, rows())) continue;
        if (Ball* nb = _grid[n.y][n.x]) {
            ball->setLink(k, nb);
            nb->setLink(5 - k, ball);
        }
    }
}

bool RackGrid::detach(int rackX, int rackY, bool canCreateSparkly, bool bUndo, bool bDontRemove, int newRackX,
                      int newRackY) {
    Ball* ball = getBallAt(rackX, rackY);
    if (!ball) {
        log()->debug(" WARNING: Attempting to remove non-existant rack ball - Pos:", rackX, rackY);
        return false;
    }
    // A ball that is only changing cells takes the move variant, which is told the target cell;
    // any other ball is detached for good.
    if (bDontRemove)
        ball->detachFromRackForMove(bUndo, newRackX, newRackY);
    else
        ball->detachFromRack(bUndo);
    auto it = std::find(_rackedBallList.begin(), _rackedBallList.end(), ball);
    if (it != _rackedBallList.end()) _rackedBallList.erase(it);
    --_rackBallCount;
    // The cell is cleared only if it still holds this ball, as the detach call above runs the
    // ball's own code first.
    if (_grid[rackY][rackX] == ball) _grid[rackY][rackX] = nullptr;
    // During an undo no placeholder is made for an emptied top-row cell.
    if (isUndoing()) return true;
    if (rackY == 0 && canCreateSparkly) rack_.release().openTopRowCell(rackX);
    return true;
}

bool RackGrid::move(int oldRow, int oldRackX, int newRow, int newRackX, bool rotatorMode, bool keepOffScreen) {
    if (oldRow < 0 || oldRow >= rows()) {
        log()->error("BallRack::moveBallInRack oldRow is " + std::to_string(oldRow));
        return false;
    }
    Ball* ball = getBallAt(oldRackX, oldRow);
    if (!ball) return false;
    // There is no upper limit on newRow, because missing rows are appended below. The column must
    // lie within 0 to 10.
    if (newRow < 0 || newRackX < 0 || newRackX >= WIDTH) return false;
    if (!rotatorMode && getBallAt(newRackX, newRow)) {
        log()->debug("Can't move ball to row: " + std::to_string(newRow) + ", x: " + std::to_string(newRackX) +
                     ", the spot is not null, must be a ball there already");
        return false;
    }
    ensureRows(newRow + 1);
    // The drawn position is saved before the detach; it is both the attach position and the start
    // of the glide to the new cell.
    double px = ball->nx, py = ball->ny;
    // Because canCreateSparkly is true, a ball moved out of row 0 leaves a hole behind, which can
    // raise the hole count up to the win.
    detach(oldRackX, oldRow, true, true, true, newRackX, newRow);
    ball->_rackX = newRackX;
    ball->_rackY = newRow;
    ball->setPhysicsMode(Ball::PHYSICS_INACTIVE);
    attach(ball, px, py, newRackX, newRow, rotatorMode);
    if (!keepOffScreen) {
        double tx = G::cellCentreX(newRackX, newRow), ty = G::cellCentreY(newRow);
        // The tween outlives this call and the ball may be gone before it ends, so the callback
        // holds a BallRef and tests it at each step.
        BallRef ref(ball->self());
        GameObject::runProgressTween(
            0.12,
            [ref, px, py, tx, ty](double t) {
                if (Ball* b = ref.get()) b->setPosition2D(px + (tx - px) * t, py + (ty - py) * t);
            },
            nullptr);
    }
    // A moved ball may have broken its vine, so the root is noted for withering later.
    if (ball->_vineRootBall) rack_.pushToVineWitherArray(ball->_vineRootBall);
    return true;
}

Ball* RackGrid::changeBallType(Ball* ball, const std::string& type, bool bUndo, const std::string& color) {
    // The same pointer comes back when the type already matches or the ball is not racked.
    // Otherwise the old ball has been detached, and callers must go on with the returned one.
    if (!ball || ball->name() == type) return ball;
    if (!ball->isRacked()) return ball;
    int rx = ball->_rackX, ry = ball->_rackY;
    double px = ball->nx, py = ball->ny;
    // The cell is refilled at once: no placeholder in between.
    detach(rx, ry, false, bUndo, false, -1, -1);
    Ball* made = makeBall(type, color);
    attach(made, px, py, rx, ry, false);
    return made;
}

Ball* RackGrid::replaceCloudBall(int rackX, int rackY) {
    Ball* old = getBallAt(rackX, rackY);
    if (!old) return nullptr;
    // The replacement takes over the drawn position, not the cell centre. Whatever type stood
    // here, it becomes a standard ball of a random colour.
    double px = old->nx, py = old->ny;
    detach(rackX, rackY, false, false, false, -1, -1);
    Ball* made = makeBall(Ball::TYPE_STANDARD, randomColor());
    attach(made, px, py, rackX, rackY, false);
    return made;
}

void RackGrid::removeNeighborLinks(Ball* ball) {
    if (!ball) return;
    for (int k = 0; k < 6; ++k) {
        Ball* n = ball->link(k);
        if (!n) continue;
        // The neighbour's back link is cut only if it points to this ball, so a link it has since
        // made to another ball survives.
        if (n->link(5 - k) == ball) n->setLink(5 - k, nullptr);
        ball->setLink(k, nullptr);
    }
}

void RackGrid::relinkFrom(int fromRow) {
    // Cutting and linking need separate passes: cutting a ball after its neighbour was linked
    // would destroy the fresh link. linkBall() also restores the links to the row above fromRow.
    for (int r = std::max(0, fromRow); r < rows(); ++r)
        for (Ball* b : _grid[static_cast<size_t>(r)])
            if (b) removeNeighborLinks(b);
    for (int r = std::max(0, fromRow); r < rows(); ++r)
        for (Ball* b : _grid[static_cast<size_t>(r)])
            if (b) linkBall(b);
}

void RackGrid::linkAll() {
    for (auto& row : _grid)
        for (Ball* b : row)
            if (b) linkBall(b);
}

std::vector<Ball*> RackGrid::allBalls() const {
    std::vector<Ball*> all;
    for (auto& row : _grid)
        for (Ball* b : row)
            if (b) all.push_back(b);
    return all;
}

void RackGrid::shiftRowsDown() {
    // A snapshot is taken because the rows themselves are about to move.
    std::vector<Ball*> all = allBalls();
    for (Ball* b : all) removeNeighborLinks(b);
    _grid.insert(_grid.begin(), std::vector<Ball*>(WIDTH, nullptr));
    for (Ball* b : all) {
        int oldY = b->_rackY;
        b->_rackY = oldY + 1;
        _grid[static_cast<size_t>(b->_rackY)][static_cast<size_t>(b->_rackX)] = b;
        // Parity flips with each row, so x shifts by half a cell. Cell (3, 0) at x 204.25 becomes
        // (3, 1) at 229.75; a ball arriving in an even row goes left instead. The links stay cut
        // here, so the caller must run linkAll() once its changes are done.
        double shift = (b->_rackY & 1) ? G::HALF : -G::HALF;
        b->setPosition2D(b->nx + shift, b->ny + G::rowPitch());
    }
    _lastRowY += G::rowPitch();
}

void RackGrid::shiftRowsUp() {
    if (rows() == 0) return;
    for (int c = 0; c < WIDTH; ++c)
        if (Ball* b = _grid[0][static_cast<size_t>(c)]) {
            // takeOut() rather than detach() keeps the removed top row from producing
            // placeholders.
            takeOut(b);
            b->remove();
        }
    std::vector<Ball*> all = allBalls();
    for (Ball* b : all) removeNeighborLinks(b);
    _grid.erase(_grid.begin());
    for (Ball* b : all) {
        b->_rackY -= 1;
        double shift = (b->_rackY & 1) ? G::HALF : -G::HALF;
        b->setPosition2D(b->nx + shift, b->ny - G::rowPitch());
    }
    _lastRowY -= G::rowPitch();
    // Unlike shiftRowsDown(), this one restores the links itself, after every ball has its new
    // row.
    for (Ball* b : all) linkBall(b);
}

void RackGrid::validateBallRackXY() {
    // Snaps balls to their cell centres and thereby overrides any offset left by a shift or an
    // unfinished glide.
    for (int r = 0; r < rows(); ++r)
        for (int c = 0; c < WIDTH; ++c)
            if (Ball* b = _grid[r][c]) b->setPosition2D(G::cellCentreX(c, r), G::cellCentreY(r));
}

void RackGrid::validateBallRack() const {
    // Only logs what disagrees; nothing is repaired.
    for (int r = 0; r < rows(); ++r)
        for (int c = 0; c < WIDTH; ++c) {
            Ball* b = _grid[r][c];
            if (!b) continue;
            if (b->_rackX != c || b->_rackY != r)
                log()->debug(" bad rackX or Y " + std::to_string(c) + ", " + std::to_string(r));
            for (int k = 0; k < 6; ++k)
                if (Ball* n = b->link(k); n && n->link(5 - k) != b)
                    log()->error("BallRack::validateNeighborLinks The neighbor ball does not point back to this ball, "
                                 "link = link" +
                                 std::to_string(k));
        }
}

std::vector<std::string> RackGrid::dumpRackLines(int rackY) const {
    std::vector<std::string> lines;
    int from = std::max(0, rackY);
    int count = std::max(0, rows() - from);
    lines.push_back("starting at row: " + two(rackY) + ", the rack contains: " + std::to_string(count) + " rows.");
    for (int r = from; r < rows(); ++r) {
        std::string line = "  Row: " + two(r) + " contents:";
        for (Ball* b : _grid[static_cast<size_t>(r)])
            line += b ? "b:" + b->color.substr(0, 4) + ", " : std::string("b:____, ");
        line += " END";
        lines.push_back(line);
    }
    return lines;
}

// Queries.

std::vector<Ball*> RackGrid::getBallsAroundArray(int rackX, int rackY) const {
    std::vector<Ball*> out;
    if (rackX == -1 || rackY == -1) return out;
    // Placeholders count as neighbours too. In row 0 the two upper cells lie outside the grid, so
    // at most four balls come back.
    for (int k = 0; k < 6; ++k) {
        Cell n = G::neighbourCell(rackX, rackY, k);
        if (Ball* b = getBallAt(n.x, n.y)) out.push_back(b);
    }
    return out;
}

std::vector<Ball*> RackGrid::getBallArrayAtPosition(double xPos, double yPos) const {
    // The ball of the pruned cell comes first if there is one, followed by its neighbours.
    Cell c = pruneCollision(xPos, yPos);
    std::vector<Ball*> out;
    if (Ball* b = getBallAt(c.x, c.y)) out.push_back(b);
    for (Ball* n : getBallsAroundArray(c.x, c.y)) out.push_back(n);
    return out;
}

std::vector<Ball*> RackGrid::getBallsOfType(const std::string& searchType) const {
    std::vector<Ball*> out;
    for (const auto& row : _grid)
        for (Ball* b : row)
            if (b && b->name() == searchType) out.push_back(b);
    return out;
}

std::vector<RackGrid::BallInRadius> RackGrid::getBallsWithinRadius(int rackX, int rackY, double radius,
                                                                   const std::string& typeFilter,
                                                                   const std::string& colorFilter) const {
    std::vector<BallInRadius> out;
    int rad = static_cast<int>(std::floor(radius));
    for (int r = std::max(0, rackY - rad); r <= std::min(rows() - 1, rackY + rad); ++r)
        for (int c = std::max(0, rackX - rad); c <= std::min(WIDTH - 1, rackX + rad); ++c) {
            // Distance is measured in cell indices, ignoring the half-cell offset of odd rows.
            // With radius 1.5 a diagonal cell has d2 = 2, within 2.25, and is taken; with radius 1
            // it is not. The centre cell itself is included.
            double d2 = double(c - rackX) * (c - rackX) + double(r - rackY) * (r - rackY);
            if (d2 > radius * radius) continue;
            Ball* b = _grid[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (!b) continue;
            if (!typeFilter.empty() && b->name() != typeFilter) continue;
            if (!colorFilter.empty() && b->color != colorFilter) continue;
            out.push_back({b, d2});
        }
    return out;
}

std::optional<RackGrid::Cell> RackGrid::getBallLocation(const Ball* ball) const {
    for (int r = 0; r < rows(); ++r)
        for (int c = 0; c < WIDTH; ++c)
            if (_grid[static_cast<size_t>(r)][static_cast<size_t>(c)] == ball) return Cell{c, r};
    return std::nullopt;
}

RackGrid::Cell RackGrid::pruneCollision(double x, double y) {
    // Floors from the cell centres, so the result is the cell whose centre lies at or up and left
    // of the point, not the nearest one. The point (180, 120) gives column floor(2.52) = 2 and row
    // floor(1.2) = 1. Points before the first centre give -1.
    return {static_cast<int>(std::floor((x - G::FIRST_X) / G::CELL)), G::rowFromY(y, 0)};
}

std::optional<RackGrid::CollisionHit> RackGrid::collisionTest(double x, double y) const {
    Cell c = pruneCollision(x, y);
    // As pruning rounds up and left, the probes cover the pruned cell, its side neighbours and two
    // cells of the row below. The first ball in range wins, not the closest.
    const std::pair<Cell, const char*> probes[] = {{{c.x, c.y}, "ON"},
                                                   {{c.x - 1, c.y}, "UL"},
                                                   {{c.x + 1, c.y}, "UR"},
                                                   {{c.x, c.y + 1}, "LL"},
                                                   {{c.x + 1, c.y + 1}, "LR"}};
    for (const auto& [cell, tag] : probes) {
        Ball* b = getBallAt(cell.x, cell.y);
        if (!b || b->name() == Ball::TYPE_SPARKLY) continue;
        // The drawn position is used, so a gliding ball is hit where it is seen. The limit is a
        // squared distance, 30.6 * 30.6, which spares a square root.
        double dx = b->nx - x, dy = b->ny - y;
        if (dx * dx + dy * dy <= 936.36) return CollisionHit{cell, tag};
    }
    return std::nullopt;
}

std::vector<RackGrid::Cell> RackGrid::rayCollideList(double xStart, double yStart, double xEnd, double yEnd,
                                                     double step) const {
    std::vector<Cell> out;
    if (yEnd >= rack_.yCollisionLine()) return out;
    // The fraction of step is dropped, and a step below 1 tests nothing and returns an empty list.
    // The end point is not sampled: 10 samples cover 0 to 90 percent of the way.
    int samples = static_cast<int>(step);
    double slide = rack_.slidePosition();
    for (int k = 0; k < samples; ++k) {
        double x = xStart + k * (xEnd - xStart) / samples;
        // Subtracting the slide turns the ray's y into the rack's own coordinates, in which the
        // balls are placed.
        double y = yStart + k * (yEnd - yStart) / samples - slide;
        if (auto hit = collisionTest(x, y)) {
            bool listed = std::any_of(out.begin(), out.end(),
                                      [&](const Cell& c) { return c.x == hit->cell.x && c.y == hit->cell.y; });
            if (!listed) out.push_back(hit->cell);
        }
    }
    return out;
}

std::optional<RackGrid::CollisionHit> RackGrid::rayCollideTest(double xStart, double yStart, double xEnd,
                                                               double yEnd) const {
    if (yEnd >= rack_.yCollisionLine()) return std::nullopt;
    double slide = rack_.slidePosition();
    // A fixed ten samples, stopping at the first hit along the ray.
    for (int k = 0; k < 10; ++k) {
        double x = xStart + k * (xEnd - xStart) / 10;
        double y = yStart + k * (yEnd - yStart) / 10 - slide;
        if (auto hit = collisionTest(x, y)) return hit;
    }
    return std::nullopt;
}

int RackGrid::lowestOccupiedRow() const {
    // Placeholders count, so a rack with nothing but holes in its top row gives 0, not -1.
    for (int r = rows() - 1; r >= 0; --r)
        for (Ball* b : _grid[static_cast<size_t>(r)])
            if (b) return r;
    return -1;
}

// Before the grid has been filled to the level's length, the level data decides.
int RackGrid::length() const { return static_cast<int>(std::max(_grid.size(), _rackLevelData.size())); }

int RackGrid::rackSize() const {
    // Leaves out placeholders, which _rackBallCount includes, so the two numbers can differ.
    int n = 0;
    for (const auto& row : _grid)
        for (Ball* b : row)
            if (b && b->name() != Ball::TYPE_SPARKLY) ++n;
    return n;
}

} // namespace pondaro
