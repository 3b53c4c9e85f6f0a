/*
 * Brings a player online without the login state machine. applyReply() spreads a login reply over
 * the global managers, and login() sets the player, fetches the blobs and finishes in the fetch's
 * callback. Managers are reached through GlobalValue, and a missing energy, config or SN manager
 * is passed over.
 */
#include "manager/OfflineLogin.h"

#include "engine/GlobalEngine.h"
#include "engine/model/ModelManager.h"
#include "manager/ConfigManager.h"
#include "manager/EnergyManager.h"
#include "manager/ExperimentManager.h"
#include "manager/GlobalValue.h"
#include "manager/SNManager.h"
#include "manager/login/StateConnectToSN.h"
#include "platform/JsonWriter.h"

namespace pondaro {

std::string OfflineLogin::applyReply(const nlohmann::json& reply) {
    if (!reply.is_object()) return "the login reply is not a JSON object";
    auto experiments = reply.contains("experiments") ? reply["experiments"] : nlohmann::json::array();
    // Replaced before the energy values are set, so that they can follow the new experiments. A
    // reply without "experiments" gives a manager built from an empty array.
    GlobalValue::experimentManager = std::make_shared<ExperimentManager>(experiments);
    if (GlobalValue::energyManager) GlobalValue::energyManager->setEngergyValuesBasedOnExperiments();
    nlohmann::json runtime = reply.contains("runtimeData") && reply["runtimeData"].is_object()
                                 ? reply["runtimeData"]
                                 : nlohmann::json::object();
    if (GlobalValue::configManager) {
        GlobalValue::configManager->initializeRuntimes(runtime);
        // The table may come as an object or as a string holding JSON, which is parsed first. A
        // missing key or text that does not parse ends up as a non-object, and the virtual file is
        // then not loaded.
        nlohmann::json slot =
            runtime.contains("MOBILE_SLOT_MACHINE") ? runtime["MOBILE_SLOT_MACHINE"] : nlohmann::json();
        if (slot.is_string()) slot = platform::parseJsonOrDiscarded(slot.get<std::string>());
        if (slot.is_object()) GlobalValue::configManager->loadVirtualFile(ConfigManager::SLOT_MACHINE_CONFIG, slot);
    }
    return "";
}

void OfflineLogin::login(const std::string& mode, const std::string& qid, std::function<void()> done) {
    // Stays at MODE_NONE while the fetch runs and takes the new mode only after confirmOnline().
    // After a failed fetch it is therefore still none, and done is not called.
    if (GlobalValue::snManager) GlobalValue::snManager->curMode = SNManager::MODE_NONE;
    // What the connect state does with the player id, from the same code.
    StateConnectToSN::takePlayer(mode, qid);
    ModelManager::instance().fetchUserModels(GlobalEngine::blobTypes(),
                                             [mode, done](const nlohmann::ordered_json& blobs) {
                                                 // A failed fetch is logged by the storage handler; the login stops
                                                 // there.
                                                 if (blobs.is_null()) return;
                                                 GlobalValue::confirmOnline();
                                                 if (GlobalValue::snManager) GlobalValue::snManager->curMode = mode;
                                                 if (done) done();
                                             });
}

} // namespace pondaro
