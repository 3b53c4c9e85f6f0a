/*
 * Gets the login reply, from the server or from data kept on the device, and sets up the game's
 * managers from it. activate posts the session and handles the answer in a callback; the offline
 * anonymous login goes through activateOffline instead. Both paths end in takeReply, and the state
 * completes only when that returns true. An accepted server reply is written to LAST_LOGIN_FILE,
 * which a later offline run reads first.
 */
#include "manager/login/StateSyncQuarnServer.h"

#include "dorvak/client/Dorvak.h"
#include "dorvak/client/base/PersistentLocalStore.h"
#include "engine/GlobalEngine.h"
#include "engine/ServerSelection.h"
#include "engine/classes/ProfileLink.h"
#include "engine/classes/mobile/runtime/RuntimeManager.h"
#include "engine/model/ModelManager.h"
#include "logging/Logger.h"
#include "manager/ConfigManager.h"
#include "manager/ErrorManager.h"
#include "manager/ExperimentManager.h"
#include "manager/GlobalValue.h"
#include "manager/SNManager.h"
#include "manager/login/LoginContext.h"
#include "manager/login/LoginStateManager.h"
#include "manager/login/SNStateManager.h"
#include "platform/Http.h"
#include "platform/JsonWriter.h"
#include "platform/Storage.h"

namespace pondaro {

using Json = nlohmann::ordered_json;

StateSyncQuarnServer::StateSyncQuarnServer(LoginStateManager& manager, double timeoutSeconds)
    : LoginBaseState(manager, timeoutSeconds) {
    name_ = "syncQuarnServer";
}

void StateSyncQuarnServer::activate(LoginContext& context) {
    LoginBaseState::activate(context);
    const std::string snid = context.snid.value_or(SNManager::MODE_SN);
    // Only the anonymous login has an offline path. A social login, or a context without a snid,
    // goes on to post even when offline.
    if (ServerSelection::offline() && snid == SNManager::MODE_ANONYMOUS) {
        activateOffline();
        return;
    }
    auto session = SNManager::sessionFor(snid);
    // A session that is not JSON text stops here; the time-out offers the retry.
    if (!session || platform::parseOrderedJsonOrDiscarded(*session).is_discarded()) return;
    SNStateManager::instance().setCurrentPhase(SNStateManager::SN_PHASE_LOAD_PARAMS);
    auto watch = alive_.watch();
    const bool sent = SNManager::postForm(
        "mobile_login.json", {{"platform", GlobalValue::platform}, {"session", *session}},
        [this, watch](const platform::HttpResponse& r) {
            // The answer may arrive after this state is gone, so watch is tested before any member
            // is touched.
            if (!watch) return;
            if (!r.error.empty() || r.status == 0) {
                // Not asked whether the time-out fired: this dialog takes its place.
                if (GlobalValue::errorManager)
                    GlobalValue::errorManager->logError("StateSyncQuarnServer.onConnectError: errorID = " +
                                                        std::to_string(r.status) + ", message = " + r.error);
                removeTimeout();
                showRetry("$RetryInternet");
                return;
            }
            if (checkIfCancel()) return;
            // A bad status is only logged, as the body decides: a 500 without a runtimeData object
            // stops in takeReply, one with usable data goes through.
            if (r.status < 200 || r.status >= 300) log()->info("httpStatusHandler: " + std::to_string(r.status));
            SNStateManager::instance().setCurrentPhase(SNStateManager::SN_PHASE_LOAD_PARAMS_COMPLETE);
            Json reply = platform::parseOrderedJsonOrDiscarded(r.body);
            if (!takeReply(reply, false)) return;
            // What the next offline run starts from (the token is not kept).
            Json kept = reply;
            kept.erase("dvAuthToken");
            // Written only after takeReply accepted the reply, so an unusable answer never
            // replaces the last good one.
            platform::Storage::writeFileAtomic(platform::Storage::storagePath(LAST_LOGIN_FILE), kept.dump());
            complete();
        });
    // When the request could not be sent, the retry is offered at once.
    if (!sent) showRetry("$RetryInternet");
}

void StateSyncQuarnServer::activateOffline() {
    SNStateManager::instance().setCurrentPhase(SNStateManager::SN_PHASE_LOAD_PARAMS);
    std::optional<std::string> text = platform::Storage::readFile(platform::Storage::storagePath(LAST_LOGIN_FILE));
    // A missing file gives a null value and broken text a discarded one. Neither is an object, so
    // both fall back to the built-in set, as does a kept reply without runtimeData.
    Json reply = text ? platform::parseOrderedJsonOrDiscarded(*text) : Json();
    if (!reply.is_object() || !reply.contains("runtimeData")) {
        auto path = platform::Storage::assetPath(OFFLINE_LOGIN_FILE);
        text = path ? platform::Storage::readFile(*path) : std::nullopt;
        reply = text ? platform::parseOrderedJsonOrDiscarded(*text) : Json();
    }
    SNStateManager::instance().setCurrentPhase(SNStateManager::SN_PHASE_LOAD_PARAMS_COMPLETE);
    if (!takeReply(reply, true)) return;
    complete();
}

// Usable means an object that holds a runtimeData object; the token, experiments and qrt_ver may
// be missing. The check comes before the managers are touched, so a refused reply leaves them as
// they were.
bool StateSyncQuarnServer::takeReply(const Json& reply, bool offline) {
    if (!reply.is_object() || !reply.contains("runtimeData") || !reply["runtimeData"].is_object()) {
        if (GlobalValue::errorManager)
            GlobalValue::errorManager->logError(
                std::string("StateSyncQuarnServer: ") +
                (offline ? "no usable offline login data" : "login reply without runtimeData"));
        return false;
    }
    std::string token;
    if (reply.contains("dvAuthToken") && reply["dvAuthToken"].is_string()) token = reply["dvAuthToken"];
    // Without an experiments array the manager is still built, on an empty list. The dump and
    // parse turn the ordered JSON into the plain type.
    nlohmann::json experiments = nlohmann::json::array();
    if (reply.contains("experiments") && reply["experiments"].is_array())
        experiments = nlohmann::json::parse(reply["experiments"].dump());
    GlobalValue::experimentManager = std::make_shared<ExperimentManager>(experiments);
    if (auto& f = ProfileLink::current().setEnergyValuesBasedOnExperiments) f();
    const nlohmann::json runtime = nlohmann::json::parse(reply["runtimeData"].dump());
    // A string is taken as it stands because dump() would add quotes to it; a number such as 12
    // becomes the text 12. A missing or null value leaves the earlier version in place.
    if (runtime.contains("qrt_ver") && !runtime["qrt_ver"].is_null())
        ConfigManager::qrtVersion =
            runtime["qrt_ver"].is_string() ? runtime["qrt_ver"].get<std::string>() : runtime["qrt_ver"].dump();
    if (GlobalValue::configManager) {
        GlobalValue::configManager->initializeRuntimes(runtime);
        // A missing table costs only this one virtual file: the exception ends here and the login
        // goes on.
        try {
            GlobalValue::configManager->loadVirtualFile("slotMachineConfig",
                                                        RuntimeManager::instance().getJsonValue("MOBILE_SLOT_MACHINE"));
        } catch (const std::exception& e) {
            log()->warn(std::string("No slot-machine table in the runtime data: ") + e.what());
        }
    }
    ModelManager::instance().initialize(GlobalValue::dvUrl, GlobalValue::mqsUrl, token);
    if (offline && GlobalEngine::dorvak) {
        // No token names the player: the copy cache is named after the anonymous id itself, as
        // the server's tokens would name it, so the next online run finds these saves.
        GlobalEngine::dorvak->setOffline(true);
        GlobalEngine::dorvak->setLocalstore(
            std::make_shared<dorvak::PersistentLocalStore>("dorvak-" + platform::Storage::safeName(GlobalEngine::qid)));
    }
    return true;
}

} // namespace pondaro
