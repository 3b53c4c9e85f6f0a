/*
 * Defines the level-wide registry's static fields and the function that puts them back to their
 * starting values. Most entries are plain pointers that own nothing, so whoever sets one has to
 * clear it before its object goes. The reset is registered at program start, which lets the shared
 * reset list run it by name.
 */
#include "game/world/GameGlobal.h"

#include "game/ports/LevelStage.h"

#include "platform/ResetList.h"

namespace pondaro {

LevelStage* GameGlobal::gameScene = nullptr;

platform::EventDispatcher* GameGlobal::levelBus() { return gameScene ? &gameScene->bus() : nullptr; }
GameWorldLevel* GameGlobal::world = nullptr;
BallRack* GameGlobal::ballRack = nullptr;
BallFactory* GameGlobal::ballFactory = nullptr;
EffectManager* GameGlobal::effectManager = nullptr;
FTUEManager* GameGlobal::ftue = nullptr;
std::shared_ptr<TimerManager> GameGlobal::gameTimer;
GameTweenManager* GameGlobal::tweenManager = nullptr;
GameRackUndoManager* GameGlobal::gameRackUndoManager = nullptr;
GMPlay* GameGlobal::GamePlay = nullptr;
GMFire* GameGlobal::gameModeFire = nullptr;
int GameGlobal::fixedFramerate = 0;
bool GameGlobal::frameStepMode = false;
bool GameGlobal::frameStep = false;
// -1 until a mode id is written, as TaskQueue does when a finished head uncovers a game mode.
int GameGlobal::currentGameMode = -1;
uint32_t GameGlobal::currentSeed = 0;
bool GameGlobal::SEED_GAME = false;
// 63 is binary 111111, so hasFlag holds for each of the six lowest bits.
uint32_t GameGlobal::gameFlags = 63;
double GameGlobal::rackCurrentY = 0;
uint32_t GameGlobal::gameFrameCount = 0;
bool GameGlobal::smokeStarted = false;
uint32_t GameGlobal::onFireState = 0;
int GameGlobal::onFireStartingBalls = 3;
int GameGlobal::onFireRemainingBalls = 0;
bool GameGlobal::lightningBlasting = false;
bool GameGlobal::beesAttacking = false;
int GameGlobal::beesAttackingLaunchCount = 0;
int GameGlobal::beesTargetHoneyCounter = 0;

// Repeats the initial values by hand: a new field, or a changed default above, has to be entered
// here too.
void GameGlobal::resetForTests() {
    gameScene = nullptr;
    world = nullptr;
    ballRack = nullptr;
    ballFactory = nullptr;
    effectManager = nullptr;
    ftue = nullptr;
    // The one shared pointer here, so this gives up a share of ownership instead of only
    // forgetting an address.
    gameTimer.reset();
    tweenManager = nullptr;
    gameRackUndoManager = nullptr;
    GamePlay = nullptr;
    gameModeFire = nullptr;
    // Inherited rather than defined above; 1000 / 60, one frame at 60 a second in milliseconds.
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

namespace {
// The constant exists for its initializer, which registers the reset while the program loads.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "GameGlobal", [] { GameGlobal::resetForTests(); });
} // namespace

} // namespace pondaro
