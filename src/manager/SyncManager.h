#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "manager/ISyncManager.h"
#include "platform/EventDispatcher.h"

namespace pondaro {

class LevelInfo;

// Copies the player profile into the user blob through the blob's setters, so the model manager
// saves it. The base has no blob of its own (load gives none).
class SyncManager : public ISyncManager, public platform::EventDispatcher {
public:
    SyncManager() = default;
    ~SyncManager() override = default;

    virtual void initializeSyncHandle() {}
    virtual void finalizeSyncHandle() {}
    virtual nlohmann::ordered_json decodeFromJson(const std::string& text);
    virtual std::string encodeToJson(const nlohmann::ordered_json& value);
    virtual void unlockAllLevles() {}
    virtual void unlockLevle(int regionIndex, int levelIndex) {}
    virtual void unlockNextLevel() {}
    // Without the for-sync flag a changed energy also marks the blob as holding real progress.
    void save(const std::shared_ptr<MobileUserData>& blob, bool forSync = false) override;
    std::shared_ptr<MobileUserData> load() override { return nullptr; }
    void dispose() override {}
};

} // namespace pondaro
