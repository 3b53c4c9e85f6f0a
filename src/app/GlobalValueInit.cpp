#include "manager/GlobalValue.h"

#include "app/GameMain.h"
#include "app/LevelFlowWiring.h"
#include "app/PondaroPellix.h"
#include "app/ProfileLinkWiring.h"
#include "engine/ServerSelection.h"
#include "engine/classes/DeltaBlobHandler.h"
#include "game/objects/Cloud.h"
#include "kit/TimerManager.h"
#include "manager/AdManager.h"
#include "manager/CheckBlobManager.h"
#include "manager/ConfigManager.h"
#include "manager/DeltaManager.h"
#include "manager/EnergyManager.h"
#include "manager/ErrorManager.h"
#include "manager/ExperimentManager.h"
#include "manager/LocalNotificationManager.h"
#include "manager/NativeApplicationMannager.h"
#include "manager/PlayerProManager.h"
#include "manager/PromoManager.h"
#include "manager/PushNotificationManager.h"
#include "manager/RateNowManager.h"
#include "manager/SNManager.h"
#include "manager/SlotMachineManager.h"
#include "platform/NativeExtension.h"
#include "qdk/Qdk.h"
#include "scene/LevelFlowHooks.h"
#include "ui/ScreenRegistration.h"

namespace pondaro {

// The registry is filled here, by the composition root: it makes the managers and joins the
// layers, so nothing below the app names what it is joined to.
void GlobalValue::init(PondaroPellix* document) {
    root = document;
    // The configuration's addresses give way to the server this run plays on.
    ServerSelection::apply();
    stage = document ? document->stage() : nullptr;
    // Every SDK module once, each with its initialise call, before the managers that use them.
    // The start-up plugs the SDK in first; a run without it has no modules to start.
    if (platform::NativeExtensionRegistry::has(qdk::Qdk::EXTENSION_ID)) qdk::Qdk::startModules();
    // The order matters: each constructor may use only what was made before it.
    timer = std::make_shared<TimerManager>();
    snManager = std::make_shared<SNManager>();
    playerProManager = std::make_shared<PlayerProManager>();
    errorManager = std::make_shared<ErrorManager>();
    adManager = std::make_shared<AdManager>();
    slotMachineManager = std::make_shared<SlotMachineManager>();
    energyManager = std::make_shared<EnergyManager>();
    promoManager = std::make_shared<PromoManager>();
    nativeApplicationMannager = std::make_shared<NativeApplicationMannager>();
    rateNowManager = std::make_shared<RateNowManager>();
    checkBlobManager = std::make_shared<CheckBlobManager>();
    localNotificationManager = std::make_shared<LocalNotificationManager>();
    pushNotificationManager = std::make_shared<PushNotificationManager>();
    localNotificationManager->shouldCancelLoadNotification();
    deltaManager = std::make_shared<DeltaManager>();
    // The scene flow starts the incoming friend deltas each time the menu scene is entered.
    GameMain::deltaPullStarter = [] { DeltaBlobHandler::instance().startTimerForDeltaBlob(); };
    ProfileLinkWiring::install();
    LevelFlowWiring::install();
    screens::registerAll();
    // The scene steps the storm clouds of a level through this slot.
    LevelFlowHooks::updateCloud = [](Cloud& cloud, double delta) { cloud.update(delta); };
}

} // namespace pondaro
