#pragma once
#include "manager/SyncManager.h"
#include "platform/EventDispatcher.h"

namespace pondaro {

// The synchroniser of online play: copies the profile into the current player's blob at every
// "updateproperty" of the profile, and loads that blob from the model manager.
class OnlineSyncManager : public SyncManager {
public:
    OnlineSyncManager();
    ~OnlineSyncManager() override;

    std::shared_ptr<MobileUserData> load() override;
    void dispose() override;
    void initializeSyncHandle() override {}
    void finalizeSyncHandle() override {}

    // The copy the change handler makes.
    void onPlayerInfoChange();
    bool disposed() const { return disposed_; }

private:
    void listen();
    platform::ListenerToken listener_;
    bool listening_ = false;
    bool disposed_ = false;
};

} // namespace pondaro
