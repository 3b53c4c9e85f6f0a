#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "logging/IRuntimeValues.h"
#include "logging/LogEvent.h"
#include "logging/SplunkLogger.h"

namespace qdk {

// Installs the console, native and remote log targets and lets the runtime value
// "MOBILE_LOG_LEVEL" choose the remote target's level per build version and per player.
class LogService {
public:
    static inline const std::string NATIVE_TAG = "com.quarn.pondaro.PondaroPellix";
    static inline const std::string LOG_LEVEL_KEY = "MOBILE_LOG_LEVEL";
    static inline const std::string BATCH_KEY = "qrt_ver";

    // Once, right after the cache service was registered.
    static void init();
    static bool initialized() { return s_initialized; }
    static void setTargetLevels(int32_t level);
    // Applies the configuration again; the player id comes from the qid source, not the argument.
    static void updateQid(const std::string& qid);
    static void updateLoggingConfig();

    // What the game injects: the runtime values (listened to for "Initialized") and the current
    // player id ("0" until login).
    static void setRuntimeValues(std::shared_ptr<IRuntimeValues> values);
    static void setQidSource(std::function<std::string()> source);
    static std::string currentQid();

    static std::shared_ptr<SplunkLogger> remoteTarget() { return s_remote; }
    static const std::string& appVersion() { return s_version; }

    // Level names: upper-cased lookup, anything else ERROR (8); numbers back, anything else "DEBUG".
    static int32_t toLevel(const std::string& name);
    static std::string getLevel(int32_t level);
    // "LEVEL [category]: message", or "LEVEL: message" without a category.
    static std::string formatMessage(const LogEvent& event);

    // Debug dumps; secret members show as masked.
    static LogService& instance();
    void printStackTrace(const std::string& msg = "***ST:");
    void traceObject(const nlohmann::ordered_json& o);
    void deepTrace(const nlohmann::ordered_json& obj, int level = 0);

    // The end of the run (the composition root): the targets leave the log and the remote one
    // stops, while the loop and the network flag it unsubscribes from are still there.
    static void shutdown();
    static void resetForTests();

private:
    static std::string kindOf(const nlohmann::ordered_json& v);
    static std::string textOf(const nlohmann::ordered_json& v);

    static inline bool s_initialized = false;
    static inline std::shared_ptr<SplunkLogger> s_remote;
    static inline std::string s_version;
    static inline std::shared_ptr<IRuntimeValues> s_runtime;
    static inline platform::ListenerToken s_runtimeToken;
    static inline std::function<std::string()> s_qidSource;
    static inline nlohmann::ordered_json s_lastConfig;
};

} // namespace qdk
