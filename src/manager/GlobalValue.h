#pragma once
#include "kit/RunSettings.h"
#include <cstdint>
#include <memory>
#include <string>

namespace pondaro {

class PondaroPellix;
class ConfigManager;
class TimerManager;
class SNManager;
class PlayerProManager;
class ErrorManager;
class AdManager;
class SlotMachineManager;
class EnergyManager;
class PromoManager;
class NativeApplicationMannager;
class RateNowManager;
class CheckBlobManager;
class LocalNotificationManager;
class PushNotificationManager;
class DeltaManager;
class ISyncManager;
class ExperimentManager;
class StoreManager;

// The application registry: the long-lived managers of the run, over the settings every layer may
// read (RunSettings). The meta game and the screens use it; the board never does.
class GlobalValue : public RunSettings {
public:
    // Application objects and managers.
    static inline PondaroPellix* root = nullptr;
    static inline std::shared_ptr<ConfigManager> configManager;
    static inline std::shared_ptr<TimerManager> timer;
    static inline std::shared_ptr<SNManager> snManager;
    static inline std::shared_ptr<PlayerProManager> playerProManager;
    static inline std::shared_ptr<ErrorManager> errorManager;
    static inline std::shared_ptr<AdManager> adManager;
    static inline std::shared_ptr<SlotMachineManager> slotMachineManager;
    static inline std::shared_ptr<EnergyManager> energyManager;
    static inline std::shared_ptr<PromoManager> promoManager;
    static inline std::shared_ptr<NativeApplicationMannager> nativeApplicationMannager;
    static inline std::shared_ptr<RateNowManager> rateNowManager;
    static inline std::shared_ptr<CheckBlobManager> checkBlobManager;
    static inline std::shared_ptr<LocalNotificationManager> localNotificationManager;
    static inline std::shared_ptr<PushNotificationManager> pushNotificationManager;
    static inline std::shared_ptr<DeltaManager> deltaManager;
    static inline std::shared_ptr<ISyncManager> syncManager;
    static inline std::shared_ptr<ExperimentManager> experimentManager;
    static inline std::shared_ptr<StoreManager> storeKitManager;

    // Stores the document and its stage, then creates the fourteen managers in their order.
    static void init(PondaroPellix* document);
    // The store economy manager for the first completed login; later calls do nothing.
    static void initStoreKit(const std::string& snId);
    // Switches the profile to online synchronisation.
    static void confirmOnline();

    // A friend-delta debug message: logged, and routed to the error log by MOBILE_DBH_DEBUG.
    static void debugMsg(const std::string& message);

    // Lets go of every manager, newest first, while the services they stand on still exist
    // (the composition root's teardown of the game).
    static void release();
    static void resetForTests();
};

} // namespace pondaro
