#pragma once
#include <vector>

#include "game/components/vector/Vector2.h"
#include "game/objects/RackGeometry.h"

namespace pondaro {

class Ball;
class BallRack;
class GameWorldLevel;

// What a shot does where it lands: it takes its cell, then matches a group, blasts, paints,
// bumps its neighbours or misses; bombs and lightning blast the rack the same way. Owns the
// group search and the effect queue step with its two delay accumulators (pops and blasts,
// releases).
class ShotResolver {
public:
    using Cell = RackGeometry::Cell;

    ShotResolver(BallRack& rack, GameWorldLevel* gameWorld);
    ShotResolver(const ShotResolver&) = delete;
    ShotResolver& operator=(const ShotResolver&) = delete;

    void insertCollisionBall(Ball* ball, double newX, double newY, int collidedIndexX, int collidedIndexY);
    void insertInTopRow(Ball* ball, double xPosition);
    void checkNewlyInsertedBall(Ball* ball, int rackX, int rackY, int collidedIndexX, int collidedIndexY);
    void explodeRack(Ball* ball, int numToExplode, int effectType, bool screenShake);
    void lightningBlastRack(const std::vector<Cell>& collisionBallList, double duration, const Vector2& collisionDir);
    void paintRack(Ball* ball, Ball* collidedBall);
    void bombDetonate(Ball* bombBall, bool shouldRemove, int numBallsToExplode);
    bool PropelBallFromProjectile(Ball* ball, bool isSteelHitting);
    bool PropelBallFromBombExplosion(Ball* ball);

    // Group search (breadth-first over the links).
    std::vector<Ball*> connectedBallList(Ball* shot);
    bool collectBallsToExplode(Ball* center, std::vector<Ball*>& list, int maxBalls, int allowance);
    void bumpNeighbors(Ball* center, double force);

    // One racked ball into the effect queue, 1/60 s steps after the one before of its kind.
    void queueEffect(Ball* ball, int effectType, bool dontResetOnFire = false);
    // A release run starts its delays from 0.
    void restartReleaseDelays() { _releaseTriggerTime = 0; }

    bool hasRainbowBall() const { return _hasRainbowBall; }
    const std::vector<Ball*>& bumpedBallsThisTurn() const { return _bumpedBallsThisTurn; }
    void clearBumpedBalls() { _bumpedBallsThisTurn.clear(); }
    Vector2 collidedBallDir() const { return _collidedBallDir; }
    void setCollidedBallDir(const Vector2& dir) { _collidedBallDir = dir; }

private:
    void spendBeeLaunch();
    void playFireSound();

    BallRack& rack_;
    GameWorldLevel* _gameWorld;
    double _explodeTriggerTime = 0;
    double _releaseTriggerTime = 0;
    bool _hasRainbowBall = false;
    bool _skipColorMatching = false;
    Vector2 _collidedBallDir;
    Ball* _detonatedBomb = nullptr;
    std::vector<Ball*> _bumpedBallsThisTurn;
    unsigned detonations_ = 0;
};

} // namespace pondaro
