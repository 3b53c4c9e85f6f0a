/*
 * Decides which balls fall, when open top-row holes win the level, and how rows are added or taken
 * away. Detaching a top-row ball puts a sparkly placeholder in its cell, and setNumHoles()
 * announces the win once WIN_HOLES is reached. Setting _rackDropped ends this cycle, as no further
 * placeholder or ball is then accepted. After an adder row, the fall of loose balls, the withering
 * of vines and the snapping to cell centres wait for onTurnComplete().
 */
#include "game/objects/RackRelease.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/components/GameUtil.h"
#include "game/events/BallEvent.h"
#include "game/events/GameEvent.h"
#include "game/events/ScoreEvent.h"
#include "game/managers/EffectManager.h"
#include "game/managers/GameRackUndoManager.h"
#include "game/managers/GameScoreManager.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRack.h"
#include "game/objects/SpecialSupport.h"
#include "game/objects/VineRootBall.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/LevelServices.h"
#include "logging/Logger.h"

namespace pondaro {

namespace {

constexpr int WIDTH = RackGeometry::WIDTH;
using G = RackGeometry;
using Cell = RackGeometry::Cell;

const auto& log() {
    static const auto l = qdk::Logger::getLogger<BallRack>();
    return l;
}

} // namespace

RackRelease::RackRelease(BallRack& rack, GameWorldLevel* gameWorld) : rack_(rack), _gameWorld(gameWorld) {}

// Release.

unsigned RackRelease::releaseIsolatedBalls(bool dontResetOnFire) {
    rack_.shots().restartReleaseDelays();
    const RackGrid::Rows& grid = rack_.grid().cells();
    const int n = static_cast<int>(grid.size());
    // One flag per cell, stored row by row: cell (3, 2) sits at 2 * 11 + 3 = 25.
    std::vector<char> visited(static_cast<size_t>(n * WIDTH), 0);
    std::vector<Cell> stack;
    // The search starts from the whole top row, since a ball is held only through a chain of balls
    // reaching it.
    for (int c = 0; c < WIDTH; ++c) stack.push_back({c, 0});
    while (!stack.empty()) {
        Cell cell = stack.back();
        stack.pop_back();
        if (cell.x < 0 || cell.x >= WIDTH || cell.y < 0 || cell.y >= n) continue;
        char& v = visited[static_cast<size_t>(cell.y * WIDTH + cell.x)];
        Ball* b = grid[static_cast<size_t>(cell.y)][static_cast<size_t>(cell.x)];
        if (v || !b) continue;
        v = 1;
        // Placeholders and dropping balls are marked as visited but pass nothing on, so a ball
        // hanging only from one of them counts as loose.
        if (b->name() == Ball::TYPE_SPARKLY || b->physicsMode() == Ball::PHYSICS_DROPPING) continue;
        stack.push_back({cell.x - 1, cell.y});
        stack.push_back({cell.x + 1, cell.y});
        // The four diagonal links; left and right were pushed just above. Cells outside the grid
        // are filtered when popped.
        for (int k : {0, 1, 4, 5}) stack.push_back(G::neighbourCell(cell.x, cell.y, k));
    }
    unsigned released = 0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < WIDTH; ++c) {
            Ball* b = grid[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (!b || visited[static_cast<size_t>(r * WIDTH + c)] || b->name() == Ball::TYPE_SPARKLY) continue;
            // Balls in any other state are passed over, so one already waiting for an effect is
            // not queued again.
            if (b->state() != Ball::BALL_STATE_RACKED) continue;
            rack_.shots().queueEffect(b, EffectManager::QUEUED_BALL_EFFECT_RELEASE_BALL, dontResetOnFire);
            ++released;
        }
    return released;
}

unsigned RackRelease::countConnectedBalls(Ball* ball, unsigned count) {
    // An explicit stack instead of recursion keeps a large cluster from deepening the call stack.
    std::vector<Ball*> stack{ball};
    while (!stack.empty()) {
        Ball* b = stack.back();
        stack.pop_back();
        for (int k = 0; k < 6; ++k) {
            Ball* n = b->link(k);
            if (n && n->state() == Ball::BALL_STATE_RACKED_MARKED) {
                // The mark is removed when a ball is pushed, not when it is popped, so a ball
                // reached from two sides is counted once.
                n->setState(Ball::BALL_STATE_RACKED);
                ++count;
                stack.push_back(n);
            }
        }
    }
    return count;
}

unsigned RackRelease::countIsolatedBallCount() {
    const RackGrid::Rows& grid = rack_.grid().cells();
    // Counts what would fall without releasing it, using the balls' state as the mark. This search
    // follows links, not cells, so the links must be up to date. With 20 marked and 17 reached
    // from the top row, 3 are loose.
    unsigned marked = 0;
    for (auto& row : grid)
        for (Ball* b : row)
            if (b && b->name() != Ball::TYPE_SPARKLY && b->state() == Ball::BALL_STATE_RACKED) {
                // Balls waiting for their effect keep their state.
                b->setState(Ball::BALL_STATE_RACKED_MARKED);
                ++marked;
            }
    unsigned held = 0;
    if (!grid.empty())
        for (Ball* b : grid[0])
            if (b && b->state() == Ball::BALL_STATE_RACKED_MARKED) {
                b->setState(Ball::BALL_STATE_RACKED);
                held = countConnectedBalls(b, held + 1);
            }
    unsigned loose = marked - held;
    // Every ball reached from the top already has its old state back; only loose ones still carry
    // the mark and must lose it before returning.
    if (loose != 0)
        for (auto& row : grid)
            for (Ball* b : row)
                if (b && b->state() == Ball::BALL_STATE_RACKED_MARKED) b->setState(Ball::BALL_STATE_RACKED);
    return loose;
}

// Holes and the win.

void RackRelease::setNumHoles(int value) {
    // The count is stored before the test, so handlers of the win event see the new value. A level
    // already won or over gets no second win.
    _numHoles = value;
    if (value < WIN_HOLES || !_gameWorld || _gameWorld->levelWon() || _gameWorld->gameOver()) return;
    special::playSound("sfx_level_Completed");
    // Guards the bonus separately from the event, so it is paid once even if the threshold is
    // reached again while levelWon() is still false.
    if (!_bonusRewarded) {
        _bonusRewarded = true;
        if (GameScoreManager* score = _gameWorld->scoreManager()) {
            score->setLevelScore(score->levelScore() + BallRack::WIN_BONUS);
            ScoreEvent e(static_cast<unsigned>(score->levelScore()), BallRack::WIN_BONUS);
            if (GameGlobal::gameScene) GameGlobal::gameScene->bus().dispatchEvent(e);
        }
    }
    special::sendGame(GameEvent::LEVEL_WON);
}

void RackRelease::resetForPopulation() {
    // Both fields are written directly, since a new population must not run the win test.
    _rackDropped = false;
    _numHoles = 0;
}

Ball* RackRelease::createSparkly() {
    Ball* sparkly = RackGrid::makeBall(Ball::TYPE_SPARKLY, Ball::COLOR_NONE);
    sparkly->dynamic = true;
    // The hole is counted before the placeholder has a cell, and this call can win the level.
    // Callers have to check _rackDropped before attaching the result.
    setNumHoles(_numHoles + 1);
    return sparkly;
}

void RackRelease::openTopRowCell(int rackX) {
    bool won = _gameWorld && _gameWorld->levelWon();
    if (won || _rackDropped) return;
    Ball* sparkly = createSparkly();
    // That very placeholder may have won the level: the rack has dropped and takes it no more.
    if (_rackDropped) {
        sparkly->remove();
        return;
    }
    rack_.grid().attach(sparkly, G::cellCentreX(rackX, 0), G::cellCentreY(0), rackX, 0, false);
    // The hole that wins the level already has its own sound, so this one plays only below the
    // threshold.
    if (_numHoles < WIN_HOLES) special::playSound("sfx_topRowBubbleCleared_2");
    special::sendBall(BallEvent::TOP_ROW_POPPED, sparkly);
}

void RackRelease::removeBallsFromTopRow(int numBallsToRemove) {
    RackGrid& grid = rack_.grid();
    int n = numBallsToRemove;
    // Keeps the total one short of a win: with _numHoles at WIN_HOLES - 3, a request for 5 is cut
    // to 2.
    if (_numHoles + n >= WIN_HOLES) n = WIN_HOLES - 1 - _numHoles;
    if (n <= 0 || grid.rows() == 0) return;
    int real = 0;
    // Placeholders are not counted: the loop below advances only on other balls, so without this
    // limit it could run forever.
    for (Ball* b : grid.cells()[0])
        if (b && b->name() != Ball::TYPE_SPARKLY) ++real;
    n = std::min(n, real);
    // Each draw opens a cell or hits one already open; the count of real balls bounds it.
    for (int opened = 0; opened < n;) {
        // The min keeps a draw of exactly 1 inside the last column.
        int column = std::min(WIDTH - 1, static_cast<int>(std::floor(GameUtil::getSeededRandom() * WIDTH)));
        Ball* b = grid.getBallAt(column, 0);
        if (b && b->name() != Ball::TYPE_SPARKLY) {
            // With canCreateSparkly true, the detach leads back into openTopRowCell(), which fills
            // the cell and raises the hole count.
            grid.detach(column, 0, true, true, false, -1, -1);
            ++opened;
        }
    }
}

void RackRelease::dropRack() {
    // Once per rack: the world's flag may be set true again.
    if (_rackDropped) return;
    special::sendGame(GameEvent::RACK_DROPPED);
    // From here on attach() refuses balls and openTopRowCell() returns early, so the falling top
    // row leaves no new holes.
    _rackDropped = true;
    if (GameGlobal::onFireState == 2) special::sendGame(GameEvent::ON_FIRE_ENDED);
    if (GameGlobal::smokeStarted) special::sendGame(GameEvent::ON_SMOKING_ENDED);
    RackGrid& grid = rack_.grid();
    int counted = 0;
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < WIDTH; ++c) {
            Ball* b = grid.cells()[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (!b) continue;
            ++counted;
            // Top-row placeholders vanish at once, through takeOut() so that the hole count stays;
            // all other balls are queued to fall.
            if (r == 0 && b->name() == Ball::TYPE_SPARKLY) {
                grid.takeOut(b);
                b->remove();
            } else {
                rack_.shots().queueEffect(b, EffectManager::QUEUED_BALL_EFFECT_RELEASE_BALL);
            }
        }
    // Placeholders are included in the count, so this applies when the whole rack held 10 balls or
    // fewer.
    if (counted < WIDTH && _gameWorld) _gameWorld->setGameOver(true);
}

// The end of a turn.

void RackRelease::onTurnComplete() {
    // Loose balls are queued before the vines wither, and the rest are snapped to their centres
    // last. Clearing the flag makes this run once, however many rows were added in the turn.
    if (_rowAdderDirtyFlag) {
        releaseIsolatedBalls(false);
        witherCachedVines();
        rack_.grid().validateBallRackXY();
        _rowAdderDirtyFlag = false;
        _rowAdderCountThisTurn = 0;
        if (_gameWorld) _gameWorld->setRowAdderBusy(false);
    }
    rack_.slide().calculateActiveRows();
}

void RackRelease::disablePoacherTraps() {
    special::sendShake(0.5, 60, 1.0 / 30);
    for (Ball* b : rack_.grid().getBallsOfType(Ball::TYPE_POACHER)) b->disableBall();
}

void RackRelease::witherCachedVines() {
    // The list is moved out first, so a root added while another withers goes into the emptied
    // member and cannot disturb this loop.
    auto roots = std::move(_vineWitherArray);
    _vineWitherArray.clear();
    for (VineRootBall* root : roots)
        if (root) root->wither();
}

// Added rows.

void RackRelease::adderHazardAddRowToRack(int adderRackY, bool debug) {
    RackGrid& grid = rack_.grid();
    _rowAdderDirtyFlag = true;
    ++_rowAdderCountThisTurn;
    if (_gameWorld) _gameWorld->setRowAdderBusy(true);
    if (debug) {
        log()->debug("add row to rack start - adderHazardAddRowToRack");
        rack_.dumpRackData(adderRackY - 1);
    }
    if (adderRackY <= 0 || adderRackY >= grid.rows()) {
        log()->error("BackRack.addRowToRack:  An Adder Hazard cannot be on the top row.   adderRackY =  " +
                     std::to_string(adderRackY));
        return;
    }
    // The appended row gives the lowest balls somewhere to go.
    grid.appendRow();
    // Works from the bottom up because move() refuses an occupied cell. For an adder in row 3 of a
    // six-row rack, row 5 goes to 6, then 4 to 5, then 3 to 4, which leaves row 3 empty.
    for (int r = grid.rows() - 1; r >= adderRackY + 1; --r)
        for (int c = 0; c < WIDTH; ++c)
            if (grid.getBallAt(c, r - 1)) grid.move(r - 1, c, r, c, false, false);
    rack_.boardSlide(true);
    if (GameGlobal::gameScene) GameGlobal::gameScene->setCanFire(false);
    for (Ball* root : grid.getBallsOfType(Ball::TYPE_VINE_ROOT))
        if (auto* vr = dynamic_cast<VineRootBall*>(root)) vr->witherVinesWithBrokenLinks();
    int chance = LevelServices::get().getInt("gameSetting", "allOneColorAdderRow", 15);
    std::string rowColor;
    // With a chance of 15, a draw of 0.10 gives 10 and one colour for the whole row; a draw of
    // 0.40 lets each ball draw its own.
    if (GameUtil::getSeededRandom() * 100 <= chance) rowColor = RackGrid::randomColor();
    double desired = rack_.getDesiredSlidePosition();
    for (int c = 0; c < WIDTH; ++c) {
        std::string color = rowColor.empty() ? RackGrid::randomColor() : rowColor;
        Ball* b = RackGrid::makeBall(Ball::TYPE_STANDARD, color);
        b->_rackX = c;
        b->_rackY = adderRackY;
        // The ball takes its cell at once but stays hidden, and the queued effect is handed its
        // position.
        b->setVisible(false);
        grid.attach(b, G::cellCentreX(c, adderRackY), G::cellCentreY(adderRackY), c, adderRackY, false);
        b->_undoType = Ball::BALL_UNDO_ADDED;
        if (GameGlobal::gameRackUndoManager) GameGlobal::gameRackUndoManager->pushBall(b);
        // The third argument grows from 0 to 0.52 across the columns. The y includes the desired
        // slide, unlike the rack-relative y given to attach().
        if (EffectManager* em = GameGlobal::effectManager)
            em->queueBallEffect(b, EffectManager::QUEUED_BALL_EFFECT_ADDER_HAZARD_BALL_ADD, 0.052 * c,
                                G::cellCentreX(c, adderRackY), G::cellCentreY(adderRackY) + desired, c, adderRackY);
        if (c == WIDTH - 1) b->_lastAdd = true;
    }
    // Starts one row higher, because the lower links of that row lead into the new one.
    grid.relinkFrom(adderRackY - 1);
    rack_.boardSlide(true);
    if (_rowAdderCountThisTurn > 0) --_rowAdderCountThisTurn;
    if (debug) {
        log()->debug("end of adderHazardAddRowToRack");
        rack_.dumpRackData(adderRackY - 1);
    }
}

void RackRelease::addRowToTop() {
    RackGrid& grid = rack_.grid();
    grid.shiftRowsDown();
    // The old top row's placeholders become plain balls, the new top row is full.
    for (int c = 0; c < WIDTH; ++c) {
        Ball* b = grid.rows() > 1 ? grid.cells()[1][static_cast<size_t>(c)] : nullptr;
        if (b && b->name() == Ball::TYPE_SPARKLY) {
            // The placeholder must be out before the attach; otherwise attach() would treat this
            // as filling a hole and lower the hole count itself.
            grid.takeOut(b);
            b->remove();
            Ball* made = RackGrid::makeBall(Ball::TYPE_STANDARD, RackGrid::randomColor());
            grid.attach(made, G::cellCentreX(c, 1), G::cellCentreY(1), c, 1, false);
        }
    }
    for (int c = 0; c < WIDTH; ++c) {
        Ball* made = RackGrid::makeBall(Ball::TYPE_STANDARD, RackGrid::randomColor());
        grid.attach(made, G::cellCentreX(c, 0), G::cellCentreY(0), c, 0, false);
    }
    // shiftRowsDown() left the older balls without links among themselves, so all are linked here.
    grid.linkAll();
    // No win test: a full top row has no hole.
    _numHoles = 0;
    rack_.boardSlide(false);
}

void RackRelease::removeTopRow() {
    RackGrid& grid = rack_.grid();
    if (grid.rows() == 0) return;
    grid.shiftRowsUp();
    int holes = 0;
    // Removing the only row would leave no cells for the placeholders, so an empty row is put
    // back.
    if (grid.rows() == 0) grid.ensureRows(1);
    // The former second row is now the top: its gaps become placeholders, and those already there
    // are counted along with them.
    for (int c = 0; c < WIDTH; ++c)
        if (!grid.cells()[0][static_cast<size_t>(c)]) {
            Ball* s = RackGrid::makeBall(Ball::TYPE_SPARKLY, Ball::COLOR_NONE);
            s->dynamic = true;
            grid.attach(s, G::cellCentreX(c, 0), G::cellCentreY(0), c, 0, false);
            ++holes;
        } else if (grid.cells()[0][static_cast<size_t>(c)]->name() == Ball::TYPE_SPARKLY) {
            ++holes;
        }
    // Written directly, so the win test in setNumHoles() does not run here.
    _numHoles = holes;
    rack_.boardSlide(false);
}

void RackRelease::insertRandomBalls() {
    RackGrid& grid = rack_.grid();
    std::vector<Ball*> plain = grid.getBallsOfType(Ball::TYPE_STANDARD);
    if (plain.empty() || grid.rows() == 0) return;
    Ball* target = nullptr;
    // A few random picks, then the first plain ball: never an endless search.
    for (int attempt = 0; attempt < 100 && !target; ++attempt) {
        int c = std::min(WIDTH - 1, static_cast<int>(std::floor(GameUtil::getSeededRandom() * WIDTH)));
        int r = std::min(grid.rows() - 1, static_cast<int>(std::floor(GameUtil::getSeededRandom() * grid.rows())));
        Ball* b = grid.getBallAt(c, r);
        if (b && b->name() == Ball::TYPE_STANDARD) target = b;
    }
    if (!target) target = plain.front();
    int draw = static_cast<int>(std::floor(GameUtil::getSeededRandom() * 100));
    // With draws from 0 to 99, steel takes 81 to 99, the rack bomb 61 to 80, the coconut 41 to 60,
    // the poacher 16 to 40 and the spawner 0 to 15.
    std::string type = draw > 80   ? Ball::TYPE_STEEL
                       : draw > 60 ? Ball::TYPE_RACK_BOMB
                       : draw > 40 ? Ball::TYPE_COCONUT
                       : draw > 15 ? Ball::TYPE_POACHER
                                   : Ball::TYPE_SPAWNER;
    // Cell and position are copied before the detach, after which the old ball can no longer be
    // relied on for them.
    int rx = target->_rackX, ry = target->_rackY;
    double px = target->nx, py = target->ny;
    grid.detach(rx, ry, false, false, false, -1, -1);
    Ball* made = RackGrid::makeBall(type, Ball::COLOR_NONE);
    grid.attach(made, px, py, rx, ry, false);
}

} // namespace pondaro
