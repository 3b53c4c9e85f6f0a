#include "dorvak/client/base/PersistentLocalStore.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "dorvak/client/base/DebugLog.h"
#include "platform/KeyValueStore.h"

namespace dorvak {

PersistentLocalStore::PersistentLocalStore(const std::string& name) : name_(name) {
    try {
        store_ = platform::KeyValueStore::open(name);
    } catch (const std::exception& e) {
        store_ = nullptr;
        DebugLog::write("PersistentLocalStore: cannot open " + name + ": " + e.what());
    }
    if (!store_) {
        DebugLog::write("PersistentLocalStore: cannot open " + name);
        return;
    }
    if (!store_->data().is_object()) store_->data() = nlohmann::ordered_json::object();
}

std::optional<nlohmann::ordered_json> PersistentLocalStore::get(const std::string& key) {
    if (!store_) return std::nullopt;
    auto& d = store_->data();
    auto it = d.find(key);
    if (it == d.end()) return std::nullopt;
    return *it;
}

void PersistentLocalStore::set(const std::string& key, const nlohmann::ordered_json& value) {
    if (store_) store_->data()[key] = value;
}

void PersistentLocalStore::unset(const std::string& key) {
    if (store_) store_->data().erase(key);
}

platform::WriteResult PersistentLocalStore::sync() {
    if (!store_) return platform::WriteResult::failure("the local store " + name_ + " could not be opened");
    if (store_->flush()) return platform::WriteResult::success();
    DebugLog::write("PersistentLocalStore: could not write " + name_);
    platform::WriteResult failed = store_->lastFlush();
    if (failed.ok) failed = platform::WriteResult::failure("the local store " + name_ + " was not written");
    return failed;
}

void PersistentLocalStore::clear() {
    if (store_) store_->clear();
}

size_t PersistentLocalStore::size() const { return store_ ? store_->data().size() : 0; }

} // namespace dorvak
