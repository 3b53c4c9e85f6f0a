#include "game/world/GameGlobal.h"

namespace pondaro {

void GameGlobal::resetForTests() {
    gameScene = nullptr;
    world = nullptr;
    ballRack = nullptr;
    ballFactory = nullptr;
    effectManager = nullptr;
    ftue = nullptr;
    gameTimer.reset();
    tweenManager = nullptr;
    gameRackUndoManager = nullptr;
    GamePlay = nullptr;
    gameModeFire = nullptr;
    deltaTime = 16.666666666666668;
    fixedFramerate = 0;
    frameStepMode = false;
    frameStep = false;
    currentGameMode = -1;
    currentSeed = 0;
    SEED_GAME = false;
    gameFlags = 63;
    rackCurrentY = 0;
    gameFrameCount = 0;
    smokeStarted = false;
    onFireState = 0;
    onFireStartingBalls = 3;
    onFireRemainingBalls = 0;
    lightningBlasting = false;
    beesAttacking = false;
    beesAttackingLaunchCount = 0;
    beesTargetHoneyCounter = 0;
}

} // namespace pondaro
