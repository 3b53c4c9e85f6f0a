#include "manager/GlobalValue.h"

#include "engine/GlobalEngine.h"
#include "engine/classes/mobile/runtime/RuntimeConstants.h"
#include "engine/classes/mobile/runtime/RuntimeManager.h"
#include "kit/TimerManager.h"
#include "logging/Logger.h"
#include "manager/ConfigManager.h"
#include "manager/ErrorManager.h"
#include "manager/ISyncManager.h"
#include "manager/NativeApplicationMannager.h"
#include "manager/OnlineSyncManager.h"
#include "manager/PlayerProManager.h"
#include "manager/SNManager.h"
#include "manager/StoreManager.h"
#include "platform/ResetList.h"
#include "platform/ScriptValue.h"

namespace pondaro {

namespace {
const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<GlobalValue>();
    return logger;
}
} // namespace

void GlobalValue::initStoreKit(const std::string& snId) {
    if (storeKitManager) return;
    storeKitManager = std::make_shared<StoreManager>(snId);
}

void GlobalValue::confirmOnline() {
    if (syncManager) syncManager->dispose();
    syncManager = std::make_shared<OnlineSyncManager>();
    connectToQuarnServer = true;
    if (playerProManager) playerProManager->syncPlayerInfo();
}

void GlobalValue::debugMsg(const std::string& message) {
    if (s_deltaDebug.is_null() && RuntimeManager::isInitialized()) {
        try {
            s_deltaDebug = RuntimeManager::instance().getJsonValue(RuntimeConstants::MOBILE_DBH_DEBUG);
        } catch (const std::exception&) {
            // A damaged value is as good as none; the next message tries again.
            s_deltaDebug = nullptr;
        }
        if (!s_deltaDebug.is_object()) s_deltaDebug = nullptr;
    }
    log()->debug(message);
    if (!s_deltaDebug.is_object()) return;
    auto text = [&](const char* key) -> std::string {
        auto it = s_deltaDebug.find(key);
        return it != s_deltaDebug.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (text("logToSplunk") != "true") return;
    if (text("logOnlyListedIDs") == "true") {
        bool hasList = s_deltaDebug.contains("IDlist") && s_deltaDebug["IDlist"].is_string();
        std::string list = text("IDlist");
        if (!hasList || list.find(GlobalEngine::qid) == std::string::npos) {
            log()->debug("not printing, no matching qid. G.qid: " + GlobalEngine::qid + ", list: " + list);
            return;
        }
    }
    if (errorManager) errorManager->logError("DBFF: " + message);
}

void GlobalValue::release() {
    storeKitManager.reset();
    experimentManager.reset();
    if (syncManager) syncManager->dispose();
    syncManager.reset();
    deltaManager.reset();
    pushNotificationManager.reset();
    localNotificationManager.reset();
    checkBlobManager.reset();
    rateNowManager.reset();
    if (nativeApplicationMannager) nativeApplicationMannager->dispose();
    nativeApplicationMannager.reset();
    promoManager.reset();
    energyManager.reset();
    slotMachineManager.reset();
    adManager.reset();
    errorManager.reset();
    if (playerProManager) playerProManager->dispose();
    playerProManager.reset();
    snManager.reset();
    if (timer) timer->dispose();
    timer.reset();
    configManager.reset();
    resManager.reset();
    stage.reset();
    pellixImpl = nullptr;
    root = nullptr;
}

void GlobalValue::resetForTests() {
    release();
    s_slowDevice = true;
    root = nullptr;
    stage.reset();
    pellixImpl = nullptr;
    resManager.reset();
    configManager.reset();
    if (timer) timer->dispose();
    timer.reset();
    deltaManager.reset();
    pushNotificationManager.reset();
    localNotificationManager.reset();
    checkBlobManager.reset();
    rateNowManager.reset();
    nativeApplicationMannager.reset();
    promoManager.reset();
    energyManager.reset();
    slotMachineManager.reset();
    adManager.reset();
    errorManager.reset();
    playerProManager.reset();
    snManager.reset();
    syncManager.reset();
    experimentManager.reset();
    storeKitManager.reset();

    RunSettings::resetForTests();
    s_deltaDebug = nullptr;
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "GlobalValue", [] { GlobalValue::resetForTests(); });
} // namespace

} // namespace pondaro
