#include "platform/ClockRecord.h"

#include <nlohmann/json.hpp>

#include "platform/JsonWriter.h"
#include "platform/Storage.h"

namespace platform {

const std::string ClockRecord::FILE = "clock.json";

namespace {
constexpr const char* KEY = "notBefore";
// 9999-12-31: a clock beyond it is a damaged record, not a time.
constexpr int64_t LATEST_MS = 253402300799999LL;
} // namespace

int64_t ClockRecord::resumeAt(int64_t fallbackMs, std::string* error) {
    const std::string path = Storage::storagePath(FILE);
    if (!Storage::exists(path)) return fallbackMs;
    std::string why;
    auto text = Storage::readFile(path, &why);
    if (text) why = jsonDocumentFault(*text);
    if (text && why.empty()) {
        const auto record = nlohmann::json::parse(*text);
        auto at = record.is_object() ? record.find(KEY) : record.end();
        if (at == record.end()) {
            why = std::string("no \"") + KEY + "\" instant";
        } else if (!at->is_number_integer() || at->get<int64_t>() < 0 || at->get<int64_t>() > LATEST_MS) {
            why = std::string("\"") + KEY + "\" is " + at->dump() + ", not an instant in epoch milliseconds";
        } else {
            return std::max(fallbackMs, at->get<int64_t>());
        }
    }
    if (error) *error = path + ": " + why + "; the clock starts at its default";
    return fallbackMs;
}

ClockRecord::ClockRecord(MainLoop& loop, std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {
    write(clock_->wallMs() + AHEAD_MS);
    loop.addSource(this);
}

ClockRecord::~ClockRecord() { write(clock_->wallMs()); }

bool ClockRecord::pump() {
    const int64_t now = clock_->wallMs();
    if (now >= promised_) write(now + AHEAD_MS);
    return false;
}

void ClockRecord::write(int64_t ms) {
    // A record that cannot be written (a full disk, a folder without write permission) is not
    // reported: the saves that fail there say so, and all a missing record costs is a clock
    // that may start behind at the next run.
    promised_ = ms;
    Storage::writeFileAtomic(Storage::storagePath(FILE), writeJson(nlohmann::ordered_json{{KEY, ms}}) + "\n");
}

} // namespace platform
