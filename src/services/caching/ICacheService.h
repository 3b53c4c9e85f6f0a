#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace qdk {

// Lists of records kept on the device in batches until a reader has passed them on.
class ICacheService {
public:
    using Records = std::vector<nlohmann::ordered_json>;
    // Deletes the batch it was handed out with; answers true.
    using Cleaner = std::function<bool()>;
    // Gets one batch's records and its cleaner; answers true to go on with the next batch.
    using Reader = std::function<bool(const Records& records, const Cleaner& cleaner)>;

    virtual ~ICacheService() = default;
    virtual void initStore(const std::string& key, int32_t batchSize, bool saveImmediate) = 0;
    virtual void store(const std::string& key, const nlohmann::ordered_json& value) = 0;
    // Walks the store's batches oldest first; always answers true.
    virtual bool readBatches(const std::string& key, const Reader& reader) = 0;
    // One batch, or with no batch name every batch of the store.
    virtual bool deleteStore(const std::string& key, const std::optional<std::string>& batchKey = std::nullopt,
                             bool updateBatches = true) = 0;
    // Whether a read would hand out anything besides an empty current batch.
    virtual bool hasPendingBatches(const std::string& key) const = 0;
};

} // namespace qdk
