#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/Clock.h"
#include "platform/EventDispatcher.h"
#include "platform/LivenessToken.h"
#include "services/caching/CacheMeta.h"
#include "services/caching/ICacheService.h"

namespace qdk {

// Keeps each named store's records in a current batch in memory; a full batch, and every current
// batch at deactivation, goes to a device store of its own, listed in a shared name-list store.
// A read hands out one batch after the other; a batch is gone only when its cleaner ran.
class CacheService : public ICacheService {
public:
    static constexpr int32_t DEFAULT_BATCH_SIZE = 100;
    static constexpr bool DEFAULT_SAVE_IMMEDIATE = false;
    static inline const std::string KEY_TABLE_STORE = "com.quarn.services.CacheService";
    static inline const std::string PAYLOAD_KEY = "payload";

    // Batch names take their time from the clock (default: the main loop's).
    explicit CacheService(std::shared_ptr<platform::Clock> clock = nullptr);
    ~CacheService() override;
    CacheService(const CacheService&) = delete;
    CacheService& operator=(const CacheService&) = delete;

    void initStore(const std::string& key, int32_t batchSize, bool saveImmediate) override;
    void store(const std::string& key, const nlohmann::ordered_json& value) override;
    bool readBatches(const std::string& key, const Reader& reader) override;
    bool deleteStore(const std::string& key, const std::optional<std::string>& batchKey = std::nullopt,
                     bool updateBatches = true) override;
    bool hasPendingBatches(const std::string& key) const override;

    // Flushes every store's current batch (the application went to the background).
    void onDeactivate();
    // Stops listening to the application; idempotent.
    void dispose();
    const CacheMeta* meta(const std::string& key) const;

private:
    CacheMeta& setUp(const std::string& key, int32_t batchSize, bool saveImmediate);
    std::string nextKey(const CacheMeta& meta);
    void saveStore(CacheMeta& meta);
    void flushCurrent(CacheMeta& meta);
    void writeKeyList(const std::string& key, const std::vector<std::string>& names);
    std::vector<std::string> readKeyList(const std::string& key);
    bool readBatch(const std::string& batchKey, Records& out);
    void deleteBatch(CacheMeta& meta, const std::string& batchKey, bool updateBatches);
    int64_t wallMs() const;

    std::shared_ptr<platform::Clock> clock_;
    std::map<std::string, CacheMeta> metas_;
    uint64_t sequence_ = 0;
    // Batch stores whose write failed; written again at the next deactivation.
    std::set<std::string> unflushed_;
    std::set<std::string> reportedDamaged_;
    platform::ListenerToken deactivateToken_;
    platform::LivenessToken alive_;
};

} // namespace qdk
