/*
 * Opens the native extension context once and builds each module wrapper on demand. Control runs
 * from initialize, which connects status events to the callback table, to the getters, which
 * create a module and let it send its own initialise call, to callNative, the path the modules use
 * to reach the context. The state is static and shared, so initialize must come first, and
 * shutdown clears the context and the modules so that initialize can run again.
 */
#include "qdk/Qdk.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/ResetList.h"
#include "qdk/CallBackTable.h"
#include "qdk/adnet/AdNetImplementation.h"
#include "qdk/anonymous/AnonymousImplementation.h"
#include "qdk/economy/EconomyManagerImplementation.h"
#include "qdk/experiment/ExperimentImplementation.h"
#include "qdk/installtracker/InstallTrackerImplementation.h"
#include "qdk/kinloop/KinloopImplementation.h"
#include "qdk/leaderboard/LeaderboardImplementation.h"
#include "qdk/localnotifications/LocalNotificationsImplementation.h"
#include "qdk/misc/MiscImplementation.h"
#include "qdk/msc/MscManagerImplementation.h"
#include "qdk/pushnotifications/PushNotificationsImplementation.h"
#include "qdk/qpatcher/QPatcherImplementation.h"
#include "qdk/track/TrackImplementation.h"

namespace qdk {

namespace {

// Each part of the facade is made and initialised on first use, then kept until reset.
template <class Impl, class Interface>
std::shared_ptr<Interface> madeOnce(std::shared_ptr<Interface>& slot) {
    // The slot is filled only after initialize returns. If that throws, the slot stays empty and
    // the next getter call builds a new object.
    if (!slot) {
        auto impl = std::make_shared<Impl>();
        // Called on the concrete type, because not every interface declares initialize; IAdNet
        // does not.
        impl->initialize();
        slot = impl;
    }
    return slot;
}

} // namespace

void Qdk::initialize(const std::optional<nlohmann::ordered_json>& config) {
    (void)config;
    if (s_initialized) return;
    auto ctx = platform::NativeExtensionContext::open(EXTENSION_ID);
    if (!ctx) throw std::runtime_error("The native extension " + EXTENSION_ID + " is not available.");
    // The listener looks the table up for each event and holds no reference, so it still reaches
    // the current table after resetForTests has replaced it.
    ctx->setStatusListener(
        [](const platform::NativeStatus& status) { CallBackTable::getSingleton().statusUpdate(status); });
    // Set only once the context is open with its listener attached; a failed open leaves the
    // facade uninitialised and a later call may try again.
    s_ext = std::move(ctx);
    s_initialized = true;
}

void Qdk::requireInitialized() {
    if (!s_initialized) throw std::logic_error(NOT_INITIALIZED);
}

platform::NativeValue Qdk::callNative(const std::string& name, const std::vector<platform::NativeValue>& args) {
    if (!s_ext) throw std::logic_error(NOT_INITIALIZED);
    return s_ext->call(name, args);
}

std::shared_ptr<IKinloop> Qdk::kinloop() {
    requireInitialized();
    return madeOnce<KinloopImplementation>(s_kinloop);
}

std::shared_ptr<IMscManager> Qdk::msc() {
    requireInitialized();
    return madeOnce<MscManagerImplementation>(s_msc);
}

std::shared_ptr<ILocalNotifications> Qdk::localNotifications() {
    requireInitialized();
    return madeOnce<LocalNotificationsImplementation>(s_localNotifications);
}

std::shared_ptr<IPushNotifications> Qdk::pushNotifications() {
    requireInitialized();
    return madeOnce<PushNotificationsImplementation>(s_pushNotifications);
}

std::shared_ptr<IInstallTracker> Qdk::installTracker() {
    requireInitialized();
    return madeOnce<InstallTrackerImplementation>(s_installTracker);
}

std::shared_ptr<ITrack> Qdk::track() {
    requireInitialized();
    return madeOnce<TrackImplementation>(s_track);
}

std::shared_ptr<IAdNet> Qdk::adnet() {
    requireInitialized();
    return madeOnce<AdNetImplementation>(s_adnet);
}

std::shared_ptr<IAnonymous> Qdk::anonymous() {
    requireInitialized();
    return madeOnce<AnonymousImplementation>(s_anonymous);
}

std::shared_ptr<IMisc> Qdk::misc() {
    requireInitialized();
    return madeOnce<MiscImplementation>(s_misc);
}

std::shared_ptr<IQPatcher> Qdk::qpatcher() {
    requireInitialized();
    return madeOnce<QPatcherImplementation>(s_qpatcher);
}

std::shared_ptr<ILeaderboard> Qdk::leaderboard() {
    requireInitialized();
    return madeOnce<LeaderboardImplementation>(s_leaderboard);
}

std::shared_ptr<IExperiment> Qdk::experiment() {
    requireInitialized();
    return madeOnce<ExperimentImplementation>(s_experiment);
}

std::shared_ptr<IEconomyManager> Qdk::economy() {
    requireInitialized();
    return madeOnce<EconomyManagerImplementation>(s_economy);
}

// The getters' results are dropped because the slots keep the modules. A throw part-way keeps the
// modules already made, and calling again goes on with the empty slots.
void Qdk::startModules() {
    initialize();
    kinloop();
    msc();
    localNotifications();
    pushNotifications();
    installTracker();
    track();
    adnet();
    anonymous();
    misc();
    qpatcher();
    leaderboard();
    experiment();
}

void Qdk::shutdown() {
    // dispose is called explicitly because ext() hands out shared pointers, so dropping this one
    // need not destroy the context.
    if (s_ext) s_ext->dispose();
    s_ext.reset();
    s_initialized = false;
    // Callers may still hold a module; its native calls throw until initialize runs again.
    s_kinloop.reset();
    s_msc.reset();
    s_localNotifications.reset();
    s_pushNotifications.reset();
    s_installTracker.reset();
    s_track.reset();
    s_adnet.reset();
    s_anonymous.reset();
    s_misc.reset();
    s_qpatcher.reset();
    s_leaderboard.reset();
    s_experiment.reset();
    s_economy.reset();
}

void Qdk::resetForTests() {
    shutdown();
    // shutdown leaves the stub switch as it was, so it is cleared here.
    s_useStubs = false;
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::qdk, "Qdk", [] { Qdk::resetForTests(); });
} // namespace

} // namespace qdk
