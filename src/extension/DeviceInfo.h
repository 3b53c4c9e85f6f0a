#pragma once
#include <memory>
#include <string>

#include "platform/EventDispatcher.h"

namespace platform {
class NativeExtensionContext;
}

namespace pondaro {

// The device model and Android SDK level from the studio's device extension.
class DeviceInfo : public platform::EventDispatcher {
public:
    static inline const std::string EXTENSION_ID = "com.kelbrin.extension";
    // "" when the extension gives nothing.
    static std::string getDeviceModel();
    // The number when it is whole, -1 when there is no answer, 0 for anything else.
    static int getAndroidSDKVersion();
    static void resetForTests();

private:
    static platform::NativeExtensionContext* context();
    static inline std::shared_ptr<platform::NativeExtensionContext> s_context;
};

} // namespace pondaro
