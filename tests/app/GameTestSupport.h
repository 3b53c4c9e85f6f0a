#pragma once
// Shared set-up of the application shell tests: every registry back to its start, a virtual
// clock, an empty application directory of the test's own.
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameMain.h"
#include "engine/GlobalEngine.h"
#include "engine/classes/mobile/runtime/RuntimeManager.h"
#include "extension/AndroidRateBox.h"
#include "extension/DeviceInfo.h"
#include "kit/GameSoundManager.h"
#include "kit/GameTweenManager.h"
#include "kit/GlobalConfig.h"
#include "kit/TimerManager.h"
#include "logging/Logger.h"
#include "manager/ConfigManager.h"
#include "manager/ErrorManager.h"
#include "manager/GlobalValue.h"
#include "manager/StatsTrackingManager.h"
#include "pellix/Pellix.h"
#include "pellix/config/ConfigFileList.h"
#include "pellix/debug/Debug.h"
#include "pellix/scene/SceneRegistry.h"
#include "platform/AppEvents.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Http.h"
#include "platform/MainLoop.h"
#include "platform/NativeExtension.h"
#include "platform/ResetList.h"
#include "platform/SoundBackend.h"
#include "platform/Storage.h"
#include "qdk/managers/NetworkManager.h"
#include "scene/CommonScene.h"
#include "ui/base/MenuClassTable.h"

namespace gametest {

// Every registry of every layer back to its start (one reset list per layer), the loop on a
// virtual clock, and an empty application folder of the test's own.
inline std::string resetAll() {
    platform::ResetList::resetForTests(platform::Layer::pondaro);
    std::string app = platform::Storage::storageDir() + "/app";
    std::filesystem::create_directories(app);
    platform::Storage::setApplicationDir(app);
    return app;
}

inline platform::VirtualClock& clock() {
    return static_cast<platform::VirtualClock&>(platform::MainLoop::instance().clock());
}

// Moves the virtual clock on and runs one frame of the runtime.
inline void frameAfter(int64_t ms) {
    clock().advance(ms);
    platform::MainLoop::instance().frame();
}

inline void writeAppFile(const std::string& relative, const std::string& content) {
    std::filesystem::path p = std::filesystem::path(platform::Storage::applicationDir()) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::string err;
    if (!platform::Storage::writeFileAtomic(p.string(), content, &err)) throw std::runtime_error(err);
}

} // namespace gametest
