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
    static inline GameScene* gameScene = nullptr;
    static inline GameWorldLevel* world = nullptr;
    static inline BallRack* ballRack = nullptr;
    static inline BallFactory* ballFactory = nullptr;
    static inline EffectManager* effectManager = nullptr;
    static inline FTUEManager* ftue = nullptr;
    static inline std::shared_ptr<TimerManager> gameTimer;
    static inline GameTweenManager* tweenManager = nullptr;
    static inline GameRackUndoManager* gameRackUndoManager = nullptr;
    static inline GMPlay* GamePlay = nullptr;
    static inline GMFire* gameModeFire = nullptr;

    static inline double deltaTime = 16.666666666666668;
    static inline int fixedFramerate = 0;
    static inline bool frameStepMode = false;
    static inline bool frameStep = false;
    static inline int currentGameMode = -1;
    static inline uint32_t currentSeed = 0;
    static inline bool SEED_GAME = false;
    static inline uint32_t gameFlags = 63;
    static inline double rackCurrentY = 0;
    static inline uint32_t gameFrameCount = 0;
    static inline bool smokeStarted = false;
    static inline uint32_t onFireState = 0;
    static inline int onFireStartingBalls = 3;
    static inline int onFireRemainingBalls = 0;
    static inline bool lightningBlasting = false;
    static inline bool beesAttacking = false;
    static inline int beesAttackingLaunchCount = 0;
    static inline int beesTargetHoneyCounter = 0;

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
