#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/classes/RingBuffer.h"

namespace pondaro {

// The frame-time controller: measures each frame's work, averages a quarter second of frames
// and sets a performance level 0 to 3 that switches the game flags and the sound limit. It is
// present as a service; nothing in the game creates or drives it.
class GamePerformanceManager {
public:
    static constexpr const char* FRAME_RATE_FIXED_60 = "fixed60";
    static constexpr const char* FRAME_RATE_FIXED_30 = "fixed30";
    static constexpr const char* FRAME_RATE_VARIABLE_60 = "variable60";
    static constexpr const char* FRAME_RATE_VARIABLE_30 = "variable30";
    static constexpr int FPS_30 = 30;
    static constexpr int FPS_60 = 60;
    static constexpr int FPS_DEFAULT = 60;

    static GamePerformanceManager& instance();
    static void resetForTests();

    void initialize() { setFrameRateMethod(FRAME_RATE_FIXED_60); }
    void setFrameRateMethod(const std::string& method);
    const std::string& frameRateMethod() const { return method_; }
    void setStageFPS(int fps);
    int stageFPS() const { return stageFPS_; }
    void frameStart();
    void frameEnd();
    bool defConState() const;
    void setDefConState(bool on);
    void toggleDefCon();
    double averageFrameTime() const { return average_; }
    void setAverageGameplayEnabled(bool on);
    bool averageGameplayEnabled() const { return gameplayEnabled_; }
    void updateAverageGameplayFrameTime(double frameTime);
    double averageGameplayFrameTime() const { return gameplayMean_; }
    void setDeltaTimeSeconds(double seconds);
    void resetDeltaTime();
    // Milliseconds spent per level ("defcon0"...); nothing reads these totals.
    const std::map<std::string, double>& statistics() const { return stats_; }

    // Where the flag word goes: the composition root points it at the level's flags; empty, the
    // word goes nowhere.
    static inline std::function<void(uint32_t flags)> gameFlagsSink;
    // The levels' flag words and sound limits.
    static uint32_t flagsFor(int level);
    static int soundLimitFor(int level);

private:
    void applyLevel(int level);

    int stageFPS_ = 0;
    std::string method_;
    RingBuffer frameTimes_;
    int64_t frameStart_ = 0;
    int64_t frameEnd_ = 0;
    double average_ = 0;
    bool gameplayEnabled_ = false;
    int gameplayCount_ = 0;
    double gameplayTotal_ = 0;
    double gameplayMean_ = 0;
    std::map<std::string, double> stats_;
    int64_t lastStatTime_ = 0;
};

} // namespace pondaro
