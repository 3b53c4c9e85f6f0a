/*
 * Stores each event as a redacted record in the cache and posts the cached records to the server
 * after a delay. A record, the network's return, init or a finished round can start the timer; its
 * tick reads the batches and sends them, and the answers decide what is cleaned from the cache.
 * One round runs at a time, guarded by sending_. Callbacks may outlive the target, so they watch
 * alive_ before touching its members. The address, version and send mode are static and shared by
 * all instances.
 */
#include "logging/SplunkLogger.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "logging/LogEventLevel.h"
#include "logging/LogService.h"
#include "platform/Device.h"
#include "platform/Http.h"
#include "platform/JsonWriter.h"
#include "platform/ResetList.h"
#include "platform/sdk/SecretRedactor.h"
#include "qdk/managers/NetworkManager.h"
#include "services/ServiceLocator.h"

namespace qdk {

// One tick's sends: the tick is over when every request has answered.
struct SplunkLogger::Round {
    int outstanding = 0;
    bool failed = false;
    // Set once all batches have been handed out. Without it, answers arriving during the walk
    // could bring outstanding to 0 and end the round before the later batches are sent.
    bool walked = false;
};

namespace {
// One batch's requests (several in single mode).
struct BatchSend {
    int outstanding = 0;
    ICacheService::Records failedRecords;
    int succeeded = 0;
    // Kept with the batch because the answers come after the reading callback has returned.
    ICacheService::Cleaner cleaner;
};
} // namespace

SplunkLogger::SplunkLogger() {
    cache_ = ServiceLocator::getInstance().getService<ICacheService>();
    if (!cache_) throw std::logic_error("SplunkLogger needs the cache service registered under ICacheService first");
    cache_->initStore(CACHE_KEY, 100, false);
    setLevel(LogEventLevel::ERROR);
    setFilters({"*"});
    auto alive = alive_.watch();
    // Records held back while the network was off leave as soon as it is back.
    networkToken_ =
        NetworkManager::instance().addEventListener(NetworkManager::NETWORK_ENABLED, [this, alive](platform::Event&) {
            if (!alive.expired()) startTimer();
        });
    s_current = this;
}

SplunkLogger::~SplunkLogger() { dispose(); }

// Can run more than once, since the timer id and the token are cleared as they are released; both
// shutdown and the destructor end up here.
void SplunkLogger::dispose() {
    // A timer id means something only to the loop that issued it. If the main loop has been
    // replaced since, clearing the id there could hit an unrelated timer.
    if (timer_ && timerLoop_ == &platform::MainLoop::instance()) platform::MainLoop::instance().clearTimer(timer_);
    timer_ = 0;
    timerLoop_ = nullptr;
    if (networkToken_) NetworkManager::instance().removeEventListener(networkToken_);
    networkToken_ = {};
    alive_.renew(); // callbacks watching the old life see it gone
    // A newer target may have taken over s_current, and disposing of an older one must not clear
    // that.
    if (s_current == this) s_current = nullptr;
}

void SplunkLogger::init(const std::string& serverPath) {
    s_url = serverPath + ENDPOINT;
    s_version = platform::Device::appVersion();
    // Records logged before the address was known are still in the cache, as tick declines without
    // one; this gets them moving.
    if (s_current) s_current->startTimer();
}

void SplunkLogger::resetForTests() {
    if (s_current) s_current->dispose();
    s_url.clear();
    s_version.clear();
    s_sendBatches = false;
    s_current = nullptr;
}

// Always UTC, with no zero before the day: 0 gives "Thu Jan 1 00:00:00 1970 UTC".
std::string SplunkLogger::formatTime(int64_t epochMs) {
    using namespace std::chrono;
    static const char* const dayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    sys_time<milliseconds> t{milliseconds{epochMs}};
    // floor, unlike a truncating cast, goes to the earlier day for times before 1970, which keeps
    // the seconds positive: -1 ms gives Wed Dec 31 23:59:59 1969.
    auto day = floor<std::chrono::days>(t);
    year_month_day ymd{day};
    weekday wd{day};
    auto secs = duration_cast<seconds>(t - day).count();
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", static_cast<int>(secs / 3600),
                  static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60));
    return std::string(dayNames[wd.c_encoding()]) + " " + months[static_cast<unsigned>(ymd.month()) - 1] + " " +
           std::to_string(static_cast<unsigned>(ymd.day())) + " " + clock + " " +
           std::to_string(static_cast<int>(ymd.year())) + " UTC";
}

nlohmann::ordered_json SplunkLogger::makeRecord(const LogEvent& event) {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    // Redacted before it is stored, so the cache and the server get the same masked text.
    record["m"] = platform::SecretRedactor::redactText(LogService::formatMessage(event));
    // The player id and time are those of the logging, not of the sending, which may be much
    // later.
    record["qid"] = LogService::currentQid();
    record["ct"] = formatTime(platform::MainLoop::instance().clock().wallMs());
    return record;
}

void SplunkLogger::logEvent(const LogEvent& event) {
    // Stored whether or not the network is on; startTimer decides if sending can begin.
    cache_->store(CACHE_KEY, makeRecord(event));
    startTimer();
}

bool SplunkLogger::timerRunning() const {
    return timer_ && timerLoop_ == &platform::MainLoop::instance() && platform::MainLoop::instance().hasTimer(timer_);
}

// Safe to call at any time in the sense that it does nothing unless a send is due: no timer is
// pending, no round is open, the network is on and the cache has batches.
void SplunkLogger::startTimer() {
    if (timerRunning() || sending_ || !NetworkManager::networkEnabled()) return;
    if (!cache_->hasPendingBatches(CACHE_KEY)) return;
    auto alive = alive_.watch();
    timerLoop_ = &platform::MainLoop::instance();
    timer_ = timerLoop_->setTimeout(SEND_DELAY_MS, [this, alive] {
        if (alive.expired()) return;
        // Cleared before the tick, so that the timer no longer counts as running when the round
        // wants to start the next one.
        timer_ = 0;
        tick();
    });
}

void SplunkLogger::tick() {
    // Declined before anything is handed out: nothing leaves, nothing is lost.
    if (!NetworkManager::networkEnabled() || s_url.empty()) return;
    sending_ = true;
    auto round = std::make_shared<Round>();
    cache_->readBatches(CACHE_KEY,
                        [this, round](const ICacheService::Records& records, const ICacheService::Cleaner& cleaner) {
                            return send(records, cleaner, round);
                        });
    round->walked = true;
    // Covers a walk that sent nothing and one whose requests were all answered already; otherwise
    // the last answer ends the round.
    if (round->outstanding == 0) roundDone(*round);
}

bool SplunkLogger::send(const ICacheService::Records& records, const ICacheService::Cleaner& cleaner,
                        const std::shared_ptr<Round>& round) {
    // Checked again for each batch, because the network can go off while the walk is under way.
    if (s_url.empty() || !NetworkManager::networkEnabled()) return false;
    const std::string caps = platform::Device::capabilities();
    std::vector<platform::HttpRequest> requests;
    // Batch mode puts all records into one request as a JSON array. Single mode makes a request
    // per record and sends only "m" and "qid" from it, so the record's time reaches the server in
    // batch mode only.
    if (s_sendBatches) {
        nlohmann::ordered_json payload = nlohmann::ordered_json::array();
        for (const auto& r : records) payload.push_back(r);
        platform::HttpRequest req;
        req.method = "POST";
        req.url = s_url;
        req.setForm({{"version", s_version}, {"payload", platform::writeJson(payload)}, {"caps", caps}});
        requests.push_back(std::move(req));
    } else {
        for (const auto& r : records) {
            // An absent or null member becomes empty text, and anything that isn't a string is
            // written as JSON.
            auto text = [&](const char* key) {
                auto it = r.find(key);
                if (it == r.end() || it->is_null()) return std::string();
                return it->is_string() ? it->get<std::string>() : platform::writeJson(*it);
            };
            platform::HttpRequest req;
            req.method = "POST";
            req.url = s_url;
            req.setForm({{"message", text("m")}, {"caps", caps}, {"version", s_version}, {"qid", text("qid")}});
            requests.push_back(std::move(req));
        }
    }
    if (requests.empty()) {
        cleaner(); // an empty batch in single mode: nothing to send, nothing to keep
        return true;
    }
    auto batch = std::make_shared<BatchSend>();
    batch->cleaner = cleaner;
    batch->outstanding = static_cast<int>(requests.size());
    // The full count is added before the first request goes out, so an immediate answer can't
    // bring the round to 0 early.
    round->outstanding += batch->outstanding;
    auto alive = alive_.watch();
    // Fixed for this batch, since a configuration update may switch the mode before the answers
    // arrive.
    const bool single = !s_sendBatches;
    for (size_t i = 0; i < requests.size(); ++i) {
        nlohmann::ordered_json record = single ? records[i] : nlohmann::ordered_json();
        platform::HttpClient::instance().send(
            std::move(requests[i]), [this, alive, round, batch, record, single](const platform::HttpResponse& res) {
                if (res.ok())
                    ++batch->succeeded;
                else if (single)
                    batch->failedRecords.push_back(record);
                if (--batch->outstanding == 0) {
                    // The succeeded check matters in batch mode, where a failed request leaves
                    // failedRecords empty; without it the batch would be cleaned although nothing
                    // arrived.
                    if (batch->failedRecords.empty() && batch->succeeded > 0) {
                        batch->cleaner();
                    } else if (single && batch->succeeded > 0 && !alive.expired()) {
                        // Only the records that did not get through go back, so none is sent twice.
                        for (const auto& r : batch->failedRecords) cache_->store(CACHE_KEY, r);
                        batch->cleaner();
                    }
                }
                if (!res.ok()) round->failed = true;
                if (--round->outstanding == 0 && round->walked && !alive.expired()) roundDone(*round);
            });
    }
    return true;
}

void SplunkLogger::roundDone(const Round& round) {
    // Must precede startTimer, which does nothing while a round is marked as open.
    sending_ = false;
    // Records logged during the send wait for the next tick; after a failure the next record or
    // the network coming back starts it, so a dead server is not asked every 3 s.
    if (!round.failed) startTimer();
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::qdk, "SplunkLogger", [] { SplunkLogger::resetForTests(); });
} // namespace

} // namespace qdk
