/*
 * Holds the game's configuration: the player's settings from the register file, the built-in
 * global XML copied into GlobalValue, and data files loaded one after another. The constructor
 * reads the first two; load fetches the rest and ends in COMPLETE or LOAD_ERROR. Getters read
 * configs_ by file name and key, and setters go through store, which queues one write of the
 * register file per turn of the main loop. Runtime values come in through initializeRuntimes and
 * are renewed by updateRuntime and onRenewalReply, whose time, limit and version are static and so
 * outlive any one manager.
 */
#include "manager/ConfigManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/ServerSelection.h"
#include "engine/classes/mobile/runtime/RuntimeConstants.h"
#include "engine/classes/mobile/runtime/RuntimeManager.h"
#include "kit/GameSoundManager.h"
#include "kit/GlobalConfig.h"
#include "logging/Logger.h"
#include "logging/SplunkLogger.h"
#include "manager/GlobalValue.h"
#include "manager/SNManager.h"
#include "manager/StatsTrackingManager.h"
#include "pellix/config/TableConfig.h"
#include "pellix/event/ResourceEvent.h"
#include "pellix/resource/JsonResource.h"
#include "pellix/resource/XmlResource.h"
#include "platform/Address.h"
#include "platform/AppEvents.h"
#include "platform/Http.h"
#include "platform/JsonWriter.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"
#include "platform/ScriptValue.h"
#include "platform/Storage.h"
#include "platform/Xml.h"
#include "platform/sdk/SecretRedactor.h"
#include "qdk/managers/NetworkManager.h"

namespace pondaro {

namespace {
// The texts every layer reads (RunSettings::locString) come from the configuration the registry
// holds. Installed where the configuration is defined, so that any program that can hold one reads
// its texts.
const pellix::TableConfig* configuredTexts() {
    // Looked up at each call, so no pointer to a manager or table that is later replaced is kept.
    return GlobalValue::configManager ? GlobalValue::configManager->getTableConfig(ConfigManager::LOC_LANGUAGE_FILE)
                                      : nullptr;
}
// The comma expression makes the assignment during static initialisation; the bool only carries
// it.
[[maybe_unused]] const bool s_textsInstalled = (RunSettings::textTable = &configuredTexts, true);
} // namespace

namespace {

const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<ConfigManager>();
    return logger;
}

int64_t wallNow() { return platform::MainLoop::instance().clock().wallMs(); }

// NaN reads 0, values beyond 32 bits clamp, the rest truncates toward zero.
int32_t clampToInt(double n) {
    // The range is checked on the double, since casting one that does not fit is undefined. 2.9
    // gives 2, -2.9 gives -2 and 3e9 gives 2147483647.
    if (std::isnan(n)) return 0;
    if (n >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (n <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(std::trunc(n));
}

// Replaces NaN only; an infinity passes through.
double finiteOrZero(double n) { return std::isnan(n) ? 0 : n; }

enum class Kind { Text, Number, Integer, Unsigned };
// One row of the table in copyGlobalConfig. kind decides which type field is cast to, so it has to
// match the declared type of the variable; a wrong kind would write through a wrong pointer type.
struct Key {
    const char* name;
    Kind kind;
    void* field;
};

} // namespace

ConfigManager::ConfigManager() {
    // Comes first: applySoundSwitches reads "sound" and "music" from what this stores.
    readRegisterFile();
    applySoundSwitches();

    // The listeners hold a watch beside this, so a call after the destructor has begun returns
    // without touching the object.
    const platform::LivenessToken::Watch alive = alive_.watch();
    auto& app = platform::AppEvents::instance();
    appTokens_.push_back(app.addEventListener(platform::AppEvents::DEACTIVATE, [this, alive](platform::Event&) {
        if (alive) onDeactivate();
    }));
    appTokens_.push_back(app.addEventListener(platform::AppEvents::ACTIVATE, [this, alive](platform::Event&) {
        if (alive) onActivate();
    }));

    std::string why;
    auto doc = platform::XmlDocument::parse(GlobalConfig::text(), GlobalConfig::NAME, &why);
    // A parse fault ends construction before a single global value has been overwritten.
    if (!doc) throw std::runtime_error("The built-in global configuration is damaged: " + why);
    copyGlobalConfig(*doc);
    // The order of the items here is the order in which loadNext loads them.
    for (pugi::xml_node item : platform::xml::children(platform::xml::child(doc->root(), "configFile"), "item"))
        items_.push_back({platform::xml::attr(item, "name", ""), platform::xml::attr(item, "type", ""),
                          platform::xml::attr(item, "path", "")});
    choosePlatform(*doc);

    // Needs the serverPath that copyGlobalConfig has just filled in.
    qdk::SplunkLogger::init(GlobalValue::serverPath);

    // This callback and the next use static members only, so they need no liveness watch.
    runtimeToken_ = RuntimeManager::instance().addEventListener(RuntimeManager::INITIALIZED,
                                                                [](platform::Event&) { onRuntimesInitialized(); });
    networkToken_ = qdk::NetworkManager::instance().addEventListener(qdk::NetworkManager::NETWORK_ENABLED,
                                                                     [](platform::Event&) { updateRuntime(false); });
}

ConfigManager::~ConfigManager() {
    // First, so that the watches are dead before anything else is torn down.
    alive_.end();
    for (auto& t : appTokens_) platform::AppEvents::instance().removeEventListener(t);
    if (RuntimeManager::isInitialized() || runtimeToken_) RuntimeManager::instance().removeEventListener(runtimeToken_);
    qdk::NetworkManager::instance().removeEventListener(networkToken_);
    // A data file still being loaded is dropped with the manager.
    if (current_) current_->dispose();
}

std::string ConfigManager::registerFilePath() { return platform::Storage::storagePath(REGISTER_FILE); }

// Every path leaves an object in configs_[REGISTER_FILE]: the player's file, else the packaged
// default, else empty settings. store depends on that, because it ignores a file that has no
// object.
void ConfigManager::readRegisterFile() {
    const std::string path = registerFilePath();
    const std::string packaged = std::string(BASE_REGISTER_DIRECTORY) + "/" + REGISTER_FILE;

    // A text such as [1,2] is valid JSON but no object, and is refused too. With no text at all,
    // why stays empty and the caller reports its own read error.
    auto parseObject = [](const std::optional<std::string>& text, std::string& why) -> std::optional<nlohmann::json> {
        if (!text) return std::nullopt;
        auto value = platform::parseJsonOrDiscarded(*text);
        if (value.is_discarded()) {
            why = "it is not valid JSON";
            return std::nullopt;
        }
        if (!value.is_object()) {
            why = "it does not hold a JSON object";
            return std::nullopt;
        }
        return value;
    };
    // why becomes a clause that the callers build into a longer sentence; it names the step that
    // failed: finding, reading or parsing the default.
    auto readPackaged = [&](std::string& why) -> std::optional<nlohmann::json> {
        auto asset = platform::Storage::assetPath(packaged);
        if (!asset) {
            why = "the packaged default " + packaged + " is not inside the application directory";
            return std::nullopt;
        }
        std::string readWhy;
        auto text = platform::Storage::readFile(*asset, &readWhy);
        if (!text) {
            why = "the packaged default " + packaged + " cannot be read: " + readWhy;
            return std::nullopt;
        }
        std::string parseWhy;
        auto value = parseObject(text, parseWhy);
        if (!value) why = "the packaged default " + packaged + " is damaged: " + parseWhy;
        return value;
    };
    // A failed write is only a warning: the value still serves this run from memory.
    auto install = [&](const nlohmann::json& value) {
        std::string writeWhy;
        if (!platform::Storage::writeFileAtomic(path, value.dump(), &writeWhy))
            log()->warn("The settings file " + path + " cannot be written: " + writeWhy);
    };

    // A file that exists but cannot be used is overwritten, so that the next start need not meet
    // the same problem; settingsProblem_ keeps the reason for this run.
    if (platform::Storage::exists(path)) {
        std::string readWhy, parseWhy;
        auto text = platform::Storage::readFile(path, &readWhy);
        auto value = parseObject(text, parseWhy);
        if (value) {
            configs_[REGISTER_FILE] = std::move(*value);
            return;
        }
        std::string problem = "The settings file " + path + " " +
                              (text ? "is damaged (" + parseWhy + ")" : "cannot be read (" + readWhy + ")");
        std::string defaultWhy;
        auto fallback = readPackaged(defaultWhy);
        if (fallback) {
            settingsProblem_ = problem + "; it is replaced by the packaged default";
        } else {
            settingsProblem_ = problem + "; " + defaultWhy + ", so it is replaced by empty settings";
            fallback = nlohmann::json::object();
        }
        log()->error(settingsProblem_);
        install(*fallback);
        configs_[REGISTER_FILE] = std::move(*fallback);
        return;
    }
    // First start: the packaged default is copied once.
    std::string defaultWhy;
    // With a good default, a first start records no problem: settingsProblem_ is set only when the
    // default fails as well.
    auto fallback = readPackaged(defaultWhy);
    if (!fallback) {
        settingsProblem_ = "No settings file yet and " + defaultWhy + "; starting with empty settings";
        log()->error(settingsProblem_);
        fallback = nlohmann::json::object();
    }
    install(*fallback);
    configs_[REGISTER_FILE] = std::move(*fallback);
}

// Only 1 means on. An absent key reads as 1 through the default, whereas 0 or 2 gives volume 0 and
// a false flag.
void ConfigManager::applySoundSwitches() {
    int sound = getInt(REGISTER_FILE, "sound", 1);
    GameSoundManager::setAllSoundVolume(sound == 1 ? 100 : 0);
    GameSoundManager::isON = sound == 1;
    int music = getInt(REGISTER_FILE, "music", 1);
    GameSoundManager::setAllMusicVolume(music == 1 ? 100 : 0);
    GameSoundManager::isMusic = music == 1;
    soundStateData_ = {sound, music};
}

void ConfigManager::copyGlobalConfig(const platform::XmlDocument& doc) {
    using GV = GlobalValue;
    const Key keys[] = {
        {"build", Kind::Text, &GV::version},
        {"snAppId", Kind::Text, &GV::snAppId},
        {"qAppLiveId", Kind::Text, &GV::qAppLiveId},
        {"appId", Kind::Text, &GV::appId},
        {"qdkSN_UrlSchemeSuffix", Kind::Text, &GV::qdkSN_UrlSchemeSuffix},
        {"fullModelSyncTime", Kind::Number, &GV::fullModelSyncTime},
        {"loginTimeout", Kind::Integer, &GV::loginTimeout},
        {"resaveBlobTime", Kind::Number, &GV::resaveBlobTime},
        {"hmac", Kind::Text, &GV::hmac},
        {"thresholdBeforeReaction", Kind::Number, &GV::thresholdBeforeReaction},
        {"thresholdBeforeLoad1", Kind::Number, &GV::thresholdBeforeLoad1},
        {"thresholdBeforeLoad2", Kind::Number, &GV::thresholdBeforeLoad2},
        {"thresholdForHidingAd", Kind::Number, &GV::thresholdForHidingAd},
        {"intervalForPullDelta", Kind::Integer, &GV::intervalForPullDelta},
        {"language", Kind::Text, &GV::language},
        {"dvUrl", Kind::Text, &GV::dvUrl},
        {"mqsUrl", Kind::Text, &GV::mqsUrl},
        {"serverPath", Kind::Text, &GV::serverPath},
        {"staticDataPath", Kind::Text, &GV::staticDataPath},
        {"interstitialAdPeriod", Kind::Number, &GV::interstitialAdPeriod},
        {"bragCD", Kind::Unsigned, &GV::bragCD},
        {"askEnergyCD", Kind::Unsigned, &GV::askEnergyCD},
        {"slotCD", Kind::Integer, &GV::slotCD},
        {"energyPerSend", Kind::Unsigned, &GV::energyPerSend},
    };
    for (const auto& key : keys) {
        std::string text = platform::xml::text(platform::xml::child(doc.root(), key.name));
        double n = finiteOrZero(platform::script::toNumber(text));
        switch (key.kind) {
        case Kind::Text: *static_cast<std::string*>(key.field) = text; break;
        case Kind::Number: *static_cast<double*>(key.field) = n; break;
        case Kind::Integer: *static_cast<int32_t*>(key.field) = clampToInt(n); break;
        // Clamped before the cast to unsigned: -5 becomes 0, 12.7 becomes 12 and 5000000000
        // becomes 4294967295.
        case Kind::Unsigned:
            *static_cast<uint32_t*>(key.field) = uint32_t(std::clamp(std::trunc(n), 0.0, 4294967295.0));
            break;
        }
    }
    // The economy key is a setting: the environment wins over the built-in default. Never logged.
    if (const char* env = std::getenv(GlobalConfig::HMAC_ENV); env && *env) GlobalValue::hmac = env;
    // Comes after the override, so the key in force is the one registered for masking.
    platform::SecretRedactor::addSecretValue(GlobalValue::hmac);
}

// Reads only the block for the current kind of device, so GlobalValue::isKindle must be set before
// the manager is built.
void ConfigManager::choosePlatform(const platform::XmlDocument& doc) {
    pugi::xml_node platforms = platform::xml::child(doc.root(), "platforms");
    pugi::xml_node block = platform::xml::child(platforms, GlobalValue::isKindle ? "kindle" : "android");
    auto intOf = [&](const char* name) {
        return clampToInt(platform::script::toNumber(platform::xml::text(platform::xml::child(block, name))));
    };
    GlobalValue::sku = intOf("tarvoSku");
    GlobalValue::pushEventId = intOf("pushEventId");
    StatsTrackingManager::MOBILE_CLIENT_ID = platform::xml::text(platform::xml::child(block, "statsClientId"));
}

// Does nothing while a load is running or after one has completed. After a failure both flags are
// false, so a new call starts again at the first item. With no items COMPLETE is dispatched before
// this returns, so listeners have to be added beforehand.
void ConfigManager::load() {
    if (loading_ || completed_) return;
    index_ = 0;
    loadError_.clear();
    if (items_.empty()) {
        completed_ = true;
        dispatchEventWith(COMPLETE);
        return;
    }
    loading_ = true;
    loadNext();
}

void ConfigManager::failLoad(const std::string& message) {
    // Cleared before the event, so that a listener can call load again from its handler.
    loading_ = false;
    loadError_ = message;
    log()->error(message);
    dispatchEventWith(LOAD_ERROR, false, message);
}

// Loads the item at index_. The completion listener moves index_ on and calls this again, so a
// file is started only after the one before it has been stored.
void ConfigManager::loadNext() {
    const Item item = items_[index_];
    std::shared_ptr<pellix::BaseResource> resource;
    if (item.type == "JSON")
        resource = std::make_shared<pellix::JsonResource>(item.path);
    else if (item.type == "XML")
        resource = std::make_shared<pellix::XmlResource>(item.path);
    else {
        // The type is compared exactly: "json" in lower case ends here.
        failLoad("The data file " + item.path + " (" + item.name + ") has the unsupported type \"" + item.type + "\"");
        return;
    }
    // Keeps the resource alive after this method returns, since the completion listener holds it
    // only weakly.
    current_ = resource;
    const platform::LivenessToken::Watch alive = alive_.watch();
    resource->addEventListener(pellix::ResourceEvent::LOAD_ERROR, [this, alive, item](platform::Event& e) {
        if (!alive) return;
        const std::string* why = e.dataAs<std::string>();
        failLoad("The data file " + item.path + " cannot be loaded: " + (why ? *why : "unknown fault"));
    });
    // The listener holds the resource weakly: the resource owns its listeners.
    std::weak_ptr<pellix::BaseResource> weakResource = resource;
    resource->addEventListener(pellix::ResourceEvent::LOAD_COMPLETE,
                               [this, alive, item, weakResource](platform::Event&) {
                                   auto resource = weakResource.lock();
                                   if (!alive || !resource) return;
                                   if (item.type == "JSON") {
                                       auto data = std::static_pointer_cast<pellix::JsonResource>(resource)->getData();
                                       configs_[item.name] = std::move(data);
                                   } else {
                                       // An XML file is kept in two forms: the table for
                                       // getTableConfig and a JSON array of its records for
                                       // getConfigFile.
                                       auto doc = std::static_pointer_cast<pellix::XmlResource>(resource)->getData();
                                       auto table = std::make_shared<pellix::TableConfig>(doc->root());
                                       nlohmann::json records = nlohmann::json::array();
                                       for (auto& r : table->items) records.push_back(r);
                                       tables_[item.name] = table;
                                       configs_[item.name] = std::move(records);
                                   }
                                   // Let go of the resource once this dispatch is over.
                                   platform::MainLoop::instance().post([resource] { resource->dispose(); });
                                   // The posted task still owns the resource, so letting go here
                                   // does not destroy it inside its own event.
                                   current_.reset();
                                   ++index_;
                                   // With three items index_ runs through 0, 1 and 2; when it
                                   // reaches 3 the load is complete.
                                   if (index_ < items_.size()) {
                                       loadNext();
                                   } else {
                                       // Both flags change before the event, so a load called from
                                       // a listener returns at once.
                                       loading_ = false;
                                       completed_ = true;
                                       dispatchEventWith(COMPLETE);
                                   }
                               });
    resource->load();
}

// Gives a pointer into configs_, not a copy, so a caller must not keep it across a load or a
// loadVirtualFile of the same name. An unknown name is logged at each call.
const nlohmann::json* ConfigManager::getConfigFile(const std::string& name) const {
    auto it = configs_.find(name);
    if (it == configs_.end()) {
        log()->warn("Try to get null config file.");
        return nullptr;
    }
    return &it->second;
}

// Only XML items have a table; for a JSON or virtual file this gives null, without a warning.
const pellix::TableConfig* ConfigManager::getTableConfig(const std::string& name) const {
    auto it = tables_.find(name);
    return it == tables_.end() ? nullptr : it->second.get();
}

// Null stands for an unknown file, one that is no object, a missing key and a stored JSON null
// alike. The number and text getters then turn to their default.
const nlohmann::json* ConfigManager::value(const std::string& name, const std::string& key) const {
    const nlohmann::json* object = getConfigFile(name);
    if (!object || !object->is_object()) return nullptr;
    auto it = object->find(key);
    if (it == object->end() || it->is_null()) return nullptr;
    return &*it;
}

// The default is clamped too: 3e9 passed as default comes back as 2147483647.
int32_t ConfigManager::getInt(const std::string& name, const std::string& key, double defaultValue) const {
    const nlohmann::json* v = value(name, key);
    return clampToInt(v ? platform::script::toNumber(*v) : defaultValue);
}

double ConfigManager::getNumber(const std::string& name, const std::string& key, double defaultValue) const {
    const nlohmann::json* v = value(name, key);
    // A stored value that converts to NaN gives 0, not the default; the default itself is returned
    // untouched.
    return v ? finiteOrZero(platform::script::toNumber(*v)) : defaultValue;
}

std::string ConfigManager::getString(const std::string& name, const std::string& key,
                                     const std::string& defaultValue) const {
    const nlohmann::json* v = value(name, key);
    // An empty stored text counts as absent, so it gives the default and not "".
    if (!v || (v->is_string() && v->get<std::string>().empty())) return defaultValue;
    return platform::script::toString(*v);
}

nlohmann::json ConfigManager::getObject(const std::string& name, const std::string& key) const {
    const nlohmann::json* v = value(name, key);
    // A falsy value gives JSON null, so the caller cannot tell a stored false from a missing key.
    if (!v || !platform::script::truthy(*v)) return nullptr;
    return *v;
}

void ConfigManager::setInt(const std::string& name, const std::string& key, int32_t v) { store(name, key, v); }

void ConfigManager::setNumber(const std::string& name, const std::string& key, double v) {
    // JSON has no NaN: it would be written as null.
    store(name, key, std::isfinite(v) ? v : 0.0);
}

void ConfigManager::setString(const std::string& name, const std::string& key, const std::string& v) {
    store(name, key, v);
}

void ConfigManager::store(const std::string& name, const std::string& key, nlohmann::json value) {
    auto it = configs_.find(name);
    // A write to an unknown file, or to the array kept for an XML file, is dropped without a
    // message.
    if (it == configs_.end() || !it->second.is_object()) return;
    auto old = it->second.find(key);
    // An equal value is no change and queues no write. JSON numbers compare by value, so 1.0 over
    // a stored 1 is equal, whereas 1 over a stored true is not.
    if (old != it->second.end() && *old == value) return;
    it->second[key] = std::move(value);
    // Changes to other files stay in memory; this class does not write them back.
    if (name == REGISTER_FILE) registerChanged();
}

void ConfigManager::registerChanged() {
    // The game acts on its settings (a merge done, a prompt declined): a kill must not undo
    // them. The changes of one turn are written together, before the next frame is drawn.
    registerDirty_ = true;
    // Ten changes in one turn make one write: the first posts the task, the other nine find the
    // flag set.
    if (registerWriteQueued_) return;
    registerWriteQueued_ = true;
    const platform::LivenessToken::Watch alive = alive_.watch();
    platform::MainLoop::instance().post([this, alive] {
        if (!alive) return;
        // Cleared before saving, so that a later change can queue a write of its own.
        registerWriteQueued_ = false;
        // onDeactivate may have saved in the meantime; the mark is then gone and no second write
        // is made.
        if (registerDirty_) saveRegisterFile();
    });
}

void ConfigManager::loadVirtualFile(const std::string& name, nlohmann::json object) {
    configs_[name] = std::move(object);
    // A table from an earlier XML load under this name would no longer match the new object.
    tables_.erase(name);
}

void ConfigManager::initializeRuntimes(const nlohmann::json& runtimeData) {
    // Any time other than 0 opens updateRuntime. It is set first, so the age is already fresh for
    // whoever reacts to the new values.
    s_lastRuntimeTime = wallNow();
    RuntimeManager::instance().initializeWithRuntimes(runtimeData);
}

bool ConfigManager::saveRegisterFile() {
    auto it = configs_.find(REGISTER_FILE);
    nlohmann::json object = it != configs_.end() ? it->second : nlohmann::json::object();
    std::string why;
    const std::string path = registerFilePath();
    // Bytes that are not valid UTF-8 are replaced. With the default handler dump would throw and
    // the settings would not be written.
    if (!platform::Storage::writeFileAtomic(path, object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                                            &why)) {
        log()->error("The settings file " + path + " cannot be written: " + why);
        // registerDirty_ is left as it was, so a change that could not be written stays marked for
        // a later save.
        return false;
    }
    registerDirty_ = false;
    return true;
}

void ConfigManager::onDeactivate() {
    auto it = configs_.find(REGISTER_FILE);
    if (it != configs_.end() && it->second.is_object()) {
        // Set directly and not through store: the file is saved just below in any case, so there
        // is no write to queue.
        it->second["sound"] = GameSoundManager::isON;
        it->second["music"] = GameSoundManager::isMusic;
    }
    saveRegisterFile();
    // The next activation counts as a direct launch unless something sets another mode before it.
    GlobalValue::launchMode = GlobalValue::DIRECT_LAUNCH;
}

void ConfigManager::onActivate() {
    if (GlobalValue::launchMode == GlobalValue::DIRECT_LAUNCH) StatsTrackingManager::onVisit("DIRECT", "", true);
    updateRuntime(false);
}

// True means that a request was sent, not that new values came. Neither sending nor a failed or
// empty reply moves s_lastRuntimeTime, so once the limit has passed each further call gets through
// the age check until a new set is taken in.
bool ConfigManager::updateRuntime(bool force) {
    // 0 means that no runtime values have been taken in yet. Even force does not get past this: a
    // renewal needs a first set.
    if (s_lastRuntimeTime == 0) return false;
    // With a limit of 600000 ms, a call 599999 ms after the last set stops here and one at 600000
    // ms goes on.
    if (!force && wallNow() - s_lastRuntimeTime < s_renewalLimitMs) return false;
    if (!qdk::NetworkManager::networkEnabled()) return false;
    log()->info("Checking for QRuntime updates.");
    std::optional<std::string> session;
    if (GlobalValue::snManager) session = GlobalValue::snManager->getUserSession();
    if (!session || session->empty()) return false;
    // Runs before serverPath is read, so the URL is built from the address as it stands
    // afterwards.
    ServerSelection::settle();
    const std::string url = GlobalValue::serverPath + "mobile_login.json";
    std::string why;
    // The form below carries the player's session, so an address that the transport rule refuses
    // gets no request.
    if (!platform::address::tokenTransportAllowed(url, &why)) {
        log()->warn("Runtime renewal skipped: " + why);
        return false;
    }
    platform::HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.setForm({{"platform", GlobalValue::platform},
                     {"session", *session},
                     {"qrt_ver", qrtVersion},
                     {"action", "runtime_renew"}});
    // The reply handler is static and captures nothing, so an answer may arrive after this manager
    // is gone.
    platform::HttpClient::instance().send(
        std::move(request), [](const platform::HttpResponse& r) { onRenewalReply(r.status, r.body, r.error); });
    return true;
}

void ConfigManager::onRenewalReply(int status, const std::string& body, const std::string& transportError) {
    if (!transportError.empty() || status < 200 || status >= 300) {
        log()->warn("Could not update runtime: " +
                    (transportError.empty() ? "the server answered " + std::to_string(status) : transportError));
        return;
    }
    // An empty body with a 2xx status means that the version sent as qrt_ver is still current.
    if (body.empty()) {
        log()->info("QRuntime is current, no updated needed.");
        return;
    }
    auto reply = platform::parseJsonOrDiscarded(body);
    if (reply.is_discarded()) {
        log()->warn("Could not update runtime: the reply is not valid JSON");
        return;
    }
    if (reply.is_object() && reply.contains("runtimeData") && platform::script::truthy(reply["runtimeData"])) {
        const auto& data = reply["runtimeData"];
        // Checked before qrtVersion is touched, so a refused set cannot leave its version tag
        // beside the old values.
        if (!data.is_object()) {
            log()->warn("Could not update runtime: \"runtimeData\" is not an object");
            return;
        }
        // A set without its version tag keeps the version we had.
        if (data.contains("qrt_ver") && !data["qrt_ver"].is_null())
            qrtVersion = platform::script::toString(data["qrt_ver"]);
        // The registry may hold no manager when the reply comes; the other branch then takes the
        // same two steps as initializeRuntimes.
        if (GlobalValue::configManager)
            GlobalValue::configManager->initializeRuntimes(data);
        else {
            s_lastRuntimeTime = wallNow();
            RuntimeManager::instance().initializeWithRuntimes(data);
        }
    }
    log()->info("QRuntime Updated.");
}

void ConfigManager::onRuntimesInitialized() {
    auto raw = RuntimeManager::instance().getRawValueAsString(RuntimeConstants::MOBILE_QRT_CHECK_LIMIT);
    // Without a value the limit already in force stays.
    if (!raw) return;
    double seconds = platform::script::parseLeadingInt(*raw);
    // A text without a leading number, or a negative one, gives the limit 0: updateRuntime may
    // then ask at each activation or network event, as far as its other checks allow.
    if (std::isnan(seconds) || seconds < 0) {
        s_renewalLimitMs = 0;
        return;
    }
    // Seconds become milliseconds: "600" gives 600000. The cap comes before the multiplication, so
    // the largest result is 9.0e15, which fits int64_t.
    s_renewalLimitMs = int64_t(std::min(seconds, 9.0e12)) * 1000;
}

// Puts back only the static renewal state; the loaded files and settings belong to the manager
// object.
void ConfigManager::resetForTests() {
    qrtVersion = "0";
    s_renewalLimitMs = DEFAULT_RENEWAL_LIMIT_MS;
    s_lastRuntimeTime = 0;
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "ConfigManager", [] { ConfigManager::resetForTests(); });
} // namespace

} // namespace pondaro
