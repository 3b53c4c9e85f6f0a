#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/components/vector/Vector2.h"
#include "game/objects/RackGeometry.h"

namespace pondaro {

class Ball;
class BallRack;
class GameObject;

// The rack's cells and what lies where: the grid of balls with their neighbour links, the
// display group and the racked list, the cell operations (attach, detach, move, retype,
// replace), the reshaping of whole rows, and the queries and point probes over the cells.
// What a cell change means beyond the cell (a new top-row hole, the slide) it leaves to the
// rack that owns it.
class RackGrid {
public:
    using Cell = RackGeometry::Cell;
    using Rows = std::vector<std::vector<Ball*>>;
    struct CollisionHit {
        Cell cell;
        std::string tag;
    };
    struct BallInRadius {
        Ball* ball = nullptr;
        double distanceSquared = 0;
    };

    explicit RackGrid(BallRack& rack);
    ~RackGrid();
    RackGrid(const RackGrid&) = delete;
    RackGrid& operator=(const RackGrid&) = delete;

    // Population: the level's rows as given, and a fresh grid of that many empty rows in a new
    // display group (balls of an earlier population go back to their pools).
    void setLevelData(const std::vector<std::vector<std::string>>& data) { _rackLevelData = data; }
    const std::vector<std::vector<std::string>>& levelData() const { return _rackLevelData; }
    void startRows(size_t count);
    // Every ball off as a detach without placeholder, then no grid and no group.
    void clear();

    // Cell operations.
    void attach(Ball* ball, double xPosition, double yPosition, int rackX, int rackY, bool overwrite);
    bool detach(int rackX, int rackY, bool canCreateSparkly, bool bUndo, bool bDontRemove, int newRackX, int newRackY);
    bool move(int oldRow, int oldRackX, int newRow, int newRackX, bool rotatorMode, bool keepOffScreen);
    Ball* changeBallType(Ball* ball, const std::string& type, bool bUndo, const std::string& color);
    Ball* replaceCloudBall(int rackX, int rackY);
    void linkBall(Ball* ball);
    static void removeNeighborLinks(Ball* ball);
    // Out of the cell, the links and the racked list, without the ball's own detach.
    void takeOut(Ball* ball);
    void ensureRows(int count);
    void appendRow() { _grid.emplace_back(RackGeometry::WIDTH, nullptr); }
    // Every link of the rows from `fromRow` down cut, then made again.
    void relinkFrom(int fromRow);
    // Every ball linked to its neighbours (links already set stay).
    void linkAll();
    // Every ball one row down (a new empty top row) or one row up (the top row's balls
    // removed), cells, links and drawn positions following.
    void shiftRowsDown();
    void shiftRowsUp();
    void validateBallRackXY();
    void validateBallRack() const;
    std::vector<std::string> dumpRackLines(int rackY) const;

    // Queries; a cell outside the grid counts as empty.
    Ball* getBallAt(int rackX, int rackY) const {
        if (!RackGeometry::inside(rackX, rackY, rows())) return nullptr;
        return _grid[static_cast<size_t>(rackY)][static_cast<size_t>(rackX)];
    }
    std::vector<Ball*> getBallsAroundArray(int rackX, int rackY) const;
    std::vector<Ball*> getBallArrayAtPosition(double xPos, double yPos) const;
    std::vector<Ball*> getBallsOfType(const std::string& searchType) const;
    std::vector<BallInRadius> getBallsWithinRadius(int rackX, int rackY, double radius, const std::string& typeFilter,
                                                   const std::string& colorFilter) const;
    std::optional<Cell> getBallLocation(const Ball* ball) const;
    static Cell pruneCollision(double x, double y);
    std::optional<CollisionHit> collisionTest(double x, double y) const;
    std::vector<Cell> rayCollideList(double xStart, double yStart, double xEnd, double yEnd, double step) const;
    std::optional<CollisionHit> rayCollideTest(double xStart, double yStart, double xEnd, double yEnd) const;
    // The lowest row holding a ball; -1 for an empty grid.
    int lowestOccupiedRow() const;
    int length() const;
    int rackSize() const;

    int rows() const { return static_cast<int>(_grid.size()); }
    const Rows& cells() const { return _grid; }
    int rackBallCount() const { return _rackBallCount; }
    const std::vector<Ball*>& rackedBallList() const { return _rackedBallList; }
    std::vector<Ball*>& rackedBallList() { return _rackedBallList; }
    void forgetRackedBalls() { _rackedBallList.clear(); }
    GameObject* rackGroup() const { return _rackGroup.get(); }
    bool hiveAbove() const { return _hiveAbove; }
    void clearHiveAbove() { _hiveAbove = false; }
    double lastRowY() const { return _lastRowY; }
    void setLastRowY(double value) { _lastRowY = value; }

    // The rack's balls come from the level's factory and join the scene's live balls.
    static Ball* makeBall(const std::string& type, const std::string& color);
    static std::string randomColor();

private:
    std::vector<Ball*> allBalls() const;

    BallRack& rack_;
    std::vector<std::vector<std::string>> _rackLevelData;
    Rows _grid;
    std::shared_ptr<GameObject> _rackGroup;
    std::vector<Ball*> _rackedBallList;
    int _rackBallCount = 0;
    bool _hiveAbove = false;
    double _lastRowY = 0;
};

} // namespace pondaro
