#pragma once
#include "manager/ISyncManager.h"

namespace pondaro {

// The online synchroniser confirmOnline installs; the copy itself comes with the persistence layer.
class OnlineSyncManager : public ISyncManager {
public:
    void save(const std::shared_ptr<MobileUserData>& blob) override;
    void dispose() override;
    int saves() const { return saves_; }
    bool disposed() const { return disposed_; }

private:
    int saves_ = 0;
    bool disposed_ = false;
};

} // namespace pondaro
