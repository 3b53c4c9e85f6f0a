#pragma once
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/WriteResult.h"

namespace platform {

// A local persistent store opened by name (a "shared object"). Values are texts, numbers,
// Booleans, byte buffers (see bytesValue), lists and records; they live in memory until flush().
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual const std::string& name() const = 0;
    // The whole content; edit it, then flush() to write it to the device.
    virtual nlohmann::ordered_json& data() = 0;
    // Written whole or not at all. Answers false (and keeps the old file) on failure.
    virtual bool flush() = 0;
    // The outcome of the last flush(): why it failed, or a success (also before any flush).
    const WriteResult& lastFlush() const { return lastFlush_; }
    // Empties the store and removes its file.
    virtual void clear() = 0;
    // A store that is not durable is still written whole or not at all, but its flush does not
    // wait for the device: for logs and caches flushed from the frame, where a sync stalls it
    // (tens of milliseconds on a busy disk). A power cut may cost its newest flush.
    void setDurable(bool durable) { durable_ = durable; }
    bool durable() const { return durable_; }

    // Opens (or creates) the store of that name in the storage directory. Names are reduced
    // to [A-Za-z0-9_-] before they become file names. The same name answers the same store.
    // A damaged file is reported (ErrorHook), kept aside as "<file>.corrupt" and the store opens empty.
    static std::shared_ptr<KeyValueStore> open(const std::string& name);
    static void resetForTests();
    // Makes the stores behind open() (tests: MemoryKeyValueStore); null restores the file stores.
    using Factory = std::function<std::shared_ptr<KeyValueStore>(const std::string& safeName)>;
    static void setFactory(Factory factory);

    // Byte buffers are kept as {"$bytes": base64}.
    static nlohmann::ordered_json bytesValue(const std::string& bytes);
    static bool isBytes(const nlohmann::ordered_json& v);
    static std::string bytesOf(const nlohmann::ordered_json& v);

protected:
    WriteResult lastFlush_;
    bool durable_ = true;
};

} // namespace platform
