#include "manager/GlobalValue.h"

#include "engine/classes/DeltaBlobHandler.h"
#include "kit/TimerManager.h"
#include "manager/ConfigManager.h"
#include "manager/ErrorManager.h"
#include "manager/ISyncManager.h"
#include "manager/NativeApplicationMannager.h"
#include "manager/OnlineSyncManager.h"
#include "manager/PlayerProManager.h"
#include "manager/SNManager.h"
#include "manager/StoreManager.h"
#include "pellix/config/TableConfig.h"
#include "platform/ResetList.h"
#include "platform/ScriptValue.h"

namespace pondaro {

namespace {
// The texts every layer reads come from the configuration this registry holds.
const pellix::TableConfig* configuredTexts() {
    return GlobalValue::configManager ? GlobalValue::configManager->getTableConfig(ConfigManager::LOC_LANGUAGE_FILE)
                                      : nullptr;
}
[[maybe_unused]] const bool s_textsInstalled = (RunSettings::textTable = &configuredTexts, true);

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

void GlobalValue::debugMsg(const std::string& message) { DeltaBlobHandler::debugMsg(message); }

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
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "GlobalValue", [] { GlobalValue::resetForTests(); });
} // namespace

} // namespace pondaro
