#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/components/vector/Vector2.h"
#include "platform/EventDispatcher.h"
#include "platform/LivenessToken.h"

namespace pondaro {

class Ball;
class GameEvent;
class GameObject;
class GameWorldLevel;
class VineRootBall;

// The hexagonal rack of one level: rows of 11 cells, odd rows half a cell to the right.
class BallRack {
public:
    struct Cell {
        int x = -1;
        int y = -1;
    };
    struct CollisionHit {
        Cell cell;
        std::string tag;
    };
    struct BallInRadius {
        Ball* ball = nullptr;
        double distanceSquared = 0;
    };

    static constexpr int NUM_BALLS_TO_EXPLODE_BY_FIRE = 5;
    static constexpr int NUM_BALLS_TO_EXPLODE_BY_STEEL = 5;
    static constexpr int NUM_BALLS_TO_EXPLODE_BY_COCONUT = 4;
    static constexpr int NUM_BALLS_TO_EXPLODE_BY_PAINT = 11;
    static constexpr int MAX_BALLS_TOP_ROW_EXPLODE = 2;
    static constexpr int WIN_BONUS = 25000;

    explicit BallRack(GameWorldLevel* gameWorld);
    ~BallRack();
    BallRack(const BallRack&) = delete;
    BallRack& operator=(const BallRack&) = delete;

    // Grid and population.
    void setRackData(const std::vector<std::vector<std::string>>& data, bool slideIn = true, bool editorMode = false,
                     const std::string& levelName = "");
    void populateRack(bool slideIn);
    void clearRack();
    void cleanup();
    void dispose();
    void attachBallToRack(Ball* ball, double xPosition, double yPosition, int rackX, int rackY);
    bool detachBallFromRack(int rackX, int rackY, bool canCreateSparkly = true, bool bUndo = true,
                            bool bDontRemove = false, int newRackX = -1, int newRackY = -1);
    bool moveBallInRack(int oldRow, int oldRackX, int newRow, int newRackX, bool lastBall, int adderRackY,
                        bool rotatorMode = false, bool keepOffScreen = false);
    Ball* changeBallType(Ball* ball, const std::string& type, bool bUndo = true, const std::string& color = "none");
    Ball* replaceCloudBallInRack(int rackX, int rackY);
    void removeNeighborLinks(Ball* ball);
    void validateBallRackXY();
    void validateBallRack();
    void dumpRackData(int rackY);

    // Queries; a cell outside the grid counts as empty.
    Ball* getBallAt(int rackX, int rackY) const;
    std::vector<Ball*> getBallsAroundArray(int rackX, int rackY) const;
    std::vector<Ball*> getBallArrayAtPosition(double xPos, double yPos) const;
    std::vector<Ball*> getBallsOfType(const std::string& searchType) const;
    std::vector<BallInRadius> getBallsWithinRadius(int rackX, int rackY, double radius, const std::string& typeFilter = "",
                                                   const std::string& colorFilter = "") const;
    std::optional<Cell> getBallLocation(const Ball* ball) const;
    static bool ballAtSameRackXY(const Ball* ball1, const Ball* ball2);
    Vector2 getXYFromRackXY(int rackX, int rackY) const;
    Vector2 getPositionFromRack(int rackX, int rackY) const;
    int getRackYFromBallY(double ballY) const;
    Cell pruneCollision(double x, double y) const;
    std::optional<CollisionHit> collisionTest(double x, double y) const;
    std::vector<Cell> rayCollideList(double xStart, double yStart, double xEnd, double yEnd, double step) const;
    std::optional<CollisionHit> rayCollideTest(double xStart, double yStart, double xEnd, double yEnd) const;

    // Shot resolution.
    void insertCollisionBall(Ball* ball, double newX, double newY, int collidedIndexX, int collidedIndexY);
    void insertInTopRow(Ball* ball, double xPosition, double yPosition);
    void checkNewlyInsertedBall(Ball* ball, int rackX, int rackY, int collidedIndexX, int collidedIndexY);
    void explodeRack(Ball* ball, double x, double y, int numToExplode, int effectType, bool screenShake = true);
    void lightningBlastRack(const std::vector<Cell>& collisionBallList, double duration, const Vector2& collisionDir);
    void paintRack(Ball* ball, Ball* collidedBall);
    void bombDetonate(Ball* bombBall, bool shouldRemove, int numBallsToExplode);
    bool PropelBallFromProjectile(Ball* ball, bool isSteelHitting);
    bool PropelBallFromBombExplosion(Ball* ball);
    const std::vector<Ball*>& getBumpedNeighborList() const { return _bumpedBallsThisTurn; }
    Vector2 collidedBallDir() const { return _collidedBallDir; }
    void setCollidedBallDir(const Vector2& dir) { _collidedBallDir = dir; }

    // Release, holes and added rows.
    unsigned releaseIsolatedBalls(bool dontResetOnFire = false);
    unsigned countIsolatedBallCount();
    unsigned countConnectedBalls(Ball* ball, int rackX, int rackY, unsigned count);
    void releaseBall(Ball* ball, int rackX, int rackY);
    int numHoles() const { return _numHoles; }
    // Carries the win check.
    void setNumHoles(int value);
    Ball* createSparkly();
    void removeBallsFromTopRow(int numBallsToRemove);
    void dropRack();
    void adderHazardAddRowToRack(int adderRackY, Ball* thisAdderBall, bool debug = false);
    void witherCachedVines();
    void pushToVineWitherArray(VineRootBall* vineBall);
    void addRowToTop();
    void removeTopRow();
    void insertRandomBalls();

    // Slide and visible rows.
    double boardSlide(bool slideIn = true, double waitDuration = 0);
    double getDesiredSlidePosition() const;
    double slidePosition() const;
    void setSlidePosition(double value);
    double slideDesiredY() const { return _slideDesiredY; }
    bool boardSliding() const { return _boardSliding; }
    bool canFire() const;
    double yCollisionLine() const;
    bool isTop() const;
    void setHopperSubInProgress(bool value) { _hopperSubInProgress = value; }
    bool boardPeak();
    void slidePositionUpdate() {}

    int width() const { return 11; }
    int length() const;
    double rowOffset() const { return _rowOffset; }
    int rackSize() const;
    int rackBallCount() const { return _rackBallCount; }
    const std::vector<Ball*>& rackedBallList() const { return _rackedBallList; }
    GameObject* rackGroup() const { return _rackGroup.get(); }
    bool rackDropped() const { return _rackDropped; }
    bool doingCleanup() const { return _doingCleanup; }
    bool isEditorMode() const { return _editorMode; }
    bool cloudShocking() const { return _cloudShocking; }
    void setCloudShocking(bool value) { _cloudShocking = value; }
    void setDebugBalls(bool value);

    // Cell geometry. One row function for every y-to-row conversion: a y exactly on a row's
    // line maps to that row whatever the rounding of the arithmetic before it.
    static double rowPitch();
    static double cellCentreX(int rackX, int rackY);
    static double cellCentreY(int rackY);
    // floor((y - 67) / pitch + bias), with a small tolerance.
    static int rowFromY(double y, double bias);
    // The cell of link k (0 upper left .. 5 lower right) from a cell, by the row's parity.
    static Cell neighbourCell(int rackX, int rackY, int link);
    // The cell a shot takes beside the hit ball's cell for a contact sextant (6: the cell itself).
    static Cell cellBeside(int rackX, int rackY, int sextant);
    int rows() const { return static_cast<int>(_grid.size()); }
    int activeRows() const { return _activeRows; }
    double lastRowY() const { return _lastRowY; }
    int visibleRows() const;
    bool bonusRewarded() const { return _bonusRewarded; }
    // The racked list itself: the shot trace sorts it and drops stale entries from it.
    std::vector<Ball*>& rackedBallListForTrace() { return _rackedBallList; }
    // The dump's lines, as dumpRackData logs them.
    std::vector<std::string> dumpRackLines(int rackY) const;
    // Group search (breadth-first over the links).
    std::vector<Ball*> connectedBallList(Ball* shot);
    bool hasRainbowBall() const { return _hasRainbowBall; }
    bool collectBallsToExplode(Ball* center, std::vector<Ball*>& list, int maxBalls, int allowance);
    void bumpNeighbors(Ball* center, double force);
    void calculateActiveRows();

protected:
    GameWorldLevel* _gameWorld;
    std::vector<std::vector<std::string>> _rackLevelData;
    std::vector<std::vector<Ball*>> _grid;
    std::shared_ptr<GameObject> _rackGroup;
    std::vector<Ball*> _rackedBallList;
    int _rackBallCount = 0;
    int _numHoles = 0;
    bool _hiveAbove = false;
    bool _rackDropped = false;
    bool _cloudShocking = false;
    bool _doingCleanup = false;
    bool _editorMode = false;
    double _rowOffset = 0;
    double _explodeTriggerTime = 0;
    double _releaseTriggerTime = 0;
    bool _hasRainbowBall = false;
    bool _skipColorMatching = false;
    Vector2 _collidedBallDir;
    Ball* _detonatedBomb = nullptr;
    std::vector<Ball*> _bumpedBallsThisTurn;
    bool _bonusRewarded = false;
    bool _rowAdderDirtyFlag = false;
    int _rowAdderCountThisTurn = 0;
    std::vector<VineRootBall*> _vineWitherArray;
    bool _boardSliding = false;
    double _slideDesiredY = 0;
    bool _monkeySlide = false;
    double _lastRowY = 0;
    int _activeRows = 0;
    bool _hopperSubInProgress = false;
    std::vector<platform::ListenerToken> tokens_;

    // Board internals.
    void queueEffect(Ball* ball, int effectType, bool dontResetOnFire = false);
    void attachInternal(Ball* ball, double xPosition, double yPosition, int rackX, int rackY, bool overwrite);
    void linkBall(Ball* ball);
    void takeOut(Ball* ball);
    Ball* makeBall(const std::string& type, const std::string& color);
    void spendBeeLaunch();
    void playFireSound();
    void boardSlideComplete();
    void peekStep(double target, bool back, double origin);
    void onTurnComplete();
    void ensureRows(int count);
    std::string randomColor();
    void sendScreenShake(double duration, double intensity);
    platform::EventDispatcher* listenScene_ = nullptr;
    platform::LivenessToken alive_;
    unsigned detonations_ = 0;
};

} // namespace pondaro
