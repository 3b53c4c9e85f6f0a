#pragma once
#include <string>

namespace pondaro {

// This device's id: made once from random bits and kept in the storage folder, so that the
// changes a device makes to the profile are told apart from another device's (ProfileLedger).
// Two storage folders are two devices; a restart on the same folder is the same device.
class DeviceIdentity {
public:
    static inline const std::string FILE = "device-id";

    // Read from the folder, or made and written there; when it cannot be written the id holds
    // for this run only (logged).
    static const std::string& id();
    static void resetForTests();
};

} // namespace pondaro
