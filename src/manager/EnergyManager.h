#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/EventDispatcher.h"
#include "platform/MainLoop.h"

namespace pondaro {

// The rules of energy: a play costs the refill amount, a won level gives it back, energy comes
// back one refill amount per period, friends send some and cash buys some. The value lives on
// the player record; every write here is kept within 0..15. Made by GlobalValue::init after
// SlotMachineManager.
class EnergyManager {
public:
    static inline const std::string EXPERIMENT_ENERGY_PER_PLAY = "pondaro_mobile_energy_per_play_android";
    static inline const std::string EXPERIMENT_ENERGY_TIMER = "pondaro_mobile_energy_timer_value_android";

    // Hooks deactivation (energy-full reminder) and activation (refill step), then applies the
    // experiment rule.
    EnergyManager();
    virtual ~EnergyManager();
    EnergyManager(const EnergyManager&) = delete;
    EnergyManager& operator=(const EnergyManager&) = delete;

    // Cost per play and refill period from the experiments (3 and 600 s before any table).
    void setEngergyValuesBasedOnExperiments();
    int myEnergy() const;
    int energyRefillAmount() const { return _energyRefillAmount; }
    int64_t energyRefillPeriod() const { return _energyRefillPeriod; }
    // period - (now - refill start); callers clamp it.
    int64_t timeUntilRefill() const;
    // The refill step now: credits the whole periods since the refill start. Every change of
    // energy runs it first, so a change never throws away what was already earned.
    void executeRefillTimer();
    // Re-arms the refill timer and restarts the refill clock; after every change of energy. A
    // start in the future (a clock set back) is left where it is.
    void checkTimer();
    // Runs the refill timer while energy is below the top, without restarting the refill clock
    // (a profile that finished loading below the top).
    void resumeTimer();
    bool spendEnergy(int amount);
    void energyPurchased(int amount);
    void levelWon();
    // Whether a level may start; charges the cost (and saves) unless checkIntro. The charge is
    // held as the level's until the level starts or is refused.
    bool startLevel(bool checkIntro = false);
    // The level being entered was set up: its charge is spent for good.
    void levelStarted() { levelCharge_ = 0; }
    // The level being entered could not be set up: its charge comes back. True when there was one.
    bool refundLevelStart();
    // A friend's energy; the delta's id makes it paid once when another device's copy wins.
    void receiveFriendEnergy(const std::string& deltaId = {});
    // In-game friends never asked, or asked at least age seconds ago, in the friends' order.
    std::vector<std::string> getEligibleEnergyAskFriends(int64_t age) const;
    void setEnergyAskFriends(const std::vector<std::string>& friends);
    void stop();
    void dispose();
    void onDeactivate();

    bool timerExists() const { return timerExists_; }
    bool timerRunning() const { return timerId_ != 0; }
    int64_t timerDelayMs() const { return timerDelayMs_; }

    // Epoch seconds of the game's wall clock.
    static int64_t nowSeconds();

private:
    void setEnergy(int value);
    void startTimer();
    void stopTimer();

    int _energyRefillAmount = 3;
    int levelCharge_ = 0;
    int64_t _energyRefillPeriod = 600;
    bool timerExists_ = false;
    int64_t timerDelayMs_ = 0;
    platform::TimerId timerId_ = 0;
    // The loop the timer runs on: a replaced loop (tests) does not hold it.
    std::weak_ptr<platform::MainLoop> timerLoop_;
    std::vector<platform::ListenerToken> tokens_;
    platform::LivenessToken alive_;
};

} // namespace pondaro
