#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/KeyValueStore.h"

namespace qdk {

// The run-time state of one store of the cache service.
struct CacheMeta {
    std::string key;
    std::string currentKey;
    int32_t batchSize = 100;
    bool saveImmediate = false;
    std::vector<nlohmann::ordered_json> store;
    // Held between writes in save-immediately mode only.
    std::shared_ptr<platform::KeyValueStore> batchStoreHandle;
    std::vector<std::string> batchKeys;
};

} // namespace qdk
