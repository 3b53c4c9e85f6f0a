#include "manager/AdManager.h"

namespace pondaro {

AdManager::AdManager() = default;
AdManager::~AdManager() = default;


void AdManager::showInterstitialAd() { ++interstitials_; }

void AdManager::pause() { paused_ = true; }

void AdManager::resume() { paused_ = false; }

} // namespace pondaro
