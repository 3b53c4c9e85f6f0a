/*
 * Keeps the single network flag and tells listeners when it changes. The static functions all work
 * on the one instance, which is created on first use.
 */
#include "qdk/managers/NetworkManager.h"

#include "platform/ResetList.h"

namespace qdk {

// Never destroyed, so listeners that leave at process exit still find it.
NetworkManager& NetworkManager::instance() {
    static auto* manager = new NetworkManager();
    return *manager;
}

bool NetworkManager::networkEnabled() { return instance().enabled_; }

void NetworkManager::setNetworkEnabled(bool enabled) {
    auto& self = instance();
    if (self.enabled_ == enabled) return;
    self.enabled_ = enabled;
    self.dispatchEventWith(enabled ? NETWORK_ENABLED : NETWORK_DISABLED);
}

void NetworkManager::resetForTests() {
    auto& self = instance();
    // Listeners go first and the flag is written directly, so a reset sends no event.
    self.removeEventListeners();
    self.enabled_ = true;
}

namespace {
// The variable exists for its initialiser, which registers the reset at program start.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::qdk, "NetworkManager", [] { NetworkManager::resetForTests(); });
} // namespace

} // namespace qdk
