#pragma once
#include <memory>

namespace pondaro {

class MobileUserData;

// What the scene flow needs of the profile-to-blob synchroniser: a save of the player's blob.
class ISyncManager {
public:
    virtual ~ISyncManager() = default;
    // Copies the player profile into the blob (nothing when there is no blob).
    virtual void save(const std::shared_ptr<MobileUserData>& blob) = 0;
    virtual void dispose() {}
};

} // namespace pondaro
