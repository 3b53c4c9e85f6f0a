#include "platform/MemoryKeyValueStore.h"

#include <nlohmann/json.hpp>

namespace platform {

bool MemoryKeyValueStore::flush() {
    ++flushCount;
    if (failFlush) return false;
    flushed = data_;
    return true;
}

void MemoryKeyValueStore::clear() {
    data_ = nlohmann::ordered_json::object();
    flushed = nlohmann::ordered_json::object();
}

} // namespace platform
