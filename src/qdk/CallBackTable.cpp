/*
 * Routes each native status event to the callback registered under its code, through one
 * process-wide table. A module registers a callback and hands the returned id to the native side;
 * the answer comes back with that id as its code, and statusUpdate decodes it and passes it to
 * fire.
 */
#include "qdk/CallBackTable.h"

#include <exception>

#include "logging/Logger.h"
#include "platform/JsonWriter.h"
#include "platform/ResetList.h"
#include "qdk/util/Trace.h"

namespace qdk {

namespace {
std::unique_ptr<CallBackTable>& slot() {
    static std::unique_ptr<CallBackTable> table;
    return table;
}
} // namespace

CallBackTable& CallBackTable::getSingleton() {
    auto& s = slot();
    if (!s) s = std::make_unique<CallBackTable>();
    return *s;
}

// Destroys the old table with its entries, so references taken from getSingleton before this must
// no longer be used; the serial starts at 1 again.
void CallBackTable::resetForTests() { slot() = std::make_unique<CallBackTable>(); }

std::string CallBackTable::registerCallBack(Callback callback, const std::string& name, bool autoremove) {
    // With the serial at 7, the name connect gives the id connect7.
    std::string id = name + std::to_string(serial_);
    entries_[id] = Entry{std::make_shared<Callback>(std::move(callback)), autoremove};
    ++serial_;
    return id;
}

void CallBackTable::removeCallBack(const std::string& id) { entries_.erase(id); }

void CallBackTable::statusUpdate(const platform::NativeStatus& status) {
    static const auto log = Logger::getLogger<CallBackTable>();
    // The runtime's trace of every answer, on the console whatever the log levels are.
    Trace::line("Got call back for " + status.code);
    if (status.code == ADNET_FS_DISPLAY_EVENT || status.code == ADNET_FS_CACHE_EVENT ||
        status.code == NOTIFICATION_EVENT)
        return;
    std::string error;
    auto data = platform::parseJsonStrict(status.level, &error);
    if (!data) {
        // The level itself is not repeated: answers may carry sessions.
        log->error("Could not decode the answer for " + status.code + ": " + error);
        return;
    }
    try {
        fire(status.code, *data);
    } catch (const std::exception& e) {
        log->error("The callback for " + status.code + " failed: " + e.what());
    } catch (...) {
        log->error("The callback for " + status.code + " failed.");
    }
}

void CallBackTable::fire(const std::string& id, const nlohmann::ordered_json& data) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    auto callback = it->second.callback; // the entry may go away while the callback runs
    bool remove = it->second.remove;
    // An empty callback is skipped, yet its one-shot entry is still removed below. A throw leaves
    // here before the erase.
    if (callback && *callback) (*callback)(data);
    if (!remove) return;
    auto again = entries_.find(id);
    // The callback may have removed or replaced its own entry, so only the very object that ran is
    // erased.
    if (again != entries_.end() && again->second.callback == callback) entries_.erase(again);
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::qdk, "CallBackTable", [] { CallBackTable::resetForTests(); });
} // namespace

} // namespace qdk
