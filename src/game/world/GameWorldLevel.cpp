/*
 * Holds one level from its definition to its teardown. setLevelName checks and loads the data,
 * initializeLevel builds rack, managers and the task queue, and the queued modes then carry the
 * level from play to its end. Outcomes and power-ups mostly leave as events on the scene's bus,
 * and are dropped when there is no scene. When the queue runs empty, the end statistics are sent
 * from the counters and clocks gathered on the way. dispose takes everything apart in dependency
 * order.
 */
#include "game/world/GameWorldLevel.h"

#include <algorithm>

#include "game/definition/HopperDef.h"
#include "game/definition/LevelCheck.h"
#include "game/definition/LevelDef.h"
#include "game/events/BallEvent.h"
#include "game/events/GameEvent.h"
#include "game/gamemode/GMBonus.h"
#include "game/gamemode/GMCoinBonus.h"
#include "game/gamemode/GMEnd.h"
#include "game/gamemode/GMPlay.h"
#include "game/managers/EffectManager.h"
#include "game/managers/GameRackUndoManager.h"
#include "game/managers/GameScoreManager.h"
#include "game/objects/BallRack.h"
#include "game/objects/Cloud.h"
#include "game/objects/GameObject.h"
#include "game/ports/LevelStage.h"
#include "game/tasks/TaskQueue.h"
#include "game/world/GameGlobal.h"
#include "game/world/LevelServices.h"
#include "logging/Logger.h"
#include "pellix/Pellix.h"
#include "pellix/debug/Debug.h"
#include "platform/MainLoop.h"
#include "platform/Random.h"

namespace pondaro {

namespace {
// Zero without a root or with a tallFactor of 1; otherwise the fraction is cut off. The four edges
// below shift by this same amount, so they keep their distances to each other.
int extraHeight() {
    auto* root = pellix::Pellix::current();
    return root && root->tallFactor != 1 ? static_cast<int>(root->extraHeight) : 0;
}
// "LEVEL_12" becomes "12". The search is pinned to position 0, so a prefix further inside the name
// is left alone.
std::string shortLevelName(const std::string& name) {
    static const std::string prefix = "LEVEL_";
    return name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name;
}
// The event lives on this stack frame, so a listener must copy what it wants to keep.
void dispatchOnScene(const std::string& type, nlohmann::json value = 0) {
    if (!GameGlobal::gameScene) return;
    GameEvent e(type, std::move(value));
    GameGlobal::gameScene->bus().dispatchEvent(e);
}
const auto& log() {
    static const auto l = qdk::Logger::getLogger<GameWorldLevel>();
    return l;
}
} // namespace

int GameWorldLevel::MONKEY_Y() { return MONKEY_Y_ORIG + extraHeight(); }
int GameWorldLevel::WORLD_HEIGHT() { return WORLD_HEIGHT_ORIG + extraHeight(); }
int GameWorldLevel::BOTTOM_EDGE() { return BOTTOM_EDGE_ORIG + extraHeight(); }
int GameWorldLevel::Y_COLLISIONLINE() { return Y_COLLISIONLINE_ORIG + extraHeight(); }

GameWorldLevel::GameWorldLevel() {
    isBonusRound_ = false;
    // Debug commands exist only while cheats are on; a release build registers none at all.
    if (pellix::Debug::IS_DEBUG && pellix::Debug::cheatCodesEnabled()) {
        pellix::Debug::registCheatCode("fire", [this] { useExtraFireShot(); });
        pellix::Debug::registCheatCode("win", [this] { cheatWin(); });
        pellix::Debug::registCheatCode("f", [this] { useExtraFireShot(); });
        pellix::Debug::registCheatCode("w", [this] { cheatWin(); });
        // The commands capture this, so dispose must unregister them before the object goes; the
        // flag tells it that there is something to remove.
        cheatsRegistered_ = true;
    }
}

GameWorldLevel::~GameWorldLevel() { dispose(); }

int64_t GameWorldLevel::nowMs() const { return platform::MainLoop::instance().clock().monotonicMs(); }

// Returns an empty string on success and otherwise the fault as text. Nothing in this object
// changes until the check has passed, so a failed call leaves the earlier level definition in
// place.
std::string GameWorldLevel::setLevelName(const std::string& levelName) {
    std::string key = shortLevelName(levelName);
    auto& services = LevelServices::get();
    nlohmann::json levels = services.jsonResource("level_json");
    if (levels.is_null()) return "level " + key + ": the level file is not loaded";
    nlohmann::json hoppers = services.jsonResource("game_hopper");
    LevelCheck::Source source = LevelCheck::Source::levelFile;
    // The check also reports which of the two files holds the fault, so the message can name the
    // right one.
    if (std::string fault = LevelCheck::checkLevel(key, levels, hoppers, LevelCheck::Words::lenient, &source);
        !fault.empty()) {
        // Named with the file that holds it, as every damaged data file is.
        const std::string file =
            services.resourcePath(source == LevelCheck::Source::hopperFile ? "game_hopper" : "level_json");
        if (!file.empty()) fault = file + ": " + fault;
        log()->error(fault);
        return fault;
    }
    levelName_ = key;
    // Notes how far each random stream had already been drawn on entry, for replayArguments.
    // Streams that are absent or not yet drawn from are left out.
    entryDraws_.clear();
    const auto draws = platform::Random::draws();
    for (const std::string& stream : LEVEL_STREAMS)
        if (auto it = draws.find(stream); it != draws.end() && it->second > 0) entryDraws_[stream] = it->second;
    // levels is a local object, so moving the record out of it spares a copy and touches nothing
    // else.
    nlohmann::json record = std::move(levels[LevelDef::MODULE][key]);
    levelDef_ = std::make_unique<LevelDef>(std::move(record), hoppers);
    hopperHold_ = levelDef_->hopperDef();
    return {};
}

// For level 12 with seed 7 and streams a and b drawn 3 and 5 times: "--level 12 --seed 7 --draws
// a:3,b:5". Without earlier draws the last option is omitted.
std::string GameWorldLevel::replayArguments() const {
    std::string args = "--level " + levelName_ + " --seed " + std::to_string(platform::Random::currentSeed());
    std::string draws;
    for (const auto& [stream, n] : entryDraws_) draws += (draws.empty() ? "" : ",") + stream + ":" + std::to_string(n);
    return draws.empty() ? args : args + " --draws " + draws;
}

// Stored before the event goes out, so a listener that reads the counter back sees the new value.
void GameWorldLevel::setBubbleCounter(int value) {
    bubbleCounter_ = value;
    dispatchOnScene(GameEvent::BUBBLE_COUNT_CHANGED, value);
}

// Setting true also drops the rack; setting false only clears the flag.
void GameWorldLevel::setLevelWon(bool value) {
    levelWon_ = value;
    if (value && ballRack_) ballRack_->dropRack();
}

void GameWorldLevel::setLevelLost(bool value) {
    levelLost_ = value;
    if (value) setGameOver(true, 0.5);
}

// GAME_OVER goes out only on the change from false to true. The flag is set before the dispatch,
// so a listener calling this again with true does not send it twice. The second parameter is
// unused.
void GameWorldLevel::setGameOver(bool value, double) {
    if (value && !gameOver_) {
        gameOver_ = true;
        dispatchOnScene(GameEvent::GAME_OVER);
    }
    gameOver_ = value;
}

std::array<unsigned, 3> GameWorldLevel::starLevels() const {
    return levelDef_ ? levelDef_->starLevels() : std::array<unsigned, 3>{};
}

void GameWorldLevel::setBallRack(std::shared_ptr<BallRack> rack) { ballRack_ = std::move(rack); }

// An entry with a count of zero counts as unused.
bool GameWorldLevel::isPowerUpUsed(const std::string& type) const {
    auto it = powerUpUsed_.find(type);
    return it != powerUpUsed_.end() && it->second > 0;
}

// Scales a count by the percentage of this level's experiment variant. A count of 30 under variant
// 1 gives (30 * 85 + 50) / 100 = 26, as 25.5 rounds up. Variants without a case keep 100 percent,
// which returns the count unchanged.
int GameWorldLevel::difficultyAdjusted(int count) const {
    int variant = LevelServices::get().experimentVariant(DIFFICULTY_EXPERIMENT_PREFIX + levelName_);
    int percent = 100;
    switch (variant) {
    case 1:
    case 7: percent = 85; break;
    case 2:
    case 8: percent = 90; break;
    case 4:
    case 9: percent = 110; break;
    case 5:
    case 10: percent = 120; break;
    default: break;
    }
    // Whole-number arithmetic, halves upward.
    return (count * percent + 50) / 100;
}

// Needs a successful setLevelName first and throws std::logic_error without a definition. The
// order inside matters: managers and rack must stand before the first task is added.
void GameWorldLevel::initializeLevel(bool doSlide, bool debugMode) {
    if (!levelDef_) throw std::logic_error("GameWorldLevel::initializeLevel: no level definition");
    LevelServices& services = LevelServices::get();
    // The old timer is disposed of while the registry still holds it, then replaced.
    if (GameGlobal::gameTimer) services.disposeLevelTimer(*GameGlobal::gameTimer);
    GameGlobal::gameTimer = services.createLevelTimer();

    addFriendsUsed = precisionGuideUsed = extraBubblesUsed = scrollPeakUsed = false;
    GameGlobal::beesAttacking = false;
    // Honey from a bee block of an earlier level does not carry over.
    GameGlobal::beesTargetHoneyCounter = 0;

    taskQueue_ = std::make_shared<TaskQueue>();
    queueCompleteToken_ =
        taskQueue_->addEventListener(Task::COMPLETE, [this](platform::Event&) { onTaskQueueComplete(); });

    setBubbleCounter(difficultyAdjusted(static_cast<int>(levelDef_->numBallsPerRound())));
    if (GameGlobal::gameScene)
        dispatchOnScene(GameEvent::BUBBLE_COUNT_CHANGED, bubbleCounter_);
    else
        log()->debug("could not set bubble counter");

    // Stays -1 until a real count is set, and is logged as it stands.
    bubblesLeft_ = -1;
    effectManager_ = std::make_unique<EffectManager>();
    GameGlobal::effectManager = effectManager_.get();
    ballRack_ = std::make_shared<BallRack>(this);
    // Registered before setRackData fills the rack, so code that runs during the filling can
    // already find it through GameGlobal.
    GameGlobal::ballRack = ballRack_.get();
    if (GameGlobal::gameRackUndoManager) GameGlobal::gameRackUndoManager->gameReset();
    ballRack_->setRackData(levelDef_->rackData(), doSlide, debugMode);
    effectManager_->setRack(ballRack_.get());
    if (GameGlobal::gameRackUndoManager) GameGlobal::gameRackUndoManager->gameReset();
    // Receives a plain pointer to the level definition, so dispose has to release this manager
    // before the definition.
    scoreManager_ = std::make_unique<GameScoreManager>(levelDef_.get());
    GameGlobal::gameFrameCount = 0;

    // The queue is idle, so adding GMPlay calls its begin at once, while initialized_ is still
    // false. The other three only wait in line and run in this order.
    taskQueue_->addTask(std::make_shared<GMPlay>(this));
    taskQueue_->addTask(std::make_shared<GMBonus>());
    taskQueue_->addTask(std::make_shared<GMCoinBonus>());
    taskQueue_->addTask(std::make_shared<GMEnd>(this));
    initialized_ = true;

    fireCounter_ = swapCounter_ = 0;
    playStart_ = playEnd_ = 0;
    playFrames_ = 0;
    playClockStarted_ = false;
    // Holds the start time for now; setRoundTime later turns the same field into a duration.
    roundTime_ = nowMs();
    roundTimeSet_ = false;
    // Drops the listeners of an earlier initialization, so that launches and fire requests are not
    // counted twice.
    removePlayClockListeners();
    if (GameGlobal::gameScene) {
        clockListenTarget_ = GameGlobal::levelBus();
        launchedToken_ = clockListenTarget_->addEventListener(BallEvent::LAUNCHED, [this](platform::Event&) {
            // Only the first launch starts the play clock, so time spent before it does not lower
            // the average frame rate.
            if (playClockStarted_) return;
            playClockStarted_ = true;
            playStart_ = playEnd_ = nowMs();
        });
        fireRequestToken_ = clockListenTarget_->addEventListener(GameEvent::ON_FIRE_START_REQUESTED,
                                                                 [this](platform::Event&) { ++fireCounter_; });
    }
    // Switched back to true at the end of levelEndedStats.
    services.statsEnabled(false);
    services.stats("logLevelStarted", {levelName_});
}

void GameWorldLevel::update(double deltaTime) {
    if (!initialized_) return;
    ++GameGlobal::gameFrameCount;
    if (effectManager_) effectManager_->gameUpdate(deltaTime);
    // Frames and end time advance together, which keeps averageFps current at whatever moment it
    // is asked.
    if (playClockStarted_) {
        ++playFrames_;
        playEnd_ = nowMs();
    }
}

// Turns the start time into the elapsed time: started at 5000 and called at 65000, the field
// becomes 60000. The flag blocks a second call, which would subtract a duration from the clock.
void GameWorldLevel::setRoundTime() {
    if (roundTimeSet_) return;
    roundTime_ = nowMs() - roundTime_;
    roundTimeSet_ = true;
}

// 120 frames over 2000 ms give 60. Before the first launch, or with no time passed, it returns 0
// rather than dividing by zero.
double GameWorldLevel::averageFps() const {
    if (playEnd_ <= playStart_) return 0;
    return static_cast<double>(playFrames_) / (static_cast<double>(playEnd_ - playStart_) / 1000.0);
}

// Compares the stored bus with the current one before using it. If the scene has gone or changed,
// the old pointer is only forgotten and not called. Safe to call repeatedly, as the target is null
// afterwards.
void GameWorldLevel::removePlayClockListeners() {
    if (clockListenTarget_ && clockListenTarget_ == GameGlobal::levelBus()) {
        clockListenTarget_->removeEventListener(launchedToken_);
        clockListenTarget_->removeEventListener(fireRequestToken_);
    }
    clockListenTarget_ = nullptr;
    launchedToken_ = {};
    fireRequestToken_ = {};
}

void GameWorldLevel::levelEndedStats(int lostReason) {
    LevelServices& services = LevelServices::get();
    if (!levelDef_) return;
    const std::string& name = levelName_;
    unsigned score = scoreManager_ ? static_cast<unsigned>(scoreManager_->levelScore()) : 0;
    unsigned oldRank = levelDef_->getRankFromScore(services.selectedLevelBestScore());
    unsigned newRank = levelDef_->getRankFromScore(score);
    unsigned increase = newRank > oldRank ? newRank - oldRank : 0;
    // A win also needs a rank of at least 1; a level won with rank 0 is logged as lost for a low
    // score.
    bool won = levelWon_ && newRank > 0;
    unsigned next = levelDef_->getScoreFromRank(newRank + 1);
    // The values are unsigned, so the comparison prevents wrapping: with a next threshold of 1000
    // and a score of 900 it gives 100, and at or past the threshold 0.
    unsigned points = next > score ? next - score : 0;
    // If setRoundTime has not run, the field still holds the start time and the duration is worked
    // out here without storing it.
    int64_t roundTime = roundTimeSet_ ? roundTime_ : nowMs() - roundTime_;

    services.stats("logLevelScore", {name, score, newRank});
    services.stats("logLevelRank", {name, newRank, score});
    services.stats("logBubblesLeft", {name, bubblesLeft_, score});
    services.stats("logLevelHoles", {name, ballRack_ ? ballRack_->numHoles() : 0, score});
    services.stats("logRankIncrease", {name, increase, oldRank, newRank});
    services.stats("logPointsToRank", {name, points, newRank + 1});
    services.stats("logRoundTime", {name, roundTime, score});
    if (fireCounter_ > 0) services.stats("logFireCount", {name, fireCounter_});
    services.stats("logPowerUpsUsed", {name, powerUpUsed_});
    services.stats("logBubbleSwap", {swapCounter_});
    if (oldRank > 0) services.stats("logReplay", {name});
    services.stats("logFps", {name, averageFps()});
    services.stats("onDialogViewed", {"outro", name});

    if (won) {
        services.stats("logGameWon", {newRank, score});
    } else {
        std::string cause = GAME_LOSS_OUT_OF_BUBBLES;
        // Tested before lostReason, so a won level with too low a rank gets the low score cause
        // whatever reason was passed. A reason not handled here keeps the default cause.
        if (levelWon_ && newRank < 1)
            cause = GAME_LOSS_LOW_SCORE;
        else if (lostReason == GameGlobal::GAME_LOST_REASON_SET_UP_PORCHER)
            cause = GAME_LOSS_POACHER_HIT;
        else if (lostReason == GameGlobal::GAME_LOST_REASON_LOW_RANK)
            cause = GAME_LOSS_LOW_SCORE;
        services.stats("logGameLost", {cause, bubblesLeft_, score});
    }
    removePlayClockListeners();
    services.statsEnabled(true);
}

// Runs when the queue has nothing active or waiting. Listeners of the finish event run before the
// statistics, so values they set on this level still reach the log.
void GameWorldLevel::onTaskQueueComplete() {
    dispatchOnScene(GameEvent::GAME_WORLD_FINISHED);
    levelEndedStats();
    log()->debug("GAME OVER");
}

std::shared_ptr<Cloud> GameWorldLevel::createCloud() { return std::make_shared<Cloud>(); }

void GameWorldLevel::updateBasketHoneyOverlay() {
    if (GameGlobal::gameScene) GameGlobal::gameScene->updateBasketHoneyOverlay();
}

// This and the next power-ups only announce themselves by event, and do nothing until a rack
// exists.
void GameWorldLevel::useExtraFireShot(bool) {
    if (ballRack_) dispatchOnScene(GameEvent::EXTRA_FIRE_SHOT);
}
void GameWorldLevel::useScrollPeak(bool) {
    if (ballRack_) dispatchOnScene(GameEvent::SCROLL_PEAK);
}
void GameWorldLevel::usePrecisionGuide(bool) {
    if (ballRack_) dispatchOnScene(GameEvent::PRECISION_GUIDE);
}
void GameWorldLevel::useVinesDrop(bool impulseBuy) {
    if (ballRack_)
        dispatchOnScene(GameEvent::BIRD_ATTACK_RACKED_BALL,
                        {{"ballType", "vineroot_ball"}, {"impulseBuy", impulseBuy}});
}
void GameWorldLevel::useSpawnerDrop(bool impulseBuy) {
    if (pinRack_)
        dispatchOnScene(GameEvent::BIRD_ATTACK_RACKED_BALL, {{"ballType", "spawner_ball"}, {"impulseBuy", impulseBuy}});
}
void GameWorldLevel::usePoacherDrop() {
    if (ballRack_) dispatchOnScene(GameEvent::DISABLE_POACHER_TRAPS);
}
void GameWorldLevel::useBeeBlock() {
    // Set before the overlay is refreshed, so the refresh can already read the new counter.
    GameGlobal::beesTargetHoneyCounter = 3;
    updateBasketHoneyOverlay();
}
void GameWorldLevel::useUndoShot() {
    // The sound plays only when a move was really undone, not when there is no manager or undoMove
    // returns false.
    if (GameGlobal::gameRackUndoManager && GameGlobal::gameRackUndoManager->undoMove())
        LevelServices::get().playSound("sfx_undo");
}
void GameWorldLevel::cheatWin() {
    // Works through the rack's hole count and leaves levelWon_ alone.
    if (GameGlobal::ballRack) GameGlobal::ballRack->setNumHoles(8);
}

// Runs once: the flag is set first, so a later call, including the destructor's, or one arriving
// during teardown returns at once.
void GameWorldLevel::dispose() {
    if (disposed_) return;
    disposed_ = true;
    if (cheatsRegistered_)
        for (const auto& code : CHEAT_CODES) pellix::Debug::unregistCheatCode(code);
    cheatsRegistered_ = false;
    if (taskQueue_) {
        // Sends no "complete" event, so a level torn down midway does not log an ending.
        taskQueue_->removeAllTasks();
        taskQueue_->removeEventListener(queueCompleteToken_);
        taskQueue_.reset();
    }
    LevelServices::get().removeAllGameTweens();
    LevelStage* scene = GameGlobal::gameScene;
    if (ballRack_) {
        GameObject* group = ballRack_->rackGroup();
        // Removed only if it hangs on this scene's own layer; a group placed elsewhere is left
        // where it is.
        if (scene && group && group->parent() == scene->layer(StageLayer::Scene))
            scene->layer(StageLayer::Scene)->removeChild(group);
        ballRack_->clearRack();
    }
    if (scene) scene->clearBallArr();
    // Score and effect managers go before the level definition and the rack, whose plain pointers
    // they were given.
    if (scoreManager_) {
        scoreManager_->cleanup();
        scoreManager_.reset();
    }
    if (effectManager_) {
        effectManager_->unregisterGameEvents();
        // Cleared only if the registry still names this manager, so one registered by another
        // level stays.
        if (GameGlobal::effectManager == effectManager_.get()) GameGlobal::effectManager = nullptr;
        effectManager_.reset();
    }
    removePlayClockListeners();
    log()->debug("Level Define dispose once");
    hopperDef_ = nullptr;
    hopperHold_.reset();
    if (levelDef_) {
        levelDef_->dispose();
        levelDef_.reset();
    }
    // Nothing may keep pointing at a rack that goes with the world.
    if (GameGlobal::ballRack == ballRack_.get()) GameGlobal::ballRack = nullptr;
    ballRack_.reset();
    pinRack_ = nullptr;
    initialized_ = false;
}

} // namespace pondaro
