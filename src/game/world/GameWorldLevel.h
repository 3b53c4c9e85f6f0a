#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/EventDispatcher.h"

namespace pondaro {

class BallRack;
class Cloud;
class EffectManager;
class GameScoreManager;
class HopperDef;
class LevelDef;
class PinRack;
class TaskQueue;

// The world of one level in play: the play-field geometry, the level definition, the level's
// state flags, the queue of game modes, the play figures and the level-end analytics.
class GameWorldLevel {
public:
    static constexpr double BALL_SIZE = 51;
    static constexpr double BALL_RADIUS = 20.4;
    static constexpr double BALL_RADIUS_SQUARED = 416.16;
    static constexpr int BALLS_IN_ROW = 11;
    static constexpr double LEFT_EDGE = 25.75;
    static constexpr double RIGHT_EDGE = 612.25;
    static constexpr double GAME_WIDTH = 586.5;
    static constexpr double BALL_RACK_OFFSET_Y = 67;
    static constexpr int NUM_HOLES = 8;
    static constexpr double MONKEY_X = 320;
    static constexpr double LAUNCHER_BALL_X = 320;
    static constexpr double HOPPER_BALL_X = 320;
    static constexpr int MONKEY_Y_ORIG = 717;
    static constexpr int WORLD_HEIGHT_ORIG = 930;
    static constexpr int BOTTOM_EDGE_ORIG = 930;
    static constexpr int Y_COLLISIONLINE_ORIG = 459;
    static constexpr double WORLD_GRAVITY = 600;
    static constexpr double WORLD_MAX_Y_SPEED = 1000;
    static constexpr double HOPPER_BALL_MAX_WIDTH = 52;
    static inline double SCALE_DELTA = 12;
    static inline double MIGRATE_DELTA = 36;
    static constexpr int BALL_MIGRATE_NONE = 0;
    static constexpr int BALL_MIGRATE_NORTH = 1;
    static constexpr int BALL_MIGRATE_SOUTH = 2;
    static constexpr int LAUNCH_TIME = 300;
    static constexpr int WAIT_TIME = 2000;
    static constexpr double TOP_EDGE = 0;
    static constexpr double WALL_POSITION = 320;
    static constexpr int BUBBLE_COUNT = 26;
    static inline const std::string SWAP_BUBBLES_KEY = "32";

    // Whole numbers that follow the screen shape (the extra height of a tall screen added).
    static int MONKEY_Y();
    static int LAUNCHER_BALL_Y() { return MONKEY_Y(); }
    static int HOPPER_BALL_Y() { return MONKEY_Y() + 216; }
    static int WORLD_HEIGHT();
    static int BOTTOM_EDGE();
    static int Y_COLLISIONLINE();

    static inline const std::string GAME_LOSS_OUT_OF_BUBBLES = "OutOfBubbles";
    static inline const std::string GAME_LOSS_LOW_SCORE = "ScoreTooLow";
    static inline const std::string GAME_LOSS_POACHER_HIT = "HitPoacher";
    static inline const std::string GAME_LOSS_BASKET_BOMB = "BasketBomb";
    static inline const std::string GAME_LOSS_RACK_BOMB_BLEWUP = "RackBombBlew";
    static inline const std::string GAME_LOSS_USER_QUIT = "UserQuit";
    static inline const std::string GAME_LOSS_DESPERATE_REVIVAL = "DesperateRevivalExpired";

    static inline const std::string DIFFICULTY_EXPERIMENT_PREFIX = "pondaro_mobile_level_difficulty_";
    static inline const std::vector<std::string> CHEAT_CODES = {"fire", "win", "f", "w"};

    // Registers the debug cheat codes only while cheats are on.
    GameWorldLevel();
    ~GameWorldLevel();
    GameWorldLevel(const GameWorldLevel&) = delete;
    GameWorldLevel& operator=(const GameWorldLevel&) = delete;

    // Reads the level record by its number ("LEVEL_" taken away first) and builds its
    // definition. A missing or bad record is refused: the answer names the level and the
    // fault ("" on success) and nothing of the level is built. Must be GameGlobal::world.
    [[nodiscard]] std::string setLevelName(const std::string& levelName);
    const std::string& levelName() const { return levelName_; }
    // The numbers each of the level's random streams had given when the level was read: what
    // a level entered after others carries over from them. replayArguments() turns it into the
    // arguments that make pondaro-sim play this level exactly as it starts here.
    const std::map<std::string, uint64_t>& entryDraws() const { return entryDraws_; }
    std::string replayArguments() const;
    static inline const std::vector<std::string> LEVEL_STREAMS = {"board", "falling", "birds", "effects"};
    void initializeLevel(bool doSlide = true, bool debugMode = false);
    // deltaTime in seconds.
    void update(double deltaTime);
    void dispose();

    int bubbleCounter() const { return bubbleCounter_; }
    void setBubbleCounter(int value);
    int bubblesLeft() const { return bubblesLeft_; }
    void setBubblesLeft() { bubblesLeft_ = bubbleCounter_; }
    bool levelWon() const { return levelWon_; }
    void setLevelWon(bool value);
    bool levelLost() const { return levelLost_; }
    void setLevelLost(bool value);
    bool gameOver() const { return gameOver_; }
    void setGameOverFlag(bool value) { gameOver_ = value; }
    // The delay is accepted and has no effect.
    void setGameOver(bool value, double delay = 0);
    bool isBonusRound() const { return isBonusRound_; }
    void setIsBonusRound(bool value) { isBonusRound_ = value; }
    bool rowAdderBusy() const { return rowAdderBusy_; }
    void setRowAdderBusy(bool value) { rowAdderBusy_ = value; }

    LevelDef* levelDef() const { return levelDef_.get(); }
    HopperDef* hopperDef() const { return hopperDef_; }
    void setHopperDef(HopperDef* def) { hopperDef_ = def; }
    std::array<unsigned, 3> starLevels() const;
    BallRack* ballRack() const { return ballRack_.get(); }
    void setBallRack(std::shared_ptr<BallRack> rack);
    PinRack* pinRack() const { return pinRack_; }
    void setPinRack(PinRack* pinRack) { pinRack_ = pinRack; }
    GameScoreManager* scoreManager() const { return scoreManager_.get(); }
    EffectManager* effectManager() const { return effectManager_.get(); }
    TaskQueue* taskQueue() const { return taskQueue_.get(); }
    bool initialized() const { return initialized_; }

    const std::map<std::string, int>& powerUpUsed() const { return powerUpUsed_; }
    void addPowerUpUsed(const std::string& type) { ++powerUpUsed_[type]; }
    bool isPowerUpUsed(const std::string& type) const;

    int fireCounter() const { return fireCounter_; }
    int swapCounter() const { return swapCounter_; }
    int64_t roundTime() const { return roundTime_; }
    void onSwapBubbles() { ++swapCounter_; }
    void setRoundTime();
    double averageFps() const;
    int64_t playStart() const { return playStart_; }
    int64_t playEnd() const { return playEnd_; }
    uint32_t playFrames() const { return playFrames_; }
    void levelEndedStats(int lostReason = -1);

    std::shared_ptr<Cloud> createCloud();
    void updateBasketHoneyOverlay();

    void useExtraFireShot(bool impulseBuy = false);
    void useScrollPeak(bool impulseBuy = false);
    void usePrecisionGuide(bool impulseBuy = false);
    void useVinesDrop(bool impulseBuy = false);
    void useSpawnerDrop(bool impulseBuy = false);
    void usePoacherDrop();
    void useBeeBlock();
    void useUndoShot();
    void cheatWin();

    bool addFriendsUsed = false;
    bool precisionGuideUsed = false;
    bool extraBubblesUsed = false;
    bool scrollPeakUsed = false;

private:
    int difficultyAdjusted(int count) const;
    void onTaskQueueComplete();
    void removePlayClockListeners();
    int64_t nowMs() const;

    std::string levelName_;
    std::map<std::string, uint64_t> entryDraws_;
    std::unique_ptr<LevelDef> levelDef_;
    HopperDef* hopperDef_ = nullptr;
    std::shared_ptr<HopperDef> hopperHold_;
    std::shared_ptr<BallRack> ballRack_;
    PinRack* pinRack_ = nullptr;
    std::unique_ptr<GameScoreManager> scoreManager_;
    std::unique_ptr<EffectManager> effectManager_;
    std::shared_ptr<TaskQueue> taskQueue_;
    platform::ListenerToken queueCompleteToken_;
    int bubbleCounter_ = 0;
    int bubblesLeft_ = -1;
    bool isBonusRound_ = false;
    bool levelWon_ = false;
    bool levelLost_ = false;
    bool gameOver_ = false;
    bool rowAdderBusy_ = false;
    int fireCounter_ = 0;
    int swapCounter_ = 0;
    // Monotonic milliseconds.
    int64_t playStart_ = 0;
    int64_t playEnd_ = 0;
    bool playClockStarted_ = false;
    uint32_t playFrames_ = 0;
    int64_t roundTime_ = 0;
    bool roundTimeSet_ = false;
    std::map<std::string, int> powerUpUsed_;
    bool initialized_ = false;
    bool cheatsRegistered_ = false;
    bool disposed_ = false;
    platform::ListenerToken launchedToken_;
    platform::ListenerToken fireRequestToken_;
    platform::EventDispatcher* clockListenTarget_ = nullptr;
};

} // namespace pondaro
