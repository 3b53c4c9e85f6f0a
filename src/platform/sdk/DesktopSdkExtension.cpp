/*
 * Answers native calls on the desktop by handing each one to the module handler whose prefix fits
 * its name. The constructor reads the settings, then attaches the built-in handlers and those made
 * by registered factories. A call returns its direct result at once, while asynchronous answers
 * leave through emit, optionally after a delay on the main loop. Calls, failures and answers pass
 * through one journal, and a liveness token keeps deferred work from reaching a destroyed
 * extension.
 */
#include "platform/sdk/DesktopSdkExtension.h"

#include <cstdio>
#include <exception>

#include <nlohmann/json.hpp>

#include "platform/ErrorHook.h"
#include "platform/JsonWriter.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"
#include "platform/Storage.h"
#include "platform/sdk/SdkAdNetHandler.h"
#include "platform/sdk/SdkAnonymousHandler.h"
#include "platform/sdk/SdkEconomyHandler.h"
#include "platform/sdk/SdkExperimentHandler.h"
#include "platform/sdk/SdkInstallTrackerHandler.h"
#include "platform/sdk/SdkKinloopHandler.h"
#include "platform/sdk/SdkLeaderboardHandler.h"
#include "platform/sdk/SdkLocalNotificationsHandler.h"
#include "platform/sdk/SdkMiscHandler.h"
#include "platform/sdk/SdkMscHandler.h"
#include "platform/sdk/SdkPushNotificationsHandler.h"
#include "platform/sdk/SdkQPatcherHandler.h"
#include "platform/sdk/SdkTrackHandler.h"
#include "platform/sdk/SecretRedactor.h"

namespace platform {

namespace {
// A function-local static exists from its first use, so modules may register during static
// initialisation whatever the order of the source files.
std::vector<DesktopSdkExtension::ModuleFactory>& moduleFactories() {
    static std::vector<DesktopSdkExtension::ModuleFactory> factories;
    return factories;
}
} // namespace

DesktopSdkExtension::DesktopSdkExtension() {
    // Read first, so the settings and the journal switch are in place when handlers are attached.
    readSettings();
    addHandler(std::make_shared<SdkMiscHandler>());
    addHandler(std::make_shared<SdkAnonymousHandler>());
    addHandler(std::make_shared<SdkInstallTrackerHandler>());
    addHandler(std::make_shared<SdkKinloopHandler>());
    addHandler(std::make_shared<SdkMscHandler>());
    addHandler(std::make_shared<SdkLocalNotificationsHandler>());
    addHandler(std::make_shared<SdkPushNotificationsHandler>());
    addHandler(std::make_shared<SdkTrackHandler>());
    addHandler(std::make_shared<SdkAdNetHandler>());
    addHandler(std::make_shared<SdkQPatcherHandler>());
    addHandler(std::make_shared<SdkLeaderboardHandler>());
    addHandler(std::make_shared<SdkExperimentHandler>());
    addHandler(std::make_shared<SdkEconomyHandler>());
    // The factories run last, so a registered module with the prefix of a built-in handler
    // replaces it. Registering one later affects new extensions, not this one.
    for (const auto& f : moduleFactories())
        if (f)
            if (auto h = f()) addHandler(std::move(h));
}

DesktopSdkExtension::~DesktopSdkExtension() {
    // Handlers are shared and may outlive the extension, so their pointer back to it is cleared.
    for (const auto& h : handlers_) h->attach(nullptr);
}

void DesktopSdkExtension::install() {
    NativeExtensionRegistry::registerExtension(EXTENSION_ID, [] { return std::make_shared<DesktopSdkExtension>(); });
}

void DesktopSdkExtension::registerModule(ModuleFactory factory) { moduleFactories().push_back(std::move(factory)); }

void DesktopSdkExtension::resetForTests() {
    moduleFactories().clear();
    SdkMiscHandler::resetForTests();
}

void DesktopSdkExtension::addHandler(std::shared_ptr<SdkModuleHandler> handler) {
    if (!handler) return;
    handler->attach(this);
    // A later handler of the same prefix replaces the earlier one.
    for (auto& h : handlers_)
        if (h->prefix() == handler->prefix()) {
            // The replaced handler is detached because others may still hold it; the new one takes
            // over its slot in the list.
            h->attach(nullptr);
            h = std::move(handler);
            return;
        }
    handlers_.push_back(std::move(handler));
}

// With prefixes "ab" and "abc", the call "abcRun" goes to "abc" in whichever order they were
// added. An empty prefix matches nothing.
SdkModuleHandler* DesktopSdkExtension::handlerFor(const std::string& callName) const {
    SdkModuleHandler* best = nullptr;
    size_t bestLength = 0;
    for (const auto& h : handlers_) {
        std::string p = h->prefix();
        if (!p.empty() && callName.compare(0, p.size(), p) == 0 && p.size() > bestLength) {
            best = h.get();
            bestLength = p.size();
        }
    }
    return best;
}

NativeValue DesktopSdkExtension::call(const std::string& name, const std::vector<NativeValue>& args) {
    // If no handler fits the inner name, control falls through and the call is routed as "_native"
    // itself, with its arguments untouched.
    if (name == NATIVE && !args.empty() && args[0].is_string()) {
        // The generic entry: the first argument names the operation, the rest are its arguments.
        const std::string inner = args[0].get<std::string>();
        if (SdkModuleHandler* h = handlerFor(inner)) {
            std::vector<NativeValue> rest(args.begin() + 1, args.end());
            // The handler sees the name without its prefix: for the prefix "ab", "abRun" becomes
            // "Run".
            const std::string op = inner.substr(h->prefix().size());
            // The switch is tested here as well as in journal, which spares building the argument
            // text when nothing is written.
            if (journalOn_) journal("call " + NATIVE + " " + inner + " " + writeJson(h->journalArgs(op, rest)));
            return callHandler(*h, name, op, rest);
        }
    }
    SdkModuleHandler* h = handlerFor(name);
    std::string op = h ? name.substr(h->prefix().size()) : name;
    if (journalOn_) {
        nlohmann::json shown;
        if (h) {
            // The handler decides how its own arguments appear in the journal; the call below
            // still gets the real ones.
            shown = h->journalArgs(op, args);
        } else {
            shown = nlohmann::json::array();
            for (const auto& a : args) shown.push_back(a);
            // No handler is there to say which arguments are secret, so the general redaction
            // covers the whole list.
            SecretRedactor::redactJson(shown);
        }
        journal("call " + name + " " + writeJson(shown));
    }
    if (!h) {
        // The insertion succeeds once per name, so stderr gets one line for it while the journal
        // records each call.
        if (unhandled_.insert(name).second)
            std::fprintf(stderr, "The desktop SDK has no handler for the native call %s\n", name.c_str());
        journal("unhandled " + name);
        return nullptr;
    }
    return callHandler(*h, name, op, args);
}

// A standard exception from a handler becomes a null result, the same answer an unhandled call
// gets, so it does not reach the caller of the extension.
NativeValue DesktopSdkExtension::callHandler(SdkModuleHandler& h, const std::string& name, const std::string& op,
                                             const std::vector<NativeValue>& args) {
    try {
        return h.call(op, args);
    } catch (const std::exception& e) {
        // Stderr and the journal only: the misc handler is where log lines go.
        std::fprintf(stderr, "The desktop SDK failed on %s: %s\n", name.c_str(), e.what());
        journal("failed " + name + ": " + e.what());
        return nullptr;
    }
}

void DesktopSdkExtension::answer(const std::string& code, const nlohmann::ordered_json& payload) {
    answerText(code, writeJson(payload));
}

void DesktopSdkExtension::answerText(const std::string& code, const std::string& level) {
    // Journalled when the answer is given, before any delay, and redacted in the journal alone:
    // the event carries the original text.
    journal("answer " + code + " " + SecretRedactor::redactText(level));
    int delay = settingInt("answerDelayMs", 0);
    if (delay > 0) {
        auto alive = alive_.watch();
        MainLoop::instance().setTimeout(delay, [this, alive, code, level] {
            // The token must be tested before emit, because emit belongs to the extension and
            // `this` may be gone when the timer fires. An emitter removed in the meantime drops
            // the answer.
            if (!alive.expired() && emit) emit(NativeStatus{code, level});
        });
        return;
    }
    // The context delivers it on a later turn of the main loop.
    if (emit) emit(NativeStatus{code, level});
}

void DesktopSdkExtension::runLater(std::function<void()> task) {
    // The task may hold pointers into the extension, so it is skipped once the token has expired.
    auto alive = alive_.watch();
    MainLoop::instance().post([alive, task = std::move(task)] {
        if (!alive.expired()) task();
    });
}

int DesktopSdkExtension::settingInt(const std::string& key, int fallback) const {
    auto it = settings_.find(key);
    if (it == settings_.end() || !it->is_number()) return fallback;
    double v = it->get<double>();
    // Written so that NaN fails too. The range is checked before the cast, since converting a
    // double that does not fit an int is undefined; a fraction is cut off, so 2.9 gives 2.
    if (!(v >= -1e9 && v <= 1e9)) return fallback;
    return static_cast<int>(v);
}

void DesktopSdkExtension::journal(const std::string& entry) {
    if (!journalOn_) return;
    journal_.append(std::to_string(MainLoop::instance().clock().wallMs()) + " " + entry);
}

// A missing file is normal and leaves the defaults without a report. An unreadable file, bad JSON
// or a top level that is not an object is reported, and the defaults stay too.
void DesktopSdkExtension::readSettings() {
    const std::string file = Storage::storagePath(SETTINGS_FILE);
    if (!Storage::exists(file)) return;
    std::string error;
    auto text = Storage::readFile(file, &error);
    std::optional<nlohmann::ordered_json> parsed;
    // The same string receives a read error or a parse error, so the report below can name
    // whichever happened.
    if (text) parsed = parseJsonStrict(*text, &error);
    if (!parsed || !parsed->is_object()) {
        // The file is left as it is for the player to mend; the defaults serve meanwhile.
        ErrorHook::report("desktop SDK", SETTINGS_FILE + " cannot be read (" +
                                             (parsed ? std::string("not a JSON object") : error) + "); defaults used");
        return;
    }
    settings_ = *parsed;
    auto j = settings_.find("journal");
    if (j != settings_.end()) {
        // A value of another type is reported and the journal stays on, its default.
        if (j->is_boolean())
            journalOn_ = j->get<bool>();
        else
            ErrorHook::report("desktop SDK", SETTINGS_FILE + ": \"journal\" must be true or false");
    }
    int delay = settingInt("answerDelayMs", 0);
    if (delay < 0 || delay > 60000) {
        ErrorHook::report("desktop SDK", SETTINGS_FILE + ": \"answerDelayMs\" must lie between 0 and 60000");
        // Removing the entry makes later lookups in answerText fall back to 0: a setting of 70000
        // means no delay, not the nearest allowed one.
        settings_.erase("answerDelayMs");
    }
}

namespace {
// Initialising this constant registers the reset as the program loads; its value is not read.
[[maybe_unused]] const bool s_resetRegistered = platform::ResetList::add(
    platform::Layer::platform, "DesktopSdkExtension", [] { DesktopSdkExtension::resetForTests(); });
} // namespace

} // namespace platform
