#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/LivenessToken.h"
#include "platform/NativeExtension.h"
#include "platform/sdk/SdkJournal.h"
#include "platform/sdk/SdkModuleHandler.h"

namespace platform {

// The SDK's native extension on the desktop. Routes each call by its module prefix to a handler,
// answers asynchronous operations with status events through the main loop, keeps a journal of
// calls and answers (secrets masked) in the storage directory and reads its settings there.
//
// Settings, "sdk/settings.json" (every key optional):
//   "journal": true        write sdk/journal.log
//   "answerDelayMs": 0     extra delay before each asynchronous answer
//   "dialogButton": 0      the button a dialog answers with
//   "kinloopErrorStr": false   friend pages carry "errorStr" "OK" instead of the Android "errorMsg" ""
//   "kinloopFailure": ""   "406", "noData", "noAnswer" (connect) or "badSession" (getUserSession)
//   "experiments": {}      experiment name -> the variant the experiment module answers
//   "economyPurchaseMode": "approve"   the sandbox store's answer to a purchase (SdkEconomyHandler)
class DesktopSdkExtension : public NativeExtensionHandler {
public:
    static inline const std::string EXTENSION_ID = "com.quarn.nativeExtensions";
    static inline const std::string SETTINGS_FILE = "sdk/settings.json";
    static inline const std::string JOURNAL_FILE = "sdk/journal.log";
    // The generic entry: its first argument is the call name to route by.
    static inline const std::string NATIVE = "_native";
    using ModuleFactory = std::function<std::shared_ptr<SdkModuleHandler>()>;

    DesktopSdkExtension();
    ~DesktopSdkExtension() override;

    // Plugs the stand-in into the native-extension registry.
    static void install();
    // Handlers of further modules, made with every new extension.
    static void registerModule(ModuleFactory factory);
    static void resetForTests();

    void addHandler(std::shared_ptr<SdkModuleHandler> handler);
    // The handler with the longest prefix the call name begins with, or null.
    SdkModuleHandler* handlerFor(const std::string& callName) const;
    template <class H>
    H* handler() const {
        for (const auto& h : handlers_)
            if (auto* p = dynamic_cast<H*>(h.get())) return p;
        return nullptr;
    }

    NativeValue call(const std::string& name, const std::vector<NativeValue>& args) override;

    // A status event with the payload as JSON text; it arrives later through the main loop.
    void answer(const std::string& code, const nlohmann::ordered_json& payload);
    void answerText(const std::string& code, const std::string& level);
    // Work for the next turn (never inside the call); dropped if the extension is gone by then.
    void runLater(std::function<void()> task);

    const nlohmann::ordered_json& settings() const { return settings_; }
    int settingInt(const std::string& key, int fallback) const;
    void journal(const std::string& entry);

private:
    void readSettings();
    NativeValue callHandler(SdkModuleHandler& h, const std::string& name, const std::string& op,
                            const std::vector<NativeValue>& args);

    std::vector<std::shared_ptr<SdkModuleHandler>> handlers_;
    nlohmann::ordered_json settings_ = nlohmann::ordered_json::object();
    bool journalOn_ = true;
    SdkJournal journal_{JOURNAL_FILE};
    std::set<std::string> unhandled_;
    LivenessToken alive_;
};

} // namespace platform
