#include "game/managers/GameRackUndoManager.h"

#include "game/world/GameGlobal.h"

namespace pondaro {

// Least body: the history and its replay come with the board work.
GameRackUndoManager::GameRackUndoManager() = default;
GameRackUndoManager::~GameRackUndoManager() = default;

void GameRackUndoManager::gameReset() {
    _stack.clear();
    _currentTurn = nullptr;
    _shotInProgress = false;
    _rack = GameGlobal::ballRack;
    _world = GameGlobal::world;
    ++_resetCount;
}

bool GameRackUndoManager::undoMove(bool) { return false; }

void GameRackUndoManager::dispose() { tokens_.clear(); }

} // namespace pondaro
