/*
 * Carries a profile's changes over to the energy manager's timer and, in anonymous mode, to the
 * settings. Each hook tests the global manager for null before using it, so a change made while
 * that manager is absent has no effect outside the profile.
 */
#include "manager/player/PlayerInfoEffects.h"

#include "manager/ConfigManager.h"
#include "manager/EnergyManager.h"
#include "manager/GlobalValue.h"
#include "manager/SNManager.h"

namespace pondaro {

namespace {
bool anonymous() { return GlobalValue::snManager && GlobalValue::snManager->curMode == SNManager::MODE_ANONYMOUS; }

// Outside anonymous mode nothing is written, so the settings keep the last anonymous value.
void keepAnonymousCopy(const char* key, int32_t v) {
    if (anonymous() && GlobalValue::configManager)
        GlobalValue::configManager->setInt(ConfigManager::REGISTER_FILE, key, v);
}
} // namespace

void PlayerInfoEffects::initialized() {
    if (GlobalValue::energyManager) {
        GlobalValue::energyManager->executeRefillTimer();
        GlobalValue::energyManager->resumeTimer();
    }
}

void PlayerInfoEffects::energyChanged() {
    if (GlobalValue::energyManager) GlobalValue::energyManager->checkTimer();
}

void PlayerInfoEffects::cashSet(int32_t v) { keepAnonymousCopy("anonymousCash", v); }

void PlayerInfoEffects::coinsSet(int32_t v) { keepAnonymousCopy("anonymousCoins", v); }

} // namespace pondaro
