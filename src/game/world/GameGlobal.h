#pragma once
#include "kit/GameFlags.h"
#include "kit/LevelStep.h"
#include <cstdint>
#include <memory>

namespace platform {
class EventDispatcher;
}

namespace pondaro {

class LevelStage;
class GameWorldLevel;
class BallRack;
class BallFactory;
class EffectManager;
class FTUEManager;
class TimerManager;
class GameTweenManager;
class GameRackUndoManager;
class GMPlay;
class GMFire;

// The registry of the running level: every component of a level finds the scene (its event
// bus), the world, the rack and the level-wide switches here. Its time step (deltaTime) sits
// below, where the tweens read it.
class GameGlobal : public GameFlags, public LevelStep {
public:
    // Owned by the scene and the world; the registry only refers to them.
    // The running level's stage (its scene); the screens above reach the scene as GameScene::current().
    static LevelStage* gameScene;
    // The running level's event bus (the stage's); null without a level.
    static platform::EventDispatcher* levelBus();
    static GameWorldLevel* world;
    static BallRack* ballRack;
    static BallFactory* ballFactory;
    static EffectManager* effectManager;
    static FTUEManager* ftue;
    static std::shared_ptr<TimerManager> gameTimer;
    static GameTweenManager* tweenManager;
    static GameRackUndoManager* gameRackUndoManager;
    static GMPlay* GamePlay;
    static GMFire* gameModeFire;

    static int fixedFramerate;
    static bool frameStepMode;
    static bool frameStep;
    static int currentGameMode;
    static uint32_t currentSeed;
    static bool SEED_GAME;
    static uint32_t gameFlags;
    static double rackCurrentY;
    static uint32_t gameFrameCount;
    static bool smokeStarted;
    static uint32_t onFireState;
    static int onFireStartingBalls;
    static int onFireRemainingBalls;
    static bool lightningBlasting;
    static bool beesAttacking;
    static int beesAttackingLaunchCount;
    static int beesTargetHoneyCounter;

    static constexpr int GAME_LOST_REASON_OUT_OF_BUBBLE = 1;
    static constexpr int GAME_LOST_REASON_SET_UP_PORCHER = 2;
    static constexpr int GAME_LOST_REASON_LOW_RANK = 3;

    static bool hasFlag(uint32_t flag) { return (gameFlags & flag) != 0; }

    // Every field back to its initial value.
    static void resetForTests();
};

} // namespace pondaro
