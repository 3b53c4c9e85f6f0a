#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/EventDispatcher.h"
#include "platform/MainLoop.h"

namespace pondaro {

// The analytics batcher: every tracking call becomes one record of a queue that a 10 s timer,
// started by the first record, hands to the SDK's tracking module in one pass. The level scene
// switches sending off for the length of a level. The queue is bounded: past its limit the
// oldest record goes (counted and logged); at deactivation the queue is handed over when
// sending is allowed.
class StatsManager {
public:
    struct Record {
        std::string statfunction;
        nlohmann::ordered_json values; // the queuing call's arguments, in order
    };

    static constexpr int64_t REPORT_DELAY = 10000;
    static constexpr size_t MAX_QUEUE = 1000;
    static constexpr int ONE_LINE_FEED = 1, SHORT_FEED = 2, APP_TO_USER_NOTIF = 3, USER_TO_USER_NOTIF = 4, STATUS = 5,
                         APP_EMAIL = 6, REQUEST = 7, FEED = 8;

    static void count(const std::string& counter, const std::string& kingdom = "", const std::string& phylum = "",
                      const std::string& qclass = "", const std::string& family = "", const std::string& genus = "",
                      int64_t value = 1);
    static void milestone(const std::string& name, double value = 0);
    static void sample(int rate, const std::string& counter = "", const std::string& kingdom = "",
                       const std::string& phylum = "", const std::string& qclass = "", const std::string& family = "",
                       const std::string& genus = "", int64_t value = 1);
    static void installMobile(const std::string& channel, const std::string& gameId = "",
                              const std::string& clientId = "", const std::string& userId = "", int64_t value = 1);
    static void install(const std::string& source = "", const std::string& affiliate = "",
                        const std::string& creative = "", const std::string& adName = "",
                        const std::string& campaign = "", const std::string& sendKey = "",
                        const std::string& externalSendId = "");
    static void associateKey(const std::string& key, const std::string& value, const std::string& networkId,
                             const std::string& gameId, const std::string& clientId, const std::string& userId,
                             const std::string& value2, const std::string& value3);
    static void visit(const std::string& source = "", const std::string& affiliate = "", bool active = true,
                      const std::string& creative = "", const std::string& family = "", const std::string& genus = "",
                      const std::string& externalSendId = "");
    static void economy(int64_t amount, const std::string& currency, const std::string& kingdom = "",
                        const std::string& phylum = "", const std::string& qclass = "", const std::string& family = "",
                        const std::string& genus = "");
    static void sendFTUEComplete(const std::string& playerId, const std::string& networkId);
    static void language(const std::string& locale, bool change);
    // Kinds that are queued and dropped at the pass ("goodsUse", "perf", ...): their values in order.
    static void addStatDataToBatch(const std::string& statfunction, nlohmann::ordered_json values);

    // The first call makes the timer (not started), initialises the tracking module and hooks
    // deactivation; every call passes the ids to the module.
    static void setup(const std::string& appId, int32_t networkId);
    static void sendStats(bool sendImmediately = false);
    static void disable();
    static void enable();
    // Not queued: straight to the module.
    static void paymentWithAmount(int32_t amount, const std::string& currency, int32_t providerCode,
                                  const std::string& bundle, double priceUsd, const std::string& transactionId);
    static void messageToQIDList(const std::vector<std::string>& ids, const std::string& channel,
                                 const std::string& category = "", const std::string& subcategory = "",
                                 const std::string& creative = "", const std::string& family = "",
                                 const std::string& genus = "");

    static const std::deque<Record>& queue() { return s_stats; }
    static bool enabled() { return s_enabled; }
    static bool timerExists() { return s_timerExists; }
    static bool timerRunning() { return s_timerId != 0; }
    static size_t dropped() { return s_dropped; }
    static void resetForTests();

private:
    static void startTimer();
    static void stopTimer();
    static void handOver(const Record& r);

    static inline std::deque<Record> s_stats;
    static inline bool s_enabled = true;
    static inline bool s_sending = false;
    static inline bool s_trackingSetUp = false;
    static inline bool s_timerExists = false;
    static inline platform::TimerId s_timerId = 0;
    static inline std::weak_ptr<platform::MainLoop> s_timerLoop;
    static inline size_t s_dropped = 0;
    static inline platform::ListenerToken s_deactivateToken;
};

} // namespace pondaro
