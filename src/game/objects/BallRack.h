/*
 * Gives the rest of the game one object to call for a level's rack, while nearly all the work is
 * forwarded to four parts held by value. Each part gets a reference to the rack and reaches the
 * others through the accessors at the end of the public section. The rack itself keeps only the
 * flags that belong to no single part, such as the cloud's, along with its scene listeners. Cell
 * positions come in two forms, with and without the slide offset, and callers must not mix them.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/components/vector/Vector2.h"
#include "game/objects/RackGeometry.h"
#include "game/objects/RackGrid.h"
#include "game/objects/RackRelease.h"
#include "game/objects/RackSlide.h"
#include "game/objects/ShotResolver.h"
#include "platform/EventDispatcher.h"
#include "platform/LivenessToken.h"

namespace pondaro {

class Ball;
class GameEvent;
class GameObject;
class GameWorldLevel;
class VineRootBall;

// The hexagonal rack of one level: rows of 11 cells, odd rows half a cell to the right. The
// entry point of everything the board does with its balls; it builds and clears the rack and
// hears the scene, and hands the work to its four parts: the grid and its queries (RackGrid),
// what a landed shot does (ShotResolver), release, holes and added rows (RackRelease), and the
// slide and visible rows (RackSlide).
class BallRack {
public:
    using Cell = RackGeometry::Cell;
    using CollisionHit = RackGrid::CollisionHit;
    using BallInRadius = RackGrid::BallInRadius;

    static constexpr int NUM_BALLS_TO_EXPLODE_BY_FIRE = 5;
    static constexpr int NUM_BALLS_TO_EXPLODE_BY_STEEL = 5;
    static constexpr int NUM_BALLS_TO_EXPLODE_BY_COCONUT = 4;
    static constexpr int NUM_BALLS_TO_EXPLODE_BY_PAINT = 11;
    static constexpr int MAX_BALLS_TOP_ROW_EXPLODE = 2;
    static constexpr int WIN_BONUS = 25000;

    explicit BallRack(GameWorldLevel* gameWorld);
    ~BallRack();
    // A copy would hold parts and listeners that still refer to the first rack, so copying is
    // ruled out.
    BallRack(const BallRack&) = delete;
    BallRack& operator=(const BallRack&) = delete;

    // Grid and population.
    void setRackData(const std::vector<std::vector<std::string>>& data, bool slideIn = true, bool editorMode = false,
                     const std::string& levelName = "");
    // Needs level words from an earlier setRackData; it reads them from the grid and takes none
    // itself.
    void populateRack(bool slideIn);
    // Empties the grid and also drops the remembered vines, which would otherwise name balls of
    // the cleared rack.
    void clearRack();
    void cleanup();
    void dispose();
    // The position is the cell's centre without the slide offset, as populateRack passes it, and
    // should agree with rackX and rackY.
    void attachBallToRack(Ball* ball, double xPosition, double yPosition, int rackX, int rackY) {
        grid_.attach(ball, xPosition, yPosition, rackX, rackY, false);
    }
    bool detachBallFromRack(int rackX, int rackY, bool canCreateSparkly = true, bool bUndo = true,
                            bool bDontRemove = false, int newRackX = -1, int newRackY = -1) {
        return grid_.detach(rackX, rackY, canCreateSparkly, bUndo, bDontRemove, newRackX, newRackY);
    }
    // lastBall and adderRackY ride along for the adder row and change nothing here.
    bool moveBallInRack(int oldRow, int oldRackX, int newRow, int newRackX, bool /*lastBall*/, int /*adderRackY*/,
                        bool rotatorMode = false, bool keepOffScreen = false) {
        // Here the row comes before the column, the reverse of the (rackX, rackY) order used by
        // the other calls of this class; swapped arguments still compile.
        return grid_.move(oldRow, oldRackX, newRow, newRackX, rotatorMode, keepOffScreen);
    }
    Ball* changeBallType(Ball* ball, const std::string& type, bool bUndo = true, const std::string& color = "none") {
        return grid_.changeBallType(ball, type, bUndo, color);
    }
    // The result can be null and has to be tested; the cloud keeps it as a pooled reference, not a
    // bare pointer.
    Ball* replaceCloudBallInRack(int rackX, int rackY) { return grid_.replaceCloudBall(rackX, rackY); }
    // Works through the static helper, so it needs nothing from this rack's own grid object.
    void removeNeighborLinks(Ball* ball) { RackGrid::removeNeighborLinks(ball); }
    void validateBallRackXY() { grid_.validateBallRackXY(); }
    void validateBallRack() { grid_.validateBallRack(); }
    void dumpRackData(int rackY);

    // Queries; a cell outside the grid counts as empty.
    Ball* getBallAt(int rackX, int rackY) const { return grid_.getBallAt(rackX, rackY); }
    std::vector<Ball*> getBallsAroundArray(int rackX, int rackY) const {
        return grid_.getBallsAroundArray(rackX, rackY);
    }
    std::vector<Ball*> getBallArrayAtPosition(double xPos, double yPos) const {
        return grid_.getBallArrayAtPosition(xPos, yPos);
    }
    std::vector<Ball*> getBallsOfType(const std::string& searchType) const { return grid_.getBallsOfType(searchType); }
    std::vector<BallInRadius> getBallsWithinRadius(int rackX, int rackY, double radius,
                                                   const std::string& typeFilter = "",
                                                   const std::string& colorFilter = "") const {
        return grid_.getBallsWithinRadius(rackX, rackY, radius, typeFilter, colorFilter);
    }
    // The optional must be checked before its cell is read.
    std::optional<Cell> getBallLocation(const Ball* ball) const { return grid_.getBallLocation(ball); }
    static bool ballAtSameRackXY(const Ball* ball1, const Ball* ball2);
    // The cell's centre in the rack's own coordinates, which stay the same while the board slides.
    Vector2 getXYFromRackXY(int rackX, int rackY) const { return {cellCentreX(rackX, rackY), cellCentreY(rackY)}; }
    // The same centre with the slide added. With a slide of -100, a cell whose centre is at y 200
    // is reported at y 100, while getXYFromRackXY still gives 200.
    Vector2 getPositionFromRack(int rackX, int rackY) const {
        return {cellCentreX(rackX, rackY), cellCentreY(rackY) + slidePosition()};
    }
    // Expects a y without the slide, so a caller that starts from a displayed position subtracts
    // slidePosition first, as the cloud does. The result is not checked here against the number of
    // rows.
    int getRackYFromBallY(double ballY) const { return rowFromY(ballY, 0.5); }
    Cell pruneCollision(double x, double y) const { return RackGrid::pruneCollision(x, y); }
    std::optional<CollisionHit> collisionTest(double x, double y) const { return grid_.collisionTest(x, y); }
    std::vector<Cell> rayCollideList(double xStart, double yStart, double xEnd, double yEnd, double step) const {
        return grid_.rayCollideList(xStart, yStart, xEnd, yEnd, step);
    }
    std::optional<CollisionHit> rayCollideTest(double xStart, double yStart, double xEnd, double yEnd) const {
        return grid_.rayCollideTest(xStart, yStart, xEnd, yEnd);
    }

    // Shot resolution.
    void insertCollisionBall(Ball* ball, double newX, double newY, int collidedIndexX, int collidedIndexY) {
        shots_.insertCollisionBall(ball, newX, newY, collidedIndexX, collidedIndexY);
    }
    // The row is already settled, so only x is used to choose the place; the y argument is
    // dropped.
    void insertInTopRow(Ball* ball, double xPosition, double /*yPosition*/) { shots_.insertInTopRow(ball, xPosition); }
    void checkNewlyInsertedBall(Ball* ball, int rackX, int rackY, int collidedIndexX, int collidedIndexY) {
        shots_.checkNewlyInsertedBall(ball, rackX, rackY, collidedIndexX, collidedIndexY);
    }
    // x and y ride along; the blast starts from the ball's own cell.
    void explodeRack(Ball* ball, double /*x*/, double /*y*/, int numToExplode, int effectType,
                     bool screenShake = true) {
        shots_.explodeRack(ball, numToExplode, effectType, screenShake);
    }
    void lightningBlastRack(const std::vector<Cell>& collisionBallList, double duration, const Vector2& collisionDir) {
        shots_.lightningBlastRack(collisionBallList, duration, collisionDir);
    }
    void paintRack(Ball* ball, Ball* collidedBall) { shots_.paintRack(ball, collidedBall); }
    void bombDetonate(Ball* bombBall, bool shouldRemove, int numBallsToExplode) {
        shots_.bombDetonate(bombBall, shouldRemove, numBallsToExplode);
    }
    bool PropelBallFromProjectile(Ball* ball, bool isSteelHitting) {
        return shots_.PropelBallFromProjectile(ball, isSteelHitting);
    }
    bool PropelBallFromBombExplosion(Ball* ball) { return shots_.PropelBallFromBombExplosion(ball); }
    // Refers to the live list, which is emptied on the next launch; read it during the turn and do
    // not keep the reference. The cloud checks it against the balls it covers to decide whether it
    // was hit.
    const std::vector<Ball*>& getBumpedNeighborList() const { return shots_.bumpedBallsThisTurn(); }
    Vector2 collidedBallDir() const { return shots_.collidedBallDir(); }
    // dispose uses this with a default vector to clear the direction of the last shot.
    void setCollidedBallDir(const Vector2& dir) { shots_.setCollidedBallDir(dir); }

    // Release, holes and added rows.
    unsigned releaseIsolatedBalls(bool dontResetOnFire = false) {
        return release_.releaseIsolatedBalls(dontResetOnFire);
    }
    unsigned countIsolatedBallCount() { return release_.countIsolatedBallCount(); }
    // The ball itself is the starting point, so the two cell arguments have no effect on the
    // count.
    unsigned countConnectedBalls(Ball* ball, int /*rackX*/, int /*rackY*/, unsigned count) {
        return release_.countConnectedBalls(ball, count);
    }
    // Does not go through the release part: it only tells the ball to drop, whatever cell is
    // given.
    void releaseBall(Ball* ball, int rackX, int rackY);
    int numHoles() const { return release_.numHoles(); }
    // Carries the win check.
    void setNumHoles(int value) { release_.setNumHoles(value); }
    // Also supplies the placeholders that populateRack puts into the open cells of the top row.
    Ball* createSparkly() { return release_.createSparkly(); }
    void removeBallsFromTopRow(int numBallsToRemove) { release_.removeBallsFromTopRow(numBallsToRemove); }
    void dropRack() { release_.dropRack(); }
    void adderHazardAddRowToRack(int adderRackY, Ball* /*thisAdderBall*/, bool debug = false) {
        release_.adderHazardAddRowToRack(adderRackY, debug);
    }
    void witherCachedVines() { release_.witherCachedVines(); }
    // The vines gathered here last until clearRack makes the release part forget them.
    void pushToVineWitherArray(VineRootBall* vineBall) { release_.pushToVineWitherArray(vineBall); }
    void addRowToTop() { release_.addRowToTop(); }
    void removeTopRow() { release_.removeTopRow(); }
    void insertRandomBalls() { release_.insertRandomBalls(); }

    // Slide and visible rows.
    double boardSlide(bool slideIn = true, double waitDuration = 0) { return slide_.boardSlide(slideIn, waitDuration); }
    double getDesiredSlidePosition() const { return slide_.getDesiredSlidePosition(); }
    double slidePosition() const { return slide_.slidePosition(); }
    // Sets the offset that is added to cell positions. populateRack moves it to a negative value
    // while filling the rack and back to 0 before it counts the active rows, so that count is
    // taken at the resting position.
    void setSlidePosition(double value) { slide_.setSlidePosition(value); }
    double slideDesiredY() const { return slide_.slideDesiredY(); }
    bool boardSliding() const { return slide_.boardSliding(); }
    // The cloud's flag is kept in the rack, not in the slide part, so it is handed over on each
    // call. The cloud raises it when its storm begins and lowers it when it drifts again; a cloud
    // that never got back to drifting would leave it raised.
    bool canFire() const { return slide_.canFire(_cloudShocking); }
    double yCollisionLine() const { return slide_.yCollisionLine(); }
    bool isTop() const { return slide_.isTop(); }
    void setHopperSubInProgress(bool value) { slide_.setHopperSubInProgress(value); }
    bool boardPeak() { return slide_.boardPeak(); }
    // Does nothing; a call to it moves neither the slide nor the balls.
    void slidePositionUpdate() {}

    int width() const { return RackGeometry::WIDTH; }
    int length() const { return grid_.length(); }
    // The vertical distance from one row to the next, not the half cell by which odd rows are
    // shifted sideways.
    double rowOffset() const { return rowPitch(); }
    int rackSize() const { return grid_.rackSize(); }
    int rackBallCount() const { return grid_.rackBallCount(); }
    // A read-only view of the list; code that must sort it or drop entries uses the trace accessor
    // further down.
    const std::vector<Ball*>& rackedBallList() const { return grid_.rackedBallList(); }
    GameObject* rackGroup() const { return grid_.rackGroup(); }
    bool rackDropped() const { return release_.rackDropped(); }
    // Turns true when cleanup starts and stays true for the rest of this rack's life.
    bool doingCleanup() const { return _doingCleanup; }
    bool isEditorMode() const { return _editorMode; }
    bool cloudShocking() const { return _cloudShocking; }
    void setCloudShocking(bool value) { _cloudShocking = value; }
    void setDebugBalls(bool value);

    // Cell geometry (RackGeometry).
    static double rowPitch() { return RackGeometry::rowPitch(); }
    // Takes the row as well as the column, because the same column lies half a cell further right
    // in an odd row.
    static double cellCentreX(int rackX, int rackY) { return RackGeometry::cellCentreX(rackX, rackY); }
    static double cellCentreY(int rackY) { return RackGeometry::cellCentreY(rackY); }
    // The bias shifts where one row ends and the next begins; getRackYFromBallY uses 0.5.
    static int rowFromY(double y, double bias) { return RackGeometry::rowFromY(y, bias); }
    static Cell neighbourCell(int rackX, int rackY, int link) {
        return RackGeometry::neighbourCell(rackX, rackY, link);
    }
    static Cell cellBeside(int rackX, int rackY, int sextant) {
        return RackGeometry::cellBeside(rackX, rackY, sextant);
    }
    int rows() const { return grid_.rows(); }
    int activeRows() const { return slide_.activeRows(); }
    double lastRowY() const { return grid_.lastRowY(); }
    int visibleRows() const { return slide_.visibleRows(); }
    bool bonusRewarded() const { return release_.bonusRewarded(); }
    // The racked list itself: the shot trace sorts it and drops stale entries from it.
    std::vector<Ball*>& rackedBallListForTrace() { return grid_.rackedBallList(); }
    // The dump's lines, as dumpRackData logs them.
    std::vector<std::string> dumpRackLines(int rackY) const { return grid_.dumpRackLines(rackY); }
    // Group search (breadth-first over the links).
    std::vector<Ball*> connectedBallList(Ball* shot) { return shots_.connectedBallList(shot); }
    bool hasRainbowBall() const { return shots_.hasRainbowBall(); }
    // The balls are gathered in the caller's own vector, passed by reference, so what it holds
    // beforehand matters.
    bool collectBallsToExplode(Ball* center, std::vector<Ball*>& list, int maxBalls, int allowance) {
        return shots_.collectBallsToExplode(center, list, maxBalls, allowance);
    }
    void bumpNeighbors(Ball* center, double force) { shots_.bumpNeighbors(center, force); }
    // Has to run again after the rows change; populateRack calls it once the rows are filled and
    // the slide is back at 0.
    void calculateActiveRows() { slide_.calculateActiveRows(); }

    // The parts, for each other.
    RackGrid& grid() { return grid_; }
    const RackGrid& grid() const { return grid_; }
    ShotResolver& shots() { return shots_; }
    RackRelease& release() { return release_; }
    RackSlide& slide() { return slide_; }

private:
    // Not owned: it is handed on to the shot and release parts, and the destructor does not delete
    // it.
    GameWorldLevel* _gameWorld;
    bool _cloudShocking = false;
    bool _doingCleanup = false;
    bool _editorMode = false;
    // Members are built in this order and destroyed in reverse, so the grid exists before the
    // other three parts and outlives them. Each part receives the rack while it is still being
    // built, so a part's constructor must not use one declared after it.
    RackGrid grid_;
    ShotResolver shots_;
    RackRelease release_;
    RackSlide slide_;
    // The order counts: cleanup removes the front token by position.
    std::vector<platform::ListenerToken> tokens_;
    // Not owned, and it may outlast the bus it points to; compare it with the current level's bus
    // before using it.
    platform::EventDispatcher* listenScene_ = nullptr;
    // Lets the listeners find out that the rack is gone; the destructor ends it explicitly after
    // the listeners are removed.
    platform::LivenessToken alive_;
};

} // namespace pondaro
