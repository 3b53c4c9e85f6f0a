/*
 * Handles the registry's larger state changes: opening the store, going online, taking over a
 * replaced blob and letting go of the managers. The managers are static shared pointers that may
 * be null, so the functions test them before calling in. A listener for replaced blobs is
 * registered during static initialisation and works through whatever syncManager is current when
 * the event arrives.
 */
#include "manager/GlobalValue.h"

#include "engine/classes/DeltaBlobHandler.h"
#include "engine/classes/ProfileLink.h"
#include "engine/model/ModelManager.h"
#include "engine/model/PersistEvents.h"
#include "kit/TimerManager.h"
#include "manager/ConfigManager.h"
#include "manager/ErrorManager.h"
#include "manager/ISyncManager.h"
#include "manager/NativeApplicationMannager.h"
#include "manager/OnlineSyncManager.h"
#include "manager/PlayerProManager.h"
#include "manager/SNManager.h"
#include "manager/StoreManager.h"
#include "platform/ResetList.h"

namespace pondaro {

namespace {
// After a save conflict the synchroniser takes the profile over to the server's copy: the copy
// it loads is rebuilt on, and the rebuilt profile is copied back into the blob.
void onBlobReplaced(platform::Event& event) {
    auto& e = static_cast<BlobReplacedEvent&>(event);
    // Without a synchroniser this listener leaves the event unmarked.
    if (!GlobalValue::syncManager) return;
    e.handled = true;
    auto blob = GlobalValue::syncManager->load();
    if (auto& rebuild = ProfileLink::current().rebuildAfterConflict; rebuild && blob) rebuild(blob, e.device);
    // Tested again because the rebuild hook ran in between and may have changed the registry. The
    // blob is fetched afresh instead of reusing the loaded one.
    if (GlobalValue::syncManager) GlobalValue::syncManager->save(ModelManager::loggedInUserBlob());
}
[[maybe_unused]] const platform::ListenerToken s_blobReplaced =
    PersistEvents::instance().addEventListener(PersistEvents::BLOB_REPLACED, onBlobReplaced);
} // namespace

void GlobalValue::initStoreKit(const std::string& snId) {
    if (storeKitManager) return;
    storeKitManager = std::make_shared<StoreManager>(snId);
}

void GlobalValue::confirmOnline() {
    // The old synchroniser is disposed before its replacement is built, and the replacement is in
    // place before syncPlayerInfo runs.
    if (syncManager) syncManager->dispose();
    syncManager = std::make_shared<OnlineSyncManager>();
    connectToQuarnServer = true;
    if (playerProManager) playerProManager->syncPlayerInfo();
}

void GlobalValue::debugMsg(const std::string& message) { DeltaBlobHandler::debugMsg(message); }

void GlobalValue::release() {
    storeKitManager.reset();
    experimentManager.reset();
    // reset() drops only the registry's reference, so dispose() is called first and runs even when
    // another owner keeps the object alive.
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
    // Goes before errorManager and playerProManager, which EnergyManager reads while it runs.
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
    // release() lets go of every manager; what is left is the settings of a fresh run.
    release();
    RunSettings::resetForTests();
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "GlobalValue", [] { GlobalValue::resetForTests(); });
} // namespace

} // namespace pondaro
