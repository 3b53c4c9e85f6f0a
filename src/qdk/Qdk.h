#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/NativeExtension.h"

namespace qdk {

class IKinloop;
class IMscManager;
class ILocalNotifications;
class IPushNotifications;
class IInstallTracker;
class ITrack;
class IAdNet;
class IAnonymous;
class IMisc;
class IQPatcher;
class ILeaderboard;
class IExperiment;
class IEconomyManager;

// The static facade over the SDK's native extension: it opens the one context and hands out one
// wrapper per module, made on first use after initialize().
class Qdk {
public:
    static inline const std::string EXTENSION_ID = "com.quarn.nativeExtensions";
    static inline const std::string NATIVE = "_native";
    static inline const std::string NOT_INITIALIZED = "Qdk has not been initialized.";

    // Pages of the social hub as bits.
    static constexpr int32_t PAGE_VIEW_GAMES = 1;
    static constexpr int32_t PAGE_VIEW_FRIENDS = 2;
    static constexpr int32_t PAGE_VIEW_FEEDS = 4;
    static constexpr int32_t PAGE_VIEW_INBOX = 8;

    // The first call opens the context and attaches the callback table to its status events;
    // later calls do nothing. The config is not used. Throws when the extension is not there.
    static void initialize(const std::optional<nlohmann::ordered_json>& config = std::nullopt);
    static bool initialized() { return s_initialized; }

    // Module getters; each throws "Qdk has not been initialized." before initialize().
    static std::shared_ptr<IKinloop> kinloop();
    static std::shared_ptr<IMscManager> msc();
    static std::shared_ptr<ILocalNotifications> localNotifications();
    static std::shared_ptr<IPushNotifications> pushNotifications();
    static std::shared_ptr<IInstallTracker> installTracker();
    static std::shared_ptr<ITrack> track();
    static std::shared_ptr<IAdNet> adnet();
    static std::shared_ptr<IAnonymous> anonymous();
    static std::shared_ptr<IMisc> misc();
    static std::shared_ptr<IQPatcher> qpatcher();
    static std::shared_ptr<ILeaderboard> leaderboard();
    static std::shared_ptr<IExperiment> experiment();
    // Not among startModules: the store makes it when the first login completes.
    static std::shared_ptr<IEconomyManager> economy();

    // The game's start-up of the SDK: opens the context and makes every module, in the order of
    // the getters, so each sends its initialise call once. Later calls do nothing more.
    static void startModules();

    // While on, the operations that honour it send nothing and register nothing.
    static bool useStubs() { return s_useStubs; }
    static void setUseStubs(bool on) { s_useStubs = on; }

    static std::shared_ptr<platform::NativeExtensionContext> ext() { return s_ext; }
    // One synchronous native call on the context.
    static platform::NativeValue callNative(const std::string& name,
                                            const std::vector<platform::NativeValue>& args = {});

    // The end of the run: the extension context is disposed and the facade is uninitialised.
    static void shutdown();
    static void resetForTests();

private:
    static void requireInitialized();

    static inline std::shared_ptr<platform::NativeExtensionContext> s_ext;
    static inline bool s_initialized = false;
    static inline bool s_useStubs = false;
    static inline std::shared_ptr<IKinloop> s_kinloop;
    static inline std::shared_ptr<IMscManager> s_msc;
    static inline std::shared_ptr<ILocalNotifications> s_localNotifications;
    static inline std::shared_ptr<IPushNotifications> s_pushNotifications;
    static inline std::shared_ptr<IInstallTracker> s_installTracker;
    static inline std::shared_ptr<ITrack> s_track;
    static inline std::shared_ptr<IAdNet> s_adnet;
    static inline std::shared_ptr<IAnonymous> s_anonymous;
    static inline std::shared_ptr<IMisc> s_misc;
    static inline std::shared_ptr<IQPatcher> s_qpatcher;
    static inline std::shared_ptr<ILeaderboard> s_leaderboard;
    static inline std::shared_ptr<IExperiment> s_experiment;
    static inline std::shared_ptr<IEconomyManager> s_economy;
};

} // namespace qdk
