/*
 * Gets the old player's saves out, connects to the chosen network and switches the current player
 * to the id in the answer. activate() starts the flush; model events and the save callback lead to
 * onSyncComplete(), which goes on to connect() once the ModelManager is idle and complete.
 * onConnectComplete() then takes the new player and completes the step, or leaves it to the
 * shortcut handler or a retry. Callbacks test the alive_ watch before they touch the object.
 */
#include "manager/login/StateConnectToSN.h"

#include "engine/GlobalEngine.h"
#include "engine/model/ModelEvent.h"
#include "engine/model/ModelManager.h"
#include "logging/Logger.h"
#include "manager/ErrorManager.h"
#include "manager/GlobalValue.h"
#include "manager/SNManager.h"
#include "manager/StatsManager.h"
#include "manager/StatsTrackingManager.h"
#include "manager/login/LoginContext.h"
#include "manager/login/LoginStateManager.h"
#include "manager/login/SNStateManager.h"
#include "qdk/Qdk.h"
#include "qdk/installtracker/IInstallTracker.h"
#include "qdk/kinloop/IKinloop.h"

namespace pondaro {

StateConnectToSN::StateConnectToSN(LoginStateManager& manager, double timeoutSeconds)
    : LoginBaseState(manager, timeoutSeconds) {
    name_ = "connectToSN";
}

// Called before listening again as well as after the flush, so a repeated activation does not pile
// up listeners.
void StateConnectToSN::stopListening() {
    auto& mm = ModelManager::instance();
    for (auto& t : modelTokens_) mm.removeEventListener(t);
    modelTokens_.clear();
}

void StateConnectToSN::activate(LoginContext& context) {
    LoginBaseState::activate(context);
    // The manager keeps one object per state, so the guard of an earlier run must be cleared.
    flushDone_ = false;
    auto& mm = ModelManager::instance();
    // With nothing unsaved there is nothing to wait for, so the step goes on at once.
    if (!mm.isDirty() && !mm.isProcessing() && mm.isComplete()) {
        onSyncComplete();
        return;
    }
    // Saves of the current player go out before the player id changes.
    stopListening();
    auto watch = alive_.watch();
    // A failed save also wakes the step: onSyncComplete() looks at the ModelManager's condition,
    // not at which event came.
    for (const auto& type : {ModelSaveEvent::MODEL_SAVE_FAIL, ModelSaveEvent::MODEL_SAVE, ModelSaveEvent::MODEL_SYNC})
        modelTokens_.push_back(mm.addEventListener(type, [this, watch](platform::Event&) {
            if (watch) onSyncComplete();
        }));
    mm.saveBlobsNow([this, watch](bool, const std::string&, int32_t, const std::shared_ptr<StoreDelivery>&) {
        if (watch) onSyncComplete();
    });
}

void StateConnectToSN::onSyncComplete() {
    if (checkIfCancel()) return;
    auto& mm = ModelManager::instance();
    // Not idle yet: the listeners stay registered, so a later event calls this again.
    if (mm.isProcessing()) {
        log()->info("StateConnectToSN: ModelManager is still processing.");
        return;
    }
    // Idle but incomplete: ask for another save and keep listening.
    if (!mm.isComplete()) {
        log()->info("StateConnectToSN: ModelManager is not complete.");
        mm.saveBlobsNow(nullptr, nullptr, true);
        return;
    }
    // Events and the save callback can each get this far; the first one connects and the others
    // stop here, so one activation connects once.
    if (flushDone_) return;
    flushDone_ = true;
    stopListening();
    connect();
}

void StateConnectToSN::connect() {
    // A context without snid means the social network.
    const std::string snid = context_ && context_->snid ? *context_->snid : std::string(SNManager::MODE_SN);
    auto watch = alive_.watch();
    auto answer = [this, watch](const nlohmann::ordered_json& a) {
        if (watch) onConnectComplete(a);
    };
    if (snid == SNManager::MODE_SN) {
        // The mode is cleared before a social attempt, so a failed one does not leave the old mode
        // standing.
        if (GlobalValue::snManager) GlobalValue::snManager->curMode = SNManager::MODE_NONE;
        SNStateManager::instance().setCurrentPhase(SNStateManager::SN_PHASE_LOGGING_IN_SOCIAL);
    } else {
        SNStateManager::instance().setCurrentPhase(SNStateManager::SN_PHASE_CONNECT_TO_SN_ANONYMOUS);
    }
    if (!qdk::Qdk::initialized()) return; // no SDK: the time-out offers the retry
    qdk::Qdk::kinloop()->connectToSN(snid, snid == SNManager::MODE_SN ? GlobalValue::snAppId : GlobalValue::qAppLiveId,
                                     std::nullopt, answer);
}

void StateConnectToSN::onConnectComplete(const nlohmann::ordered_json& answer) {
    if (checkIfCancel()) return;
    const std::string snid = context_ && context_->snid ? *context_->snid : std::string(SNManager::MODE_SN);
    SNStateManager::instance().setCurrentPhase(snid == SNManager::MODE_SN
                                                   ? SNStateManager::SN_PHASE_LOGGING_IN_SOCIAL_COMPLETE
                                                   : SNStateManager::SN_PHASE_CONNECT_TO_SN_ANONYMOUS_COMPLETE);
    // Checked before the error code, so an answer without a string qid offers the retry whatever
    // its code says.
    const bool usable = answer.is_object() && answer.contains("data") && answer["data"].is_object() &&
                        answer["data"].contains("qid") && answer["data"]["qid"].is_string();
    if (!usable) {
        if (GlobalValue::errorManager)
            GlobalValue::errorManager->logError("StateConnectToSN::onConnectComplete, received data structure invalid");
        showRetry("$RetryInternet");
        return;
    }
    // No errorCode counts as 0, which is success.
    const auto code = answer.contains("errorCode") ? answer["errorCode"] : nlohmann::ordered_json(0);
    if (code == 0) {
        const std::string qid = answer["data"]["qid"].get<std::string>();
        takePlayer(snid, qid);
        log()->debug("Connected as " + qid);
        complete();
        return;
    }
    if (tryShortcutErrorHandler()) return;
    if (code == 406) {
        showRetry("$RetryInternet");
        return;
    }
    if (GlobalValue::errorManager)
        GlobalValue::errorManager->logError(manager_.dumpCurrentState() + "\nError Code: " + code.dump());
    showRetry("$QuarnServerError");
}

void StateConnectToSN::takePlayer(const std::string& snid, const std::string& qid) {
    // The same values for both networks: the device's anonymous id is what the mapping keys on.
    StatsTrackingManager::associateKey("snuid_device_mapping", qid, SNManager::MODE_SN, GlobalValue::qAppLiveId,
                                       StatsTrackingManager::MOBILE_CLIENT_ID, GlobalEngine::qid,
                                       SNManager::MODE_ANONYMOUS, qid);
    // The order matters: associateKey() above and otherQid both need the old id, which the next
    // line overwrites.
    GlobalEngine::otherQid = GlobalEngine::qid;
    GlobalEngine::qid = qid;
    // Without it every batch of analytics stays queued: the tracking module is never set up.
    if (qdk::Qdk::initialized()) StatsManager::setup(GlobalValue::qAppLiveId, snid == SNManager::MODE_SN ? 1 : 24);
    if (qdk::Qdk::initialized()) qdk::Qdk::installTracker()->setUserQID(qid);
}

void StateConnectToSN::retry() {
    // Set before the base class acts, so what follows is traced under the retry.
    SNStateManager::instance().setCurrentOperation(SNStateManager::SN_OPERATION_TIMEOUT_ERROR_ALERT_RETRY_CONFIRM);
    LoginBaseState::retry();
}

} // namespace pondaro
