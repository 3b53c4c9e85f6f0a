#pragma once
#include <memory>

namespace pondaro {

class MobileUserData;

// The profile-to-blob synchroniser as the registry holds it (GlobalValue::syncManager).
class ISyncManager {
public:
    virtual ~ISyncManager() = default;
    // Copies the player profile into the blob (nothing when there is no blob or no profile yet).
    virtual void save(const std::shared_ptr<MobileUserData>& blob, bool forSync = false) = 0;
    // The current player's user blob, or null.
    virtual std::shared_ptr<MobileUserData> load() = 0;
    virtual void dispose() = 0;
};

} // namespace pondaro
