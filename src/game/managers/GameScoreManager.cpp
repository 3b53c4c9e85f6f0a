#include "game/managers/GameScoreManager.h"

namespace pondaro {

// Least body: the scoring rules come with the level-flow work.
GameScoreManager::GameScoreManager(LevelDef* levelDef) : _levelDef(levelDef) {}
GameScoreManager::~GameScoreManager() = default;

void GameScoreManager::cleanup() {
    tokens_.clear();
    _texts.clear();
    _levelDef = nullptr;
}

} // namespace pondaro
