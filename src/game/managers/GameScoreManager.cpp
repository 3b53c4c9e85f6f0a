#include "game/managers/GameScoreManager.h"

#include "game/definition/LevelDef.h"

namespace pondaro {

// Least body: the scoring rules come with the level-flow work.
GameScoreManager::GameScoreManager(LevelDef* levelDef) : _levelDef(levelDef) {}
GameScoreManager::~GameScoreManager() = default;

void GameScoreManager::setLevelScore(int score) { _levelScore = score < 0 ? 0 : score; }

unsigned GameScoreManager::getStarLevel(unsigned score) const { return _levelDef ? _levelDef->getStarLevel(score) : 0; }

void GameScoreManager::cleanup() {
    tokens_.clear();
    _texts.clear();
    _levelDef = nullptr;
}

} // namespace pondaro
