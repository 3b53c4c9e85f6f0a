#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/EventDispatcher.h"
#include "platform/LivenessToken.h"

namespace pellix {
class TableConfig;
class BaseResource;
} // namespace pellix

namespace platform {
class XmlDocument;
}

namespace pondaro {

// The game's configuration service: the local settings file "registerInfo", the data files the
// embedded global configuration lists, and objects handed in at run time. It copies the global
// configuration into GlobalValue, answers typed lookups with defaults, writes the settings file
// back and renews the server runtime values.
//
// Sends "complete" once, when the last listed data file is in. A data file that cannot be read
// or decoded sends "configloaderror" instead (data: std::string naming the file and the fault)
// and loading stops there.
class ConfigManager : public platform::EventDispatcher {
public:
    static constexpr const char* REGISTER_FILE = "registerInfo";
    static constexpr const char* REGION_LEVEL_FILE = "regionLevel";
    static constexpr const char* GAME_SETTING_FILE = "gameSetting";
    static constexpr const char* LOC_LANGUAGE_FILE = "loc_language";
    static constexpr const char* SLOT_MACHINE_CONFIG = "slotMachineConfig";
    static constexpr const char* BASE_REGISTER_DIRECTORY = "data";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* LOAD_ERROR = "configloaderror";
    static constexpr int64_t DEFAULT_RENEWAL_LIMIT_MS = 300000;

    // Reads the settings file, applies the sound switches, copies the embedded global
    // configuration (GlobalConfig) and registers the activation, runtime and network listeners.
    ConfigManager();
    ~ConfigManager() override;
    ConfigManager(const ConfigManager&) = delete;
    ConfigManager& operator=(const ConfigManager&) = delete;

    // Loads the listed data files one after the other; "complete" after the last one, at once
    // (inside this call) when the list is empty.
    void load();
    bool loading() const { return loading_; }
    bool completed() const { return completed_; }
    // The fault that stopped loading (empty when none).
    const std::string& loadError() const { return loadError_; }
    // What was wrong with the settings file at start (empty when nothing).
    const std::string& settingsProblem() const { return settingsProblem_; }
    // The sound and music switches as read ({sound, music}), for the settings screen.
    const std::vector<int>& soundStateData() const { return soundStateData_; }

    // The configuration object of that name; nullptr (and the warning "Try to get null config
    // file.") when there is none. An XML data file appears as a list of its records.
    const nlohmann::json* getConfigFile(const std::string& name) const;
    // The record table of an XML data file ("loc_language"); nullptr when there is none.
    const pellix::TableConfig* getTableConfig(const std::string& name) const;

    // Truncated toward zero; NaN reads 0 and values beyond 32 bits clamp. The default is
    // converted the same way ("0.01" reads 0, true reads 1).
    int32_t getInt(const std::string& name, const std::string& key, double defaultValue) const;
    // A non-numeric text reads 0.
    double getNumber(const std::string& name, const std::string& key, double defaultValue) const;
    // The empty text counts as absent; numbers give their decimal text, true "true".
    std::string getString(const std::string& name, const std::string& key, const std::string& defaultValue = "") const;
    // The stored value, or null for a missing one or one that counts as false.
    nlohmann::json getObject(const std::string& name, const std::string& key) const;

    // A change of "registerInfo" reaches the settings file before the next frame (written whole
    // or not at all, the changes of one turn together); setting the value it has changes nothing.
    void setInt(const std::string& name, const std::string& key, int32_t value);
    void setNumber(const std::string& name, const std::string& key, double value);
    void setString(const std::string& name, const std::string& key, const std::string& value);
    // Stores the object under the name, replacing an earlier one.
    void loadVirtualFile(const std::string& name, nlohmann::json object);

    // Records now as the last runtime time and installs the values in RuntimeManager.
    void initializeRuntimes(const nlohmann::json& runtimeData);
    // Writes "registerInfo" to the settings file at once, whole or not at all.
    bool saveRegisterFile();
    // Where the settings file lives (under the storage directory).
    static std::string registerFilePath();

    // Asks the game's web server for newer runtime values; true when a request went out.
    static bool updateRuntime(bool force = false);
    // The version tag of the runtime value set received last.
    static inline std::string qrtVersion = "0";
    static int64_t renewalLimitMs() { return s_renewalLimitMs; }
    static int64_t lastRuntimeTime() { return s_lastRuntimeTime; }
    // The renewal reply's handling (public for the tests of malformed replies).
    static void onRenewalReply(int status, const std::string& body, const std::string& transportError);

    static void resetForTests();

private:
    struct Item {
        std::string name, type, path;
    };
    void readRegisterFile();
    void applySoundSwitches();
    void copyGlobalConfig(const platform::XmlDocument& doc);
    void choosePlatform(const platform::XmlDocument& doc);
    void loadNext();
    void failLoad(const std::string& message);
    void onDeactivate();
    void onActivate();
    static void onRuntimesInitialized();
    const nlohmann::json* value(const std::string& name, const std::string& key) const;
    void store(const std::string& name, const std::string& key, nlohmann::json value);
    void registerChanged();

    std::map<std::string, nlohmann::json> configs_;
    std::map<std::string, std::shared_ptr<pellix::TableConfig>> tables_;
    std::vector<Item> items_;
    size_t index_ = 0;
    bool loading_ = false;
    bool completed_ = false;
    std::string loadError_;
    std::string settingsProblem_;
    std::vector<int> soundStateData_;
    std::shared_ptr<pellix::BaseResource> current_;
    std::vector<platform::ListenerToken> appTokens_;
    platform::ListenerToken runtimeToken_;
    platform::ListenerToken networkToken_;
    platform::LivenessToken alive_;
    bool registerDirty_ = false;       // changes not on disk yet
    bool registerWriteQueued_ = false; // a write before the next frame is asked for

    static inline int64_t s_renewalLimitMs = DEFAULT_RENEWAL_LIMIT_MS;
    static inline int64_t s_lastRuntimeTime = 0;
};

} // namespace pondaro
