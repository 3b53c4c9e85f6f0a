#include "game/managers/EffectManager.h"

namespace pondaro {

// Least body: the queue runs with the level-flow work.
EffectManager::EffectManager() = default;
EffectManager::~EffectManager() = default;

void EffectManager::queueBallEffect(Ball* ball, int effectType, double triggerTime, double xPos, double yPos,
                                    int rackX, int rackY, bool dontResetOnFire) {
    _ballEffects.push_back({ball, effectType, triggerTime, xPos, yPos, rackX, rackY, dontResetOnFire});
}

void EffectManager::gameUpdate(double) { ++_updateCount; }

void EffectManager::unregisterGameEvents() { tokens_.clear(); }

} // namespace pondaro
