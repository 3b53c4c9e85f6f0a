#pragma once
#include <vector>

namespace pondaro {

class Ball;
class BallRack;
class GameWorldLevel;
class VineRootBall;

// The rack between shots: balls that nothing holds to the top row any more are released, the
// opened top-row cells (the holes, held by placeholders) are counted and win the level at 8,
// the whole rack drops after a win, adders push in their rows, moved vines wither at the end of
// the turn, and whole rows are added or taken off at the top.
class RackRelease {
public:
    static constexpr int WIN_HOLES = 8;

    RackRelease(BallRack& rack, GameWorldLevel* gameWorld);
    RackRelease(const RackRelease&) = delete;
    RackRelease& operator=(const RackRelease&) = delete;

    unsigned releaseIsolatedBalls(bool dontResetOnFire);
    unsigned countIsolatedBallCount();
    unsigned countConnectedBalls(Ball* ball, unsigned count);

    int numHoles() const { return _numHoles; }
    // Carries the win check.
    void setNumHoles(int value);
    // A population starts with no holes (no win check) and a rack that has not dropped.
    void resetForPopulation();
    Ball* createSparkly();
    // A top-row cell just emptied gets its placeholder, unless the level is won or the rack dropped.
    void openTopRowCell(int rackX);
    void removeBallsFromTopRow(int numBallsToRemove);
    void dropRack();
    bool rackDropped() const { return _rackDropped; }
    bool bonusRewarded() const { return _bonusRewarded; }

    void onTurnComplete();
    void disablePoacherTraps();
    void adderHazardAddRowToRack(int adderRackY, bool debug);
    void witherCachedVines();
    void pushToVineWitherArray(VineRootBall* vineBall) { _vineWitherArray.push_back(vineBall); }
    void forgetVines() { _vineWitherArray.clear(); }

    void addRowToTop();
    void removeTopRow();
    void insertRandomBalls();

private:
    BallRack& rack_;
    GameWorldLevel* _gameWorld;
    int _numHoles = 0;
    bool _bonusRewarded = false;
    bool _rackDropped = false;
    bool _rowAdderDirtyFlag = false;
    int _rowAdderCountThisTurn = 0;
    std::vector<VineRootBall*> _vineWitherArray;
};

} // namespace pondaro
