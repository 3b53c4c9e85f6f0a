#include "game/objects/BallRack.h"

#include <cmath>

#include "game/objects/Ball.h"
#include "game/objects/GameObject.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"

namespace pondaro {

// The least body the level world needs: a rack that holds its level rows and its hole
// count. Population, resolution, release and the slide belong to the board.
BallRack::BallRack(GameWorldLevel* gameWorld) : _gameWorld(gameWorld), _rowOffset(std::sqrt(3.0) * 25.5) {}
BallRack::~BallRack() = default;

void BallRack::setRackData(const std::vector<std::vector<std::string>>& data, bool slideIn, bool editorMode,
                           const std::string&) {
    _rackLevelData = data;
    _editorMode = editorMode;
    populateRack(slideIn);
}

void BallRack::populateRack(bool) { _rackDropped = false; }
void BallRack::clearRack() {
    _grid.clear();
    _rackedBallList.clear();
    _rackBallCount = 0;
}
void BallRack::cleanup() {
    _doingCleanup = true;
    clearRack();
}
void BallRack::dispose() { _rackedBallList.clear(); }

void BallRack::setNumHoles(int value) { _numHoles = value; }
void BallRack::dropRack() { _rackDropped = true; }

std::vector<Ball*> BallRack::getBallsOfType(const std::string& searchType) const {
    std::vector<Ball*> out;
    for (const auto& row : _grid)
        for (Ball* b : row)
            if (b && b->name() == searchType) out.push_back(b);
    return out;
}

int BallRack::length() const {
    return static_cast<int>(std::max(_grid.size(), _rackLevelData.size()));
}

double BallRack::slidePosition() const { return _rackGroup ? _rackGroup->y() : 0; }
void BallRack::setSlidePosition(double value) {
    if (_rackGroup) _rackGroup->setY(static_cast<float>(value));
    GameGlobal::rackCurrentY = value;
}
bool BallRack::canFire() const { return !_boardSliding && !_cloudShocking && !_hopperSubInProgress; }

} // namespace pondaro
