/*
 * Keeps the player's energy on the player record: time refills it, plays take it, and wins,
 * purchases and friends add to it. Changes first run executeRefillTimer, then write through
 * setEnergy, which clamps the value, announces the update and, outside MODE_SN, calls checkTimer.
 * That restarts the refill clock, so the refill step has to come first or the elapsed time would
 * be lost. The refill start time is held by the player manager, not here.
 */
#include "manager/EnergyManager.h"

#include <algorithm>

#include "engine/model/ModelManager.h"
#include "engine/models/FriendInfo.h"
#include "engine/models/MobileUserData.h"
#include "logging/Logger.h"
#include "manager/ErrorManager.h"
#include "manager/ExperimentManager.h"
#include "manager/GlobalValue.h"
#include "manager/LocalNotificationManager.h"
#include "manager/PlayerProManager.h"
#include "manager/SNManager.h"
#include "objects/PlayerInfo.h"
#include "platform/AppEvents.h"

namespace pondaro {

namespace {
void logError(const std::string& message) {
    if (GlobalValue::errorManager)
        GlobalValue::errorManager->logError(message);
    else
        qdk::Logger::getLogger<EnergyManager>()->error(message);
}
PlayerInfo* record() {
    auto& ppm = GlobalValue::playerProManager;
    return ppm && ppm->playerInfo() ? ppm->playerInfo().get() : nullptr;
}
} // namespace

int64_t EnergyManager::nowSeconds() {
    int64_t ms = platform::MainLoop::instance().clock().wallMs();
    // Rounds down for times before the epoch too, where plain division would round toward zero: -1
    // ms gives -1 s and -1001 ms gives -2 s.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

EnergyManager::EnergyManager() {
    auto& app = platform::AppEvents::instance();
    tokens_.push_back(
        app.addEventListener(platform::AppEvents::DEACTIVATE, [this](platform::Event&) { onDeactivate(); }));
    tokens_.push_back(
        app.addEventListener(platform::AppEvents::ACTIVATE, [this](platform::Event&) { executeRefillTimer(); }));
    setEngergyValuesBasedOnExperiments();
}

EnergyManager::~EnergyManager() {
    dispose();
    stopTimer();
}

void EnergyManager::dispose() {
    for (auto& t : tokens_) platform::AppEvents::instance().removeEventListener(t);
    tokens_.clear();
}

void EnergyManager::setEngergyValuesBasedOnExperiments() {
    auto& experiments = GlobalValue::experimentManager;
    // Without an experiment manager the rule is 3 energy and 600 s. With one, a player in neither
    // experiment gets variant 0, which falls to the defaults: 3 energy and 900 s.
    int cost = experiments ? experiments->getVariant(EXPERIMENT_ENERGY_PER_PLAY) : 3;
    switch (cost) {
    case 1: _energyRefillAmount = 1; break;
    case 2: _energyRefillAmount = 2; break;
    case 4: _energyRefillAmount = 0; break;
    default: _energyRefillAmount = 3; break;
    }
    int timer = experiments ? experiments->getVariant(EXPERIMENT_ENERGY_TIMER) : 2;
    switch (timer) {
    case 1: _energyRefillPeriod = 300; break;
    case 2: _energyRefillPeriod = 600; break;
    case 4: _energyRefillPeriod = 1; break;
    default: _energyRefillPeriod = 900; break;
    }
}

int EnergyManager::myEnergy() const {
    auto* r = record();
    return r ? r->myEnergy() : 0;
}

int64_t EnergyManager::timeUntilRefill() const {
    auto& ppm = GlobalValue::playerProManager;
    int64_t start = ppm ? ppm->refillEnergyStartTime() : 0;
    // With a 600 s period, a start 200 s ago gives 400 and one 700 s ago gives -100; a start in
    // the future gives more than a full period.
    return _energyRefillPeriod - (nowSeconds() - start);
}

void EnergyManager::executeRefillTimer() {
    auto* r = record();
    if (!r) return;
    auto& ppm = GlobalValue::playerProManager;
    int64_t now = nowSeconds();
    int64_t start = ppm->refillEnergyStartTime();
    if (start > now)
        logError("Last energy check time is in the future: " + std::to_string(now) + " vs " + std::to_string(start));
    // Only whole periods count: with a 600 s period and an amount of 3, 1300 s since the start
    // make 2 periods and 6 energy. Division rounds toward zero, so a start less than one period
    // ahead yields 0, not a negative refill.
    int64_t periods = _energyRefillPeriod > 0 ? (now - start) / _energyRefillPeriod : 0;
    int64_t refill = std::min<int64_t>(periods * _energyRefillAmount, GlobalValue::MAX_ENERGY);
    if (refill < 0) {
        // The clock was set back: nothing is due, and the start stays where it is, so setting
        // the clock right again refills only what real time earned.
        logError("Refill amount is negative: " + std::to_string(refill));
        refill = 0;
    }
    int64_t energy = std::min<int64_t>(r->myEnergy() + refill, GlobalValue::MAX_ENERGY);
    // The refill follows the clock on every copy alike: not a change another copy takes over.
    auto quiet = r->ledger().quiet();
    // A step that earns nothing must not write: setEnergy would restart the refill clock through
    // checkTimer, and steps run more often than the period would keep pushing the next refill
    // away.
    if (energy != r->myEnergy()) setEnergy(static_cast<int>(energy));
}

void EnergyManager::resumeTimer() {
    auto* r = record();
    if (!r || r->myEnergy() >= GlobalValue::MAX_ENERGY) return;
    if (!timerExists_) {
        timerExists_ = true;
        timerDelayMs_ = std::max<int64_t>(_energyRefillPeriod, 1) * 1000;
    }
    startTimer();
}

void EnergyManager::setEnergy(int value) {
    auto* r = record();
    if (!r) return;
    if (value < 0) logError("Attempt to set negative energy: " + std::to_string(value));
    r->setMyEnergy(std::clamp(value, 0, GlobalValue::MAX_ENERGY));
    GlobalValue::playerProManager->dispatchUpdate();
    if (!(GlobalValue::snManager && GlobalValue::snManager->curMode == SNManager::MODE_SN)) checkTimer();
}

void EnergyManager::startTimer() {
    if (timerId_ != 0) return;
    auto loop = platform::MainLoop::instancePtr();
    timerLoop_ = loop;
    // The callback may outlive this object in the loop, so it tests the liveness watch before
    // touching this.
    timerId_ = loop->setInterval(timerDelayMs_, [this, alive = alive_.watch()] {
        if (alive) executeRefillTimer();
    });
}

void EnergyManager::stopTimer() {
    if (timerId_ == 0) return;
    if (auto loop = timerLoop_.lock()) loop->clearTimer(timerId_);
    timerId_ = 0;
}

void EnergyManager::checkTimer() {
    auto* r = record();
    int energy = r ? r->myEnergy() : 0;
    // At 0 the timer is dropped and built again below, which is also where a changed refill period
    // reaches timerDelayMs_; an existing timer otherwise keeps its old delay.
    if (energy == 0 && timerExists_) {
        stopTimer();
        timerExists_ = false;
    }
    if (!timerExists_) {
        timerExists_ = true;
        timerDelayMs_ = std::max<int64_t>(_energyRefillPeriod, 1) * 1000;
    }
    if (energy < GlobalValue::MAX_ENERGY) {
        startTimer();
        // A start in the future (the clock was set back) stays put: moving it back to this now
        // would pay the hour again once the clock is set right.
        auto& ppm = GlobalValue::playerProManager;
        const int64_t now = nowSeconds();
        if (ppm && ppm->refillEnergyStartTime() <= now) ppm->setRefillEnergyStartTime(now);
    } else {
        // At the top nothing is earned, so the start time stays as it is; the next drop below the
        // top moves it to that moment, and time spent full pays nothing.
        stopTimer();
    }
}

bool EnergyManager::spendEnergy(int amount) {
    executeRefillTimer();
    if (amount < 0 || amount > myEnergy()) return false;
    setEnergy(myEnergy() - amount);
    return true;
}

void EnergyManager::energyPurchased(int amount) {
    executeRefillTimer();
    setEnergy(std::min(myEnergy() + std::max(amount, 0), GlobalValue::MAX_ENERGY));
}

void EnergyManager::levelWon() {
    executeRefillTimer();
    setEnergy(std::min(myEnergy() + _energyRefillAmount, GlobalValue::MAX_ENERGY));
}

bool EnergyManager::startLevel(bool checkIntro) {
    executeRefillTimer();
    const int before = myEnergy();
    int cost = _energyRefillAmount;
    // A player with some energy but less than the cost is raised to it and may play; one with 0 is
    // refused unless the cost is 0.
    if (myEnergy() >= 1 && myEnergy() < cost) setEnergy(cost);
    if (myEnergy() - cost < 0) return false;
    if (!checkIntro) {
        setEnergy(myEnergy() - cost);
        // Holds what the player really lost, not the cost: with a cost of 3 and 2 energy, the
        // top-up gives 3, the charge leaves 0, and a refund returns 2.
        levelCharge_ = std::max(before - myEnergy(), 0);
        ModelManager::instance().saveBlobsNow();
    }
    return true;
}

bool EnergyManager::refundLevelStart() {
    const int charge = levelCharge_;
    // Cleared before paying, so a second call finds 0 and returns false.
    levelCharge_ = 0;
    if (charge <= 0 || !record()) return false;
    executeRefillTimer();
    setEnergy(std::min(myEnergy() + charge, GlobalValue::MAX_ENERGY));
    return true;
}

void EnergyManager::receiveFriendEnergy(const std::string& deltaId) {
    executeRefillTimer();
    auto* r = record();
    if (!r) return;
    // Opened after the refill step, so that only the gift's own write falls inside the operation.
    auto op = r->ledger().begin();
    if (!deltaId.empty()) op.gift(deltaId);
    setEnergy(std::min<int64_t>(int64_t(myEnergy()) + GlobalValue::energyPerSend, GlobalValue::MAX_ENERGY));
}

std::vector<std::string> EnergyManager::getEligibleEnergyAskFriends(int64_t age) const {
    std::vector<std::string> out;
    auto& ppm = GlobalValue::playerProManager;
    if (!ppm) return out;
    int64_t now = nowSeconds();
    const auto& friends = ppm->inGameFriends();
    for (auto it = friends.begin(); it != friends.end(); ++it) {
        // A friend without a record counts as never asked. With an age of 3600, one asked 3600 s
        // ago is listed and one asked 3599 s ago is not.
        auto info = ppm->getFriendInfo(it.key());
        if (!info || now - info->lastEnergyAsk() >= age) out.push_back(it.key());
    }
    return out;
}

void EnergyManager::setEnergyAskFriends(const std::vector<std::string>& friends) {
    auto& ppm = GlobalValue::playerProManager;
    if (!ppm) return;
    int64_t now = nowSeconds();
    for (const auto& qid : friends)
        if (auto info = ppm->getFriendInfo(qid, true)) info->setLastEnergyAsk(now);
}

void EnergyManager::stop() { stopTimer(); }

void EnergyManager::onDeactivate() {
    auto* r = record();
    if (!r || r->myEnergy() == GlobalValue::MAX_ENERGY) return;
    // With a play cost of 0 energy never refills by time; there is nothing to announce.
    if (_energyRefillAmount <= 0) return;
    // Seconds to full, taken in proportion: with a maximum of 15, 9 energy, 600 s and 3 per
    // period, 6 * 600 / 3 = 1200 s.
    double delay = double(GlobalValue::MAX_ENERGY - r->myEnergy()) * double(_energyRefillPeriod) / _energyRefillAmount;
    if (GlobalValue::localNotificationManager)
        GlobalValue::localNotificationManager->scheduleLocalNotificationMsg(
            LocalNotificationManager::CONTENT_REFILLENERGYTOFULL, delay);
}

} // namespace pondaro
