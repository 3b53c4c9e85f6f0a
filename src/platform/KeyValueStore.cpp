/*
 * Hands out one shared store per reduced name and wraps byte buffers so that they fit in JSON.
 * open() looks in a process-wide registry first, then builds a store through the installed
 * factory, or a file store when there is none. Resetting or changing the factory empties the
 * registry, so a later open() builds anew while earlier holders keep their old store.
 */
#include "platform/KeyValueStore.h"

#include <map>

#include <nlohmann/json.hpp>

#include "platform/Codec.h"
#include "platform/FileKeyValueStore.h"
#include "platform/ResetList.h"
#include "platform/Storage.h"

namespace platform {

namespace {
struct Registry {
    // Open stores live for the run, the way the runtime keeps its shared objects.
    std::map<std::string, std::shared_ptr<KeyValueStore>> open;
    KeyValueStore::Factory factory;
};

// Built on first use, so it is ready even for a caller that runs during static initialisation.
Registry& registry() {
    static Registry r;
    return r;
}

const char* const kBytesKey = "$bytes";
} // namespace

std::shared_ptr<KeyValueStore> KeyValueStore::open(const std::string& name) {
    const std::string safe = Storage::safeName(name);
    auto& r = registry();
    auto it = r.open.find(safe);
    if (it != r.open.end()) return it->second;
    std::shared_ptr<KeyValueStore> store =
        r.factory ? r.factory(safe) : std::make_shared<FileKeyValueStore>(safe, FileKeyValueStore::pathFor(safe));
    // A null from the factory is returned but not remembered: the next open() of that name asks
    // the factory again.
    if (store) r.open.emplace(safe, store);
    return store;
}

void KeyValueStore::resetForTests() {
    registry().open.clear();
    registry().factory = nullptr;
}

void KeyValueStore::setFactory(Factory factory) {
    registry().factory = std::move(factory);
    registry().open.clear();
}

nlohmann::ordered_json KeyValueStore::bytesValue(const std::string& bytes) {
    nlohmann::ordered_json v = nlohmann::ordered_json::object();
    v[kBytesKey] = base64Encode(bytes);
    return v;
}

// The size test keeps records with further fields apart: {"$bytes": "QUI="} is a buffer,
// {"$bytes": "QUI=", "n": 1} is not.
bool KeyValueStore::isBytes(const nlohmann::ordered_json& v) {
    return v.is_object() && v.size() == 1 && v.contains(kBytesKey) && v[kBytesKey].is_string();
}

// Undecodable text and values of another kind give the same empty string as an empty buffer.
std::string KeyValueStore::bytesOf(const nlohmann::ordered_json& v) {
    if (!isBytes(v)) return {};
    auto decoded = base64Decode(v[kBytesKey].get<std::string>());
    return decoded ? *decoded : std::string();
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::platform, "KeyValueStore", [] { KeyValueStore::resetForTests(); });
} // namespace

} // namespace platform
