#pragma once
#include <cstdint>
#include <memory>

namespace pondaro {

class GameScene;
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
// bus), the world, the rack and the level-wide switches here.
class GameGlobal {
public:
    // Owned by the scene and the world; the registry only refers to them.
    static GameScene* gameScene;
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

    static double deltaTime;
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

    static constexpr uint32_t GAME_FLAG_SCORE_TEXT = 1;
    static constexpr uint32_t GAME_FLAG_SCORE_TEXT_ALPHA = 2;
    static constexpr uint32_t GAME_FLAG_ROTATIONS = 4;
    static constexpr uint32_t GAME_FLAG_SOUND_ENABLED = 8;
    static constexpr uint32_t GAME_FLAG_EFFECTS_ENABLED = 16;
    static constexpr uint32_t GAME_FLAG_BUMP_ENABLED = 32;
    static constexpr uint32_t GAME_FLAG_QASP_DISABLED = 64;
    static constexpr uint32_t GAME_FLAG_LAYER_REDRAW_ENABLED = 128;
    static constexpr uint32_t GAME_FLAG_LOWER_ON_FIRE = 256;
    static constexpr uint32_t GAME_FLAG_CAP_SOUNDS = 512;

    static constexpr int GAME_LOST_REASON_OUT_OF_BUBBLE = 1;
    static constexpr int GAME_LOST_REASON_SET_UP_PORCHER = 2;
    static constexpr int GAME_LOST_REASON_LOW_RANK = 3;

    static bool hasFlag(uint32_t flag) { return (gameFlags & flag) != 0; }

    // Every field back to its initial value.
    static void resetForTests();
};

} // namespace pondaro
