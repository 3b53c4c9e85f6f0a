/*
 * Flushing copies the live data into a separate snapshot, so a test can tell saved content from
 * changed content; a failed flush counts too but leaves the snapshot alone.
 */
#include "platform/MemoryKeyValueStore.h"

#include <nlohmann/json.hpp>

namespace platform {

bool MemoryKeyValueStore::flush() {
    ++flushCount;
    if (failFlush) {
        lastFlush_ = WriteResult::failure("store \"" + name_ + "\" not saved: the flush was made to fail", failErrno);
        return false;
    }
    flushed = data_;
    lastFlush_ = WriteResult::success();
    return true;
}

void MemoryKeyValueStore::clear() {
    data_ = nlohmann::ordered_json::object();
    flushed = nlohmann::ordered_json::object();
}

} // namespace platform
