#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "logging/LoggingTarget.h"
#include "platform/EventDispatcher.h"
#include "platform/LivenessToken.h"
#include "platform/MainLoop.h"
#include "services/caching/ICacheService.h"

namespace qdk {

// The remote error log: every event it gets becomes a record {"m", "qid", "ct"} in the cache
// store "SplunkLogger"; 3000 ms after the first of them the stored batches are posted to
// "mobile_error.json", one request per batch or one per record. A batch is deleted only after
// its post answered 2xx; anything not sent stays for a later tick. Secrets are masked in the
// record before it is stored.
class SplunkLogger : public LoggingTarget {
public:
    static inline const std::string CACHE_KEY = "SplunkLogger";
    static inline const std::string ENDPOINT = "mobile_error.json";
    static constexpr int64_t SEND_DELAY_MS = 3000;

    // Takes the cache service registered under ICacheService; throws when there is none.
    SplunkLogger();
    ~SplunkLogger() override;

    // The address (server path + "mobile_error.json") and the application's version. Records
    // held back until now are sent on the next tick.
    static void init(const std::string& serverPath);
    // No address for now (the server's is not known yet): records are kept until init.
    static void holdSending() { s_url.clear(); }
    static const std::string& url() { return s_url; }
    static const std::string& version() { return s_version; }
    static bool sendBatches() { return s_sendBatches; }
    static void setSendBatches(bool on) { s_sendBatches = on; }

    void logEvent(const LogEvent& event) override;

    // "Thu Jan 1 00:00:00 2026 UTC".
    static std::string formatTime(int64_t epochMs);
    static nlohmann::ordered_json makeRecord(const LogEvent& event);

    bool timerRunning() const;
    bool sending() const { return sending_; }
    // Stops the timer and the network listener; replies still in flight are ignored. Idempotent.
    void dispose();
    static void resetForTests();

private:
    struct Round;
    void startTimer();
    void tick();
    bool send(const ICacheService::Records& records, const ICacheService::Cleaner& cleaner,
              const std::shared_ptr<Round>& round);
    void roundDone(const Round& round);

    static inline std::string s_url;
    static inline std::string s_version;
    static inline bool s_sendBatches = false;
    static inline SplunkLogger* s_current = nullptr;

    std::shared_ptr<ICacheService> cache_;
    platform::TimerId timer_ = 0;
    platform::MainLoop* timerLoop_ = nullptr;
    bool sending_ = false;
    platform::ListenerToken networkToken_;
    platform::LivenessToken alive_;
};

} // namespace qdk
