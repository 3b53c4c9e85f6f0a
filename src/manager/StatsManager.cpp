/*
 * Queues analytics calls as positional records and later, in one pass, turns them into calls on
 * the SDK's tracking and install modules. The queuing calls fix a kind and a value order and go
 * through addStatDataToBatch(); sendStats() empties the queue and handOver() assigns keys by
 * position, so both ends must agree on the order. Until setup() has run, no timer starts and
 * sendStats() leaves the queue alone. Payments and messages skip the queue.
 */
#include "manager/StatsManager.h"

#include "logging/Logger.h"
#include "platform/AppEvents.h"
#include "platform/ResetList.h"
#include "qdk/Qdk.h"
#include "qdk/installtracker/IInstallTracker.h"
#include "qdk/track/ITrack.h"

namespace pondaro {

namespace {
const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<StatsManager>();
    return logger;
}

using Json = nlohmann::ordered_json;

// The value at i, or null when the record lacks it.
Json at(const Json& values, size_t i) { return i < values.size() ? values[i] : Json(); }

// Strings are taken raw because dump() would add quotes, and null becomes an empty text instead of
// "null".
std::string text(const Json& v) {
    return v.is_string() ? v.get<std::string>() : v.is_null() ? std::string() : v.dump();
}

// Pairs keys with values by position, starting at from. A short record still gets all keys: a, b,
// c over [1, 2] give a = 1, b = 2, c = null.
Json named(const Json& values, std::initializer_list<const char*> keys, size_t from = 0) {
    Json o = Json::object();
    size_t i = from;
    for (const char* k : keys) o[k] = at(values, i++);
    return o;
}
} // namespace

// Starts the timer on demand, so none runs while nothing is queued. Records are also accepted
// before setup() and while sending is off, which is when the limit matters.
void StatsManager::addStatDataToBatch(const std::string& statfunction, Json values) {
    if (s_timerExists && !timerRunning() && s_enabled) startTimer();
    if (s_stats.size() >= MAX_QUEUE) {
        // s_dropped is 0 only until the first loss since the last pass, so a long overflow logs
        // once here and its total in sendStats().
        if (s_dropped == 0) log()->warn("Analytics queue full: the oldest records are being dropped");
        s_stats.pop_front();
        ++s_dropped;
    }
    s_stats.push_back({statfunction, std::move(values)});
}

void StatsManager::count(const std::string& counter, const std::string& kingdom, const std::string& phylum,
                         const std::string& qclass, const std::string& family, const std::string& genus,
                         int64_t value) {
    addStatDataToBatch("count", Json::array({counter, kingdom, phylum, qclass, family, genus, value}));
}

void StatsManager::milestone(const std::string& name, double value) {
    addStatDataToBatch("milestone", Json::array({name, value}));
}

void StatsManager::sample(int rate, const std::string& counter, const std::string& kingdom, const std::string& phylum,
                          const std::string& qclass, const std::string& family, const std::string& genus,
                          int64_t value) {
    addStatDataToBatch("countSample", Json::array({rate, counter, kingdom, phylum, qclass, family, genus, value}));
}

void StatsManager::installMobile(const std::string& channel, const std::string& gameId, const std::string& clientId,
                                 const std::string& userId, int64_t value) {
    addStatDataToBatch("install", Json::array({channel, gameId, clientId, userId, value}));
}

void StatsManager::install(const std::string& source, const std::string& affiliate, const std::string& creative,
                           const std::string& adName, const std::string& campaign, const std::string& sendKey,
                           const std::string& externalSendId) {
    addStatDataToBatch("install",
                       Json::array({source, affiliate, creative, adName, campaign, sendKey, externalSendId}));
}

void StatsManager::associateKey(const std::string& key, const std::string& value, const std::string& networkId,
                                const std::string& gameId, const std::string& clientId, const std::string& userId,
                                const std::string& value2, const std::string& value3) {
    addStatDataToBatch("associate", Json::array({key, value, networkId, gameId, clientId, userId, value2, value3}));
}

void StatsManager::visit(const std::string& source, const std::string& affiliate, bool active,
                         const std::string& creative, const std::string& family, const std::string& genus,
                         const std::string& externalSendId) {
    addStatDataToBatch("visit",
                       Json::array({source, affiliate, active, creative, "true", family, genus, externalSendId}));
}

void StatsManager::economy(int64_t amount, const std::string& currency, const std::string& kingdom,
                           const std::string& phylum, const std::string& qclass, const std::string& family,
                           const std::string& genus) {
    // The amount comes first in the call but last in the record; handOver() reads it back at index
    // 6.
    addStatDataToBatch("economy", Json::array({currency, kingdom, phylum, qclass, family, genus, amount}));
}

void StatsManager::sendFTUEComplete(const std::string& playerId, const std::string& networkId) {
    addStatDataToBatch("ftueComplete", Json::array({playerId, networkId}));
}

void StatsManager::language(const std::string& locale, bool change) {
    addStatDataToBatch("language", Json::array({locale, change}));
}

void StatsManager::setup(const std::string& appId, int32_t networkId) {
    // s_timerExists doubles as the mark of an earlier call, so it is read before it is set. It
    // keeps initialize() and the listener from being repeated.
    bool first = !s_timerExists;
    s_timerExists = true;
    qdk::Qdk::track()->setup(appId, networkId);
    if (!first) return;
    qdk::Qdk::track()->initialize();
    s_trackingSetUp = true;
    // What is queued when the player leaves must not wait for a timer that may never tick.
    s_deactivateToken =
        platform::AppEvents::instance().addEventListener(platform::AppEvents::DEACTIVATE, [](platform::Event&) {
            if (s_enabled) sendStats();
        });
}

void StatsManager::startTimer() {
    auto loop = platform::MainLoop::instancePtr();
    // The weak reference lets stopTimer() clear the id on the loop that issued it, without keeping
    // that loop alive.
    s_timerLoop = loop;
    s_timerId = loop->setInterval(REPORT_DELAY, [] { sendStats(); });
}

void StatsManager::stopTimer() {
    if (s_timerId == 0) return;
    if (auto loop = s_timerLoop.lock()) loop->clearTimer(s_timerId);
    s_timerId = 0;
}

// Only sending stops; records keep queuing, and enable() starts the timer again if some are
// waiting.
void StatsManager::disable() {
    stopTimer();
    s_enabled = false;
}

void StatsManager::enable() {
    if (s_timerExists && !timerRunning() && !s_stats.empty()) startTimer();
    s_enabled = true;
}

// sendImmediately lifts the empty-queue check alone. It does not override disable() or a missing
// setup(); in both cases the records stay queued.
void StatsManager::sendStats(bool sendImmediately) {
    if (!s_trackingSetUp) {
        log()->warn("Attempting to send stats on an uninitialized StatsManager!!");
        return;
    }
    if (!s_enabled || s_sending || (s_stats.empty() && !sendImmediately)) return;
    s_sending = true;
    if (s_dropped > 0) {
        log()->warn("Analytics queue was full: " + std::to_string(s_dropped) + " oldest records dropped");
        s_dropped = 0;
    }
    std::deque<Record> batch;
    // The swap gives the loop a deque of its own, so a record queued during the pass cannot
    // invalidate its iterators; it stays for a later pass.
    batch.swap(s_stats);
    for (const auto& r : batch) {
        // A failed record is logged and lost while the rest still go out. Letting the exception
        // through would leave s_sending true and block later passes.
        try {
            handOver(r);
        } catch (const std::exception& e) {
            log()->error(std::string("Analytics hand-over failed: ") + e.what());
        }
    }
    // Stopping the repeating timer here makes it act once per batch; the next queued record starts
    // a new delay.
    stopTimer();
    s_sending = false;
}

void StatsManager::handOver(const Record& r) {
    const Json& v = r.values;
    const std::string& kind = r.statfunction;
    if (kind == "count") {
        qdk::Qdk::track()->count(text(at(v, 0)),
                                 named(v, {"counter", "kingdom", "phylum", "class", "family", "genus", "value"}));
    } else if (kind == "milestone") {
        qdk::Qdk::track()->milestoneWithOptionalArgs(named(v, {"milestone", "value"}));
    } else if (kind == "countSample") {
        // Starting at 1 skips the rate at index 0, so the key countSample holds the counter name.
        qdk::Qdk::track()->count(
            text(at(v, 1)), named(v, {"countSample", "kingdom", "phylum", "class", "family", "genus", "value"}, 1));
    } else if (kind == "install") {
        // Records of installMobile() and install() both arrive here, and keys follow position. For
        // the former, kingdom holds the game id, phylum the client id, class the user id and
        // family the value, with genus and value null.
        qdk::Qdk::track()->install(text(at(v, 0)),
                                   named(v, {"channel", "kingdom", "phylum", "class", "family", "genus", "value"}));
    } else if (kind == "associate") {
        qdk::Qdk::track()->associateKey(
            text(at(v, 0)), text(at(v, 1)),
            named(v, {"key", "value", "sn_id", "game_id", "client_id", "user_id", "value2", "value3"}));
    } else if (kind == "visit") {
        // Passes on the first three of the eight queued values.
        qdk::Qdk::track()->visit(named(v, {"source", "affiliate", "isActive"}));
    } else if (kind == "economy") {
        Json amount = at(v, 6);
        int32_t n = amount.is_number() ? amount.get<int32_t>() : 0;
        qdk::Qdk::track()->economyWithAmount(
            n, text(at(v, 0)), named(v, {"currency", "kingdom", "phylum", "class", "family", "genus", "amount"}));
    } else if (kind == "ftueComplete") {
        std::string qid = text(at(v, 0)), snid = text(at(v, 1));
        if (qid.empty() || qid == "0" || snid.empty() || snid == "0") {
            log()->warn("Aborting attempt to send a FTUE stats with invalid values (snid: " + snid + ", qid: " + qid +
                        ")");
            return;
        }
        int32_t network = 0;
        try {
            // std::stoi throws for text without a leading number and for numbers outside int; both
            // end in the same warning as an empty or "0" id.
            network = std::stoi(snid);
        } catch (const std::exception&) {
            log()->warn("Aborting attempt to send a FTUE stats with invalid values (snid: " + snid + ", qid: " + qid +
                        ")");
            return;
        }
        qdk::Qdk::installTracker()->sendFTUECompletedRequest(qid, network);
    } else {
        // Kinds without a branch end here, language among them, and reach no module.
        log()->debug("WARNING! undefined statFunction " + kind);
    }
}

// Goes to the module at once, whatever disable() has set. The bundle is sent as kingdom and key1,
// the price as phylum and key2.
void StatsManager::paymentWithAmount(int32_t amount, const std::string& currency, int32_t providerCode,
                                     const std::string& bundle, double priceUsd, const std::string& transactionId) {
    Json o = {{"amount", amount},  {"currency", currency}, {"providerType", providerCode},
              {"kingdom", bundle}, {"phylum", priceUsd},   {"status", "success"},
              {"key1", bundle},    {"key2", priceUsd},     {"transId", transactionId}};
    qdk::Qdk::track()->paymentWithAmount(amount, currency, providerCode, o);
}

void StatsManager::messageToQIDList(const std::vector<std::string>& ids, const std::string& channel,
                                    const std::string& category, const std::string& subcategory,
                                    const std::string& creative, const std::string& family, const std::string& genus) {
    if (ids.empty()) return;
    Json o = {{"overrideKey1", category},
              {"overrideKey2", subcategory},
              {"overrideKey3", creative},
              {"overrideKey4", family},
              {"overrideKey5", genus}};
    qdk::Qdk::track()->messageToQIDList(ids, channel, o);
}

// stopTimer() has to run before the loop reference is reset, or the interval would live on in its
// loop. With s_timerExists false, the next setup() counts as a first call.
void StatsManager::resetForTests() {
    s_stats.clear();
    s_enabled = true;
    s_sending = false;
    s_trackingSetUp = false;
    s_timerExists = false;
    stopTimer();
    s_timerLoop.reset();
    s_dropped = 0;
    s_deactivateToken = {};
}

namespace {
// Exists for its initialiser, which registers the reset at program start.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "StatsManager", [] { StatsManager::resetForTests(); });
} // namespace

} // namespace pondaro
