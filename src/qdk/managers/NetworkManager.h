#pragma once
#include <string>

#include "platform/EventDispatcher.h"

namespace qdk {

// Whether the game may use the network right now. A change sends "network_enabled" or
// "network_disabled" from the instance, after the flag took its new value; no change, no event.
class NetworkManager : public platform::EventDispatcher {
public:
    static inline const std::string NETWORK_ENABLED = "network_enabled";
    static inline const std::string NETWORK_DISABLED = "network_disabled";

    static NetworkManager& instance();
    static bool networkEnabled();
    static void setNetworkEnabled(bool enabled);
    // The flag back on and every listener gone; the instance stays the same object.
    static void resetForTests();

private:
    bool enabled_ = true;
};

} // namespace qdk
