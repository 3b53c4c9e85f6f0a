/*
 * Times each frame's work and turns the average into a performance level that sets game flags and
 * the sound limit. A frame is bracketed by frameStart and frameEnd; frameEnd feeds the average,
 * picks the level and hands a changed one to applyLevel. The frame rate set through setStageFPS
 * decides both the averaging window and the thresholds. Delta time, time scale and the current
 * level are shared through GlobalValue.
 */
#include "manager/GamePerformanceManager.h"

#include <memory>

#include "engine/GlobalEngine.h"
#include "manager/GlobalValue.h"
#include "pellix/debug/Debug.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"

namespace pondaro {

namespace {
std::unique_ptr<GamePerformanceManager>& slot() {
    static std::unique_ptr<GamePerformanceManager> instance;
    return instance;
}
int64_t clockMs() { return platform::MainLoop::instance().nowMs(); }
} // namespace

GamePerformanceManager& GamePerformanceManager::instance() {
    if (!slot()) slot() = std::make_unique<GamePerformanceManager>();
    return *slot();
}

void GamePerformanceManager::resetForTests() {
    slot().reset();
    // The sink is static and would outlive the instance, so it is cleared separately.
    gameFlagsSink = nullptr;
}

void GamePerformanceManager::setFrameRateMethod(const std::string& method) {
    method_ = method;
    bool custom;
    int fps;
    if (method == FRAME_RATE_FIXED_60)
        custom = true, fps = FPS_60;
    else if (method == FRAME_RATE_FIXED_30)
        custom = true, fps = FPS_30;
    else if (method == FRAME_RATE_VARIABLE_60)
        custom = false, fps = FPS_60;
    else if (method == FRAME_RATE_VARIABLE_30)
        custom = false, fps = FPS_30;
    else
        return;
    GlobalEngine::setUseCustomDelta(custom);
    GlobalEngine::setObjectsUseCustomDelta(custom);
    setStageFPS(fps);
}

void GamePerformanceManager::setStageFPS(int fps) {
    stageFPS_ = fps;
    if (fps > 0) setDeltaTimeSeconds(1.0 / fps);
    // A quarter second of frames, truncated: 60 fps gives 15 and 30 fps gives 7.
    frameTimes_.reset(int(0.25 * fps));
}

void GamePerformanceManager::setDeltaTimeSeconds(double seconds) {
    GlobalValue::deltaTime = seconds * GlobalValue::timeScale;
}

void GamePerformanceManager::resetDeltaTime() {
    if (stageFPS_ > 0) setDeltaTimeSeconds(1.0 / stageFPS_);
}

void GamePerformanceManager::frameStart() {
    // Uses the previous frame's two stamps, so it must run before frameStart_ is overwritten.
    setDeltaTimeSeconds(GlobalEngine::useCustomDelta() ? 0 : double(frameEnd_ - frameStart_) / 1000.0);
    frameStart_ = clockMs();
}

void GamePerformanceManager::frameEnd() {
    frameEnd_ = clockMs();
    if (!GlobalValue::defConEnabled) return;
    double frameTime = double(frameEnd_ - frameStart_);
    updateAverageGameplayFrameTime(frameTime);
    average_ = frameTimes_.update(frameTime);
    int level = 0;
    // Tested from the slowest limit down, in milliseconds: at 30 fps an average of 45 lies above
    // 40 but not 50, giving level 1; at any other rate 25 lies above 22.2 but not 28.6, giving
    // level 2.
    if (stageFPS_ == FPS_30) {
        if (average_ > 1000.0 / 15)
            level = 3;
        else if (average_ > 1000.0 / 20)
            level = 2;
        else if (average_ > 1000.0 / 25)
            level = 1;
    } else {
        if (average_ > 1000.0 / 35)
            level = 3;
        else if (average_ > 1000.0 / 45)
            level = 2;
        else if (average_ > 1000.0 / 50)
            level = 1;
    }
    if (level == GlobalValue::currentPerfLevel) return;
    pellix::Debug::trace("set defcon level to: " + std::to_string(level));
    int64_t now = clockMs();
    // The elapsed time belongs to the level being left, so it is booked before applyLevel changes
    // currentPerfLevel.
    stats_["defcon" + std::to_string(GlobalValue::currentPerfLevel)] += double(now - lastStatTime_);
    lastStatTime_ = now;
    applyLevel(level);
}

uint32_t GamePerformanceManager::flagsFor(int level) {
    switch (level) {
    case 0: return 575;
    case 1: return 573;
    // Levels 2 and 3 share one flag word; they differ only in the sound limit, 10 against 5.
    default: return 793;
    }
}

int GamePerformanceManager::soundLimitFor(int level) {
    switch (level) {
    case 0: return 25;
    case 1: return 15;
    case 2: return 10;
    default: return 5;
    }
}

void GamePerformanceManager::applyLevel(int level) {
    if (gameFlagsSink) gameFlagsSink(flagsFor(level));
    GlobalValue::soundsActiveLimit = soundLimitFor(level);
    GlobalValue::currentPerfLevel = level;
}

bool GamePerformanceManager::defConState() const { return GlobalValue::defConEnabled; }
void GamePerformanceManager::setDefConState(bool on) { GlobalValue::defConEnabled = on; }
void GamePerformanceManager::toggleDefCon() { GlobalValue::defConEnabled = !GlobalValue::defConEnabled; }

void GamePerformanceManager::setAverageGameplayEnabled(bool on) {
    gameplayEnabled_ = on;
    if (on) {
        // The old mean stays readable until the first frame of the new run replaces it.
        gameplayCount_ = 0;
        gameplayTotal_ = 0;
    }
}

void GamePerformanceManager::updateAverageGameplayFrameTime(double frameTime) {
    if (!gameplayEnabled_) return;
    ++gameplayCount_;
    gameplayTotal_ += frameTime;
    gameplayMean_ = gameplayTotal_ / gameplayCount_;
}

namespace {
[[maybe_unused]] const bool s_resetRegistered = platform::ResetList::add(
    platform::Layer::pondaro, "GamePerformanceManager", [] { GamePerformanceManager::resetForTests(); });
} // namespace

} // namespace pondaro
