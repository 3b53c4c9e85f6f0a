/*
 * Sets up the three log targets, keeps the remote one's level in step with the runtime
 * configuration, and offers formatting and dump helpers. The setters, the runtime's initialized
 * event and a new player id lead to updateLoggingConfig, which works the level out afresh from the
 * stored sources. Runtime values may arrive before or after init, because both paths check whether
 * the other side is ready. The state is static and shared, and shutdown releases it so that init
 * can run again.
 */
#include "logging/LogService.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "logging/LogEventLevel.h"
#include "logging/Logger.h"
#include "logging/NativeLogger.h"
#include "logging/target/TraceTarget.h"
#include "platform/CallStack.h"
#include "platform/Device.h"
#include "platform/JsonWriter.h"
#include "platform/ResetList.h"
#include "platform/ScriptValue.h"
#include "platform/Text.h"
#include "platform/sdk/SecretRedactor.h"
#include "qdk/util/Trace.h"

namespace qdk {

namespace {
using Json = nlohmann::ordered_json;

// Read in both directions, name to number and number to name. Only exact numbers match, so a level
// between two entries, such as 5, has no name of its own.
const std::pair<const char*, int32_t> kLevels[] = {
    {"ALL", LogEventLevel::ALL},   {"DEBUG", LogEventLevel::DEBUG}, {"INFO", LogEventLevel::INFO},
    {"WARN", LogEventLevel::WARN}, {"ERROR", LogEventLevel::ERROR}, {"FATAL", LogEventLevel::FATAL},
};

std::shared_ptr<LogLogger> classLogger() {
    static const auto log = Logger::getLogger<LogService>();
    return log;
}

// Whether a "versionLevels" / "userLevels" entry names the value: a list holding it or the text itself.
bool entryHolds(const Json& entry, const std::string& value) {
    if (entry.is_string()) return entry.get<std::string>() == value;
    if (entry.is_array())
        for (const auto& e : entry)
            if (e.is_string() && e.get<std::string>() == value) return true;
    return false;
}

// The keys under the section are level names and the values say whom they apply to. The walk
// doesn't stop at a match, so the last matching key wins: {"DEBUG": ["1.2"], "WARN": ["1.2"]}
// gives 6 for version "1.2". Without a match, or when the section is absent or no object, the
// incoming level is returned.
int32_t applyEntries(const Json& config, const char* key, const std::string& value, int32_t level) {
    auto it = config.find(key);
    if (it == config.end() || !it->is_object()) return level;
    for (auto e = it->begin(); e != it->end(); ++e)
        if (entryHolds(e.value(), value)) level = LogService::toLevel(e.key());
    return level;
}
} // namespace

int32_t LogService::toLevel(const std::string& name) {
    const std::string upper = platform::text::toUpper(name);
    for (const auto& [n, v] : kLevels)
        if (upper == n) return v;
    return LogEventLevel::ERROR;
}

std::string LogService::getLevel(int32_t level) {
    for (const auto& [n, v] : kLevels)
        if (level == v) return n;
    return "DEBUG";
}

std::string LogService::formatMessage(const LogEvent& event) {
    const std::string& category = event.category();
    if (category.empty()) return getLevel(event.level) + ": " + event.message;
    return getLevel(event.level) + " [" + category + "]: " + event.message;
}

// A repeated call returns at once.
void LogService::init() {
    if (s_initialized) return;
    auto native = std::make_shared<NativeLogger>(NATIVE_TAG);
    auto console = std::make_shared<TraceTarget>();
    console->setFilters({"*"});
    // The constructor throws when no cache service is registered. No target has been added to the
    // log by then and s_initialized is still false, so init can be called again later.
    auto remote = std::make_shared<SplunkLogger>();
    s_remote = remote;
    Logger::addTarget(native);
    Logger::addTarget(console);
    Logger::addTarget(remote);
    Logger::initialize();
    // Also replaces the ALL level the native target gave itself in its constructor. Later
    // configuration changes only the remote target, so the other two stay at ERROR unless
    // setTargetLevels is called again.
    setTargetLevels(LogEventLevel::ERROR);
    // Read before any configuration is applied, so a version entry can match from the first one.
    s_version = platform::Device::appVersion();
    s_initialized = true;
    classLogger()->debug("Logging initialized.");
    // Runtime values set before this point had no effect, since updateLoggingConfig returns early
    // while there is no remote target; they are applied now.
    if (s_runtime && s_runtime->initialized()) updateLoggingConfig();
}

void LogService::setTargetLevels(int32_t level) {
    for (const auto& t : Logger::getTargets()) t->setLevel(level);
}

void LogService::updateQid(const std::string&) { updateLoggingConfig(); }

// The old source's listener goes first, while that source is still held; otherwise it would keep
// triggering updates after being replaced. Passing null just detaches.
void LogService::setRuntimeValues(std::shared_ptr<IRuntimeValues> values) {
    if (s_runtime && s_runtimeToken) s_runtime->eventSource().removeEventListener(s_runtimeToken);
    s_runtimeToken = {};
    s_runtime = std::move(values);
    if (!s_runtime) return;
    s_runtimeToken = s_runtime->eventSource().addEventListener(IRuntimeValues::INITIALIZED,
                                                               [](platform::Event&) { updateLoggingConfig(); });
    // A source that is already initialized may have sent its event before the listener was added,
    // so its values are applied directly.
    if (s_runtime->initialized()) updateLoggingConfig();
}

void LogService::setQidSource(std::function<std::string()> source) { s_qidSource = std::move(source); }

std::string LogService::currentQid() {
    if (!s_qidSource) return "0";
    return s_qidSource();
}

// Each call starts from ERROR and never from the level in force, so a removed or broken
// configuration takes the remote target back to ERROR. The order of precedence is default, then
// version, then player: a default of "WARN" gives 6, a matching version entry "INFO" makes it 4,
// and a matching player entry "DEBUG" makes it 2.
void LogService::updateLoggingConfig() {
    auto remote = s_remote;
    if (!remote) return;
    auto runtime = s_runtime;
    // Only the presence of the key counts, not its value; without a runtime, batch sending is
    // switched off.
    SplunkLogger::setSendBatches(runtime && runtime->getValue(BATCH_KEY).has_value());
    int32_t level = LogEventLevel::ERROR;
    std::optional<nlohmann::json> raw = runtime ? runtime->getValue(LOG_LEVEL_KEY) : std::nullopt;
    if (raw) {
        std::optional<Json> config;
        std::string reason;
        // The value may be JSON text or JSON already parsed; only the text can fail to parse, and
        // then config stays empty with the reason filled in.
        if (raw->is_string()) {
            config = platform::parseJsonStrict(raw->get<std::string>(), &reason);
            if (!config) reason = LOG_LEVEL_KEY + " is not valid JSON: " + reason;
        } else {
            // An nlohmann::json object holds its members sorted by key, so here applyEntries walks
            // the level names alphabetically, while parsed text keeps the order it was written in.
            config = Json(*raw);
        }
        // A configuration of JSON null counts as none at all: the level stays ERROR, nothing is
        // reported, and s_lastConfig keeps its former value.
        if (config && !config->is_null()) {
            s_lastConfig = *config;
            auto def = config->is_object() ? config->find("default") : config->end();
            if (!config->is_object() || def == config->end() || def->is_null()) {
                // Emptying config is the signal for the error branch below, shared with the parse
                // failure.
                config.reset();
                reason = "it has no \"default\" level";
            } else {
                level = toLevel(textOf(*def));
                level = applyEntries(*config, "versionLevels", s_version, level);
                std::string qid = currentQid();
                // Before login the id is "0", which must not match a player entry.
                if (!qid.empty() && qid != "0") level = applyEntries(*config, "userLevels", qid, level);
            }
        }
        if (!config) {
            classLogger()->error("Could not initialize the SplunkLogger with runtime constants: " + reason);
            level = LogEventLevel::ERROR;
        }
    }
    remote->setLevel(level);
}

// Arrays and null also come out as "object".
std::string LogService::kindOf(const Json& v) {
    if (v.is_number()) return "number";
    if (v.is_string()) return "string";
    if (v.is_boolean()) return "boolean";
    return "object";
}

// A value's text the way the script runtime writes it.
std::string LogService::textOf(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_object()) return "[object Object]";
    if (v.is_array()) {
        std::string out;
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) out += ",";
            // Null elements leave their place empty, so [1,null,2] becomes "1,,2". Nested arrays
            // are flattened by the recursion: [1,[2,3]] becomes "1,2,3".
            if (!v[i].is_null()) out += textOf(v[i]);
        }
        return out;
    }
    return platform::script::toString(nlohmann::json(v));
}

LogService& LogService::instance() {
    static LogService service;
    return service;
}

void LogService::printStackTrace(const std::string& msg) {
    Trace::line("***ST: " + msg);
    // The stack of the caller: this dump's own frame is left out.
    for (const auto& frame : platform::CallStack::current(1)) Trace::line("    at " + frame);
}

// Shows one level of members, between two framing lines; a plain value prints the frame alone.
// Array elements use their index as the key. A secret key masks the whole value, and other values
// still pass through text redaction.
void LogService::traceObject(const Json& o) {
    Trace::line("\n");
    if (o.is_structured()) {
        size_t index = 0;
        for (auto it = o.begin(); it != o.end(); ++it, ++index) {
            std::string key = o.is_object() ? it.key() : std::to_string(index);
            std::string text = platform::SecretRedactor::isSecretKey(key)
                                   ? platform::SecretRedactor::MASK
                                   : platform::SecretRedactor::redactText(textOf(it.value()));
            Trace::line("   [" + kindOf(it.value()) + "] " + key + " => " + text);
        }
    }
    Trace::line("\n");
}

// Depth-first walk with one more tab per level. A plain value ends the recursion, because its text
// was already written by the level above.
void LogService::deepTrace(const Json& obj, int level) {
    if (!obj.is_structured()) return;
    size_t index = 0;
    for (auto it = obj.begin(); it != obj.end(); ++it, ++index) {
        std::string key = obj.is_object() ? it.key() : std::to_string(index);
        bool secret = platform::SecretRedactor::isSecretKey(key);
        std::string text =
            secret ? platform::SecretRedactor::MASK : platform::SecretRedactor::redactText(textOf(it.value()));
        // A negative level is raised to 0 first, since the cast to size_t would turn it into an
        // enormous tab count.
        Trace::line(std::string(static_cast<size_t>(std::max(level, 0)), '\t') + "[" + key + "] -> " + text);
        // The members of a secret value are not visited: their own keys may look harmless, and
        // their text would then appear under the masked line.
        if (!secret) deepTrace(it.value(), level + 1);
    }
}

// The listener is removed before the runtime is let go, and the remote target is disposed before
// its pointer is dropped, so its timer and network listener end even if someone else still holds
// it. The version and last configuration survive; resetForTests clears those.
void LogService::shutdown() {
    if (s_runtime && s_runtimeToken) s_runtime->eventSource().removeEventListener(s_runtimeToken);
    s_runtimeToken = {};
    s_runtime.reset();
    s_qidSource = nullptr;
    if (s_remote) s_remote->dispose();
    s_remote.reset();
    Logger::removeTargets();
    s_initialized = false;
}

void LogService::resetForTests() {
    shutdown();
    s_version.clear();
    s_lastConfig = nullptr;
    SplunkLogger::resetForTests();
}

namespace {
// The constant is there for its initializer, which registers the reset during static
// initialization without anyone calling it.
[[maybe_unused]] const bool s_resetRegistered = platform::ResetList::add(
    platform::Layer::qdk, "LogService", [] { LogService::resetForTests(); }, -10);
} // namespace

} // namespace qdk
