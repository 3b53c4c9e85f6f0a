#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/LivenessToken.h"
#include "platform/NativeExtension.h"

namespace platform {

// The studio's device extension ("com.kelbrin.extension") on the desktop: the device model, the
// Android SDK level and the rate-this-app prompt. Settings, "device/settings.json" in the
// storage directory (every key optional):
//   "model": "Linux Desktop"          the model name getDeviceModel answers
//   "sdkLevel": 19                    the SDK level getAndroidSDKVersion answers
//   "rateAnswer": "LATER_SELECTED"    what the prompt answers headless (or "none": no prompt)
// In a window build the prompt is a message box with the three buttons.
class DesktopDeviceExtension : public NativeExtensionHandler {
public:
    static inline const std::string EXTENSION_ID = "com.kelbrin.extension";
    static inline const std::string SETTINGS_FILE = "device/settings.json";
    static inline const std::string DEFAULT_MODEL = "Linux Desktop";
    static constexpr int DEFAULT_SDK_LEVEL = 19;

    explicit DesktopDeviceExtension(bool interactive);
    // Plugs the stand-in into the native-extension registry.
    static void install(bool interactive);

    NativeValue call(const std::string& name, const std::vector<NativeValue>& args) override;
    const nlohmann::json& settings() const { return settings_; }

private:
    void readSettings();
    std::string askPlayer(const std::vector<NativeValue>& args) const;

    bool interactive_;
    nlohmann::json settings_ = nlohmann::json::object();
    LivenessToken alive_;
};

} // namespace platform
