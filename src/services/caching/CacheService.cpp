/*
 * Collects records per named store in memory and moves them in batches to device stores of their
 * own. Records come in through store(), which sets up the store's state on first use and flushes a
 * full batch; reading walks the listed batch names, and the cleaner given to the reader does the
 * deleting. The state of each store lives in metas_, where the current batch's name is the last
 * entry of batchKeys. One shared table on the device keeps the names per store, and it is how a
 * later run finds its batches again.
 */
#include "services/caching/CacheService.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/AppEvents.h"
#include "platform/ErrorHook.h"
#include "platform/JsonWriter.h"
#include "platform/MainLoop.h"

namespace qdk {

namespace {
using Json = nlohmann::ordered_json;
using platform::KeyValueStore;

std::string serialise(const std::vector<Json>& list) {
    Json array = Json::array();
    for (const auto& v : list) array.push_back(v);
    return platform::writeJson(array);
}

// The batches and their table are written each time records come, from the frame: they are
// replaced whole but not synced, so a write never stalls the frame on the device.
std::shared_ptr<KeyValueStore> openStore(const std::string& name) {
    auto store = KeyValueStore::open(name);
    if (store) store->setDurable(false);
    return store;
}

// Makes the store's data an object when it is anything else, so that callers can look up and
// assign by key. The change is in memory until someone flushes.
Json& objectData(KeyValueStore& store) {
    auto& data = store.data();
    if (!data.is_object()) data = Json::object();
    return data;
}

bool listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}
} // namespace

// The listener captures this, so it checks the liveness token first: an event that arrives after
// the service is gone does nothing.
CacheService::CacheService(std::shared_ptr<platform::Clock> clock) : clock_(std::move(clock)) {
    auto alive = alive_.watch();
    deactivateToken_ = platform::AppEvents::instance().addEventListener(platform::AppEvents::DEACTIVATE,
                                                                        [this, alive](platform::Event&) {
                                                                            if (!alive.expired()) onDeactivate();
                                                                        });
}

CacheService::~CacheService() { dispose(); }

void CacheService::dispose() {
    // The token is handed back only to the dispatcher that issued it; if the AppEvents instance
    // has been replaced since, there is nothing to remove from the new one.
    if (deactivateToken_ && deactivateToken_.owner == &platform::AppEvents::instance())
        platform::AppEvents::instance().removeEventListener(deactivateToken_);
    deactivateToken_ = {};
}

int64_t CacheService::wallMs() const {
    return clock_ ? clock_->wallMs() : platform::MainLoop::instance().clock().wallMs();
}

const CacheMeta* CacheService::meta(const std::string& key) const {
    auto it = metas_.find(key);
    return it == metas_.end() ? nullptr : &it->second;
}

// The store name, "|", the creation time and a sequence of this run: two batches made within one
// millisecond (or a restart on a clock that repeats itself) never share a name.
std::string CacheService::nextKey(const CacheMeta& meta) {
    // For the store "log" at 1000 ms with the sequence at 0 the first candidate is "log|1000-1",
    // and if that is taken "log|1000-2".
    const std::string stamp = meta.key + "|" + std::to_string(wallMs()) + "-";
    for (;;) {
        std::string name = stamp + std::to_string(++sequence_);
        if (listed(meta.batchKeys, name)) continue;
        auto existing = openStore(name);
        // A payload can exist under a name that is not listed, for example when the name list
        // could not be read. Taking that name would overwrite the records.
        if (existing && existing->data().is_object() && existing->data().contains(PAYLOAD_KEY)) continue;
        return name;
    }
}

// For a known store only the two settings change; its records and batches stay, and a smaller
// batch size takes effect with the next record. The returned reference stays valid while other
// stores are added, because map entries do not move.
CacheMeta& CacheService::setUp(const std::string& key, int32_t batchSize, bool saveImmediate) {
    auto it = metas_.find(key);
    if (it != metas_.end()) {
        it->second.batchSize = batchSize;
        it->second.saveImmediate = saveImmediate;
        return it->second;
    }
    CacheMeta meta;
    meta.key = key;
    // The names from earlier runs come first and the new current batch goes last, which gives
    // readers the oldest batch first. nextKey() also needs the list to avoid those names.
    meta.batchKeys = readKeyList(key);
    meta.currentKey = nextKey(meta);
    meta.batchKeys.push_back(meta.currentKey);
    meta.batchSize = batchSize;
    meta.saveImmediate = saveImmediate;
    return metas_.emplace(key, std::move(meta)).first->second;
}

void CacheService::initStore(const std::string& key, int32_t batchSize, bool saveImmediate) {
    setUp(key, batchSize, saveImmediate);
}

void CacheService::store(const std::string& key, const nlohmann::ordered_json& value) {
    auto it = metas_.find(key);
    CacheMeta& meta = it != metas_.end() ? it->second : setUp(key, DEFAULT_BATCH_SIZE, DEFAULT_SAVE_IMMEDIATE);
    meta.store.push_back(value);
    // With a batch size of 3 the third record triggers the flush; a size of 0 or less flushes on
    // each record. The cast keeps the comparison signed, since a negative size turned unsigned
    // would never be reached.
    if (static_cast<int64_t>(meta.store.size()) >= meta.batchSize)
        flushCurrent(meta);
    else if (meta.saveImmediate)
        saveStore(meta);
}

// Writes all records of the current batch again, not just the newest, so the payload on the device
// is replaced as a whole. The records also stay in memory; flushCurrent() is what clears them.
void CacheService::saveStore(CacheMeta& meta) {
    if (meta.store.empty()) return;
    std::shared_ptr<KeyValueStore> batch;
    if (meta.saveImmediate) {
        if (!meta.batchStoreHandle) meta.batchStoreHandle = openStore(meta.currentKey);
        batch = meta.batchStoreHandle;
    } else {
        batch = openStore(meta.currentKey);
    }
    if (!batch) return;
    Json& data = objectData(*batch);
    // The name goes into the table before the batch's first payload. Stopping between the two
    // leaves a listed name without a payload, which reads as an empty batch; the other way round
    // the records would be on the device with no way to find them.
    if (!data.contains(PAYLOAD_KEY)) writeKeyList(meta.key, meta.batchKeys);
    data[PAYLOAD_KEY] = KeyValueStore::bytesValue(serialise(meta.store));
    if (batch->flush()) {
        unflushed_.erase(meta.currentKey);
    } else {
        // The records stay in the open store for this run and are written again at deactivation.
        unflushed_.insert(meta.currentKey);
        platform::ErrorHook::report("CacheService", "could not write the batch " + meta.currentKey + " to the device");
    }
}

// Saving comes first because it writes under currentKey. The handle belongs to the old batch and
// is dropped with it; if it were kept, save-immediately mode would write the next records into the
// finished batch.
void CacheService::flushCurrent(CacheMeta& meta) {
    saveStore(meta);
    meta.store.clear();
    meta.batchStoreHandle.reset();
    meta.currentKey = nextKey(meta);
    meta.batchKeys.push_back(meta.currentKey);
}

void CacheService::writeKeyList(const std::string& key, const std::vector<std::string>& names) {
    auto table = openStore(KEY_TABLE_STORE);
    if (!table) return;
    Json list = Json::array();
    for (const auto& n : names) list.push_back(n);
    // One table serves all stores with an entry for each, so only this store's entry is replaced.
    objectData(*table)[key] = KeyValueStore::bytesValue(platform::writeJson(list));
    if (!table->flush())
        platform::ErrorHook::report("CacheService", "could not write the batch list of " + key + " to the device");
}

// A missing table, entry or content simply means no batches yet. Only a list that is there but
// does not parse as an array is reported.
std::vector<std::string> CacheService::readKeyList(const std::string& key) {
    std::vector<std::string> names;
    auto table = openStore(KEY_TABLE_STORE);
    if (!table) return names;
    const Json& data = objectData(*table);
    auto it = data.find(key);
    if (it == data.end() || !KeyValueStore::isBytes(*it)) return names;
    std::string bytes = KeyValueStore::bytesOf(*it);
    if (bytes.empty()) return names;
    std::string error;
    auto list = platform::parseJsonStrict(bytes, &error);
    if (!list || !list->is_array()) {
        platform::ErrorHook::report("CacheService", "the batch list of " + key + " in " + KEY_TABLE_STORE +
                                                        " cannot be read (" + (list ? "not a list" : error) +
                                                        "); its batches are left on the device unread");
        return names;
    }
    // Entries that are not strings and repeated names are dropped: ["a","a",3,"b"] gives a and b.
    for (const auto& n : *list)
        if (n.is_string() && !listed(names, n.get<std::string>())) names.push_back(n.get<std::string>());
    return names;
}

// False means damaged and makes the read skip the batch. A store that does not open or has no
// payload counts as an empty batch and answers true, so it still reaches the reader with a cleaner
// that can take its name off the list.
bool CacheService::readBatch(const std::string& batchKey, Records& out) {
    out.clear();
    auto batch = openStore(batchKey);
    if (!batch) return true;
    const Json& data = objectData(*batch);
    auto it = data.find(PAYLOAD_KEY);
    if (it == data.end()) return true;
    std::string error = "not a byte buffer";
    std::optional<Json> list;
    if (KeyValueStore::isBytes(*it)) list = platform::parseJsonStrict(KeyValueStore::bytesOf(*it), &error);
    // The insert succeeds once per name, so repeated reads report the same damaged batch a single
    // time.
    if (!list || !list->is_array()) {
        // Left where it is: a damaged batch is skipped, never handed out as empty and deleted.
        if (reportedDamaged_.insert(batchKey).second)
            platform::ErrorHook::report("CacheService", "the batch " + batchKey + " cannot be read (" +
                                                            (list ? std::string("not a list") : error) + "); skipped");
        return false;
    }
    for (const auto& v : *list) out.push_back(v);
    return true;
}

bool CacheService::readBatches(const std::string& key, const Reader& reader) {
    auto found = metas_.find(key);
    CacheMeta* meta = found != metas_.end() ? &found->second : &setUp(key, DEFAULT_BATCH_SIZE, DEFAULT_SAVE_IMMEDIATE);
    const std::vector<std::string> names = meta->batchKeys; // the reader may store, flush or delete
    auto alive = alive_.watch();
    for (const auto& name : names) {
        // Checked against the live list, as the reader may have deleted this batch while handling
        // an earlier one.
        if (!listed(meta->batchKeys, name)) continue;
        Records records;
        Cleaner cleaner;
        // Compared with the live current name: if the reader filled and flushed this batch
        // meanwhile, it is no longer current and is read from its device store like the others.
        if (name == meta->currentKey) {
            if (meta->store.empty()) {
                // The reader is called even with no records, and there is nothing for the cleaner
                // to delete.
                cleaner = [] { return true; };
            } else {
                // The current batch is written as a batch of its own before it is handed out, so
                // a reader that declines it or fails to pass it on gives nothing away, and records
                // stored meanwhile go to the new current batch.
                records = meta->store;
                flushCurrent(*meta);
            }
        } else if (!readBatch(name, records)) {
            continue;
        }
        if (!cleaner) {
            // Shared by all copies of the cleaner, so the batch is deleted once however often they
            // are called. A cleaner may be kept and run after the read has ended; if the service
            // is gone by then, the batch stays on the device.
            auto done = std::make_shared<bool>(false);
            cleaner = [this, alive, key, name, done] {
                if (alive.expired() || *done) return true;
                *done = true;
                auto it = metas_.find(key);
                if (it != metas_.end()) deleteBatch(it->second, name, true);
                return true;
            };
        }
        if (!reader(records, cleaner)) break;
    }
    return true;
}

void CacheService::deleteBatch(CacheMeta& meta, const std::string& batchKey, bool updateBatches) {
    // The current batch is emptied but keeps its name, since later records still go to it.
    if (batchKey == meta.currentKey) {
        meta.store.clear();
        return;
    }
    if (auto batch = openStore(batchKey)) batch->clear();
    // Otherwise the next deactivation would try to write the deleted batch again.
    unflushed_.erase(batchKey);
    if (updateBatches) {
        auto& keys = meta.batchKeys;
        keys.erase(std::remove(keys.begin(), keys.end(), batchKey), keys.end());
        writeKeyList(meta.key, keys);
    }
}

bool CacheService::deleteStore(const std::string& key, const std::optional<std::string>& batchKey, bool updateBatches) {
    auto found = metas_.find(key);
    CacheMeta& meta = found != metas_.end() ? found->second : setUp(key, DEFAULT_BATCH_SIZE, DEFAULT_SAVE_IMMEDIATE);
    if (batchKey) {
        deleteBatch(meta, *batchKey, updateBatches);
        return true;
    }
    const std::vector<std::string> names = meta.batchKeys;
    // The names stay listed during the loop, so the table is written once at the end and not per
    // batch.
    for (const auto& name : names) deleteBatch(meta, name, false);
    // The current batch stays listed, so records stored after this delete are still read.
    meta.batchKeys = {meta.currentKey};
    auto current = openStore(meta.currentKey);
    bool written = current && current->data().is_object() && current->data().contains(PAYLOAD_KEY);
    // saveStore() lists a batch only while it has no payload. A current batch already on the
    // device must therefore stay in the table, while an unwritten one is added with its first
    // payload.
    writeKeyList(meta.key, written ? meta.batchKeys : std::vector<std::string>{});
    return true;
}

// Answers from memory without opening the table, so the store has to be set up in this run first.
bool CacheService::hasPendingBatches(const std::string& key) const {
    auto it = metas_.find(key);
    if (it == metas_.end()) return false;
    const CacheMeta& meta = it->second;
    if (!meta.store.empty()) return true;
    for (const auto& name : meta.batchKeys)
        if (name != meta.currentKey) return true;
    return false;
}

void CacheService::onDeactivate() {
    // Flushing first lets a batch whose write fails here get its second attempt in the loop below.
    for (auto& [key, meta] : metas_) flushCurrent(meta);
    for (auto it = unflushed_.begin(); it != unflushed_.end();) {
        auto batch = openStore(*it);
        if (batch && batch->flush())
            it = unflushed_.erase(it);
        else
            ++it;
    }
}

} // namespace qdk
