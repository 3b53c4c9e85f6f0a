/*
 * Asks the SDK for the player's network profile and stores it. On error code 0 the data goes to
 * ProfileLink, the settings note a social login and the step completes. On another code the
 * failure is logged with the login trace, and the shortcut handler or a retry takes over.
 */
#include "manager/login/StateGetUserInfo.h"

#include "engine/classes/ProfileLink.h"
#include "manager/ConfigManager.h"
#include "manager/ErrorManager.h"
#include "manager/GlobalValue.h"
#include "manager/login/LoginStateManager.h"
#include "manager/login/SNStateManager.h"
#include "qdk/Qdk.h"
#include "qdk/kinloop/IKinloop.h"

namespace pondaro {

StateGetUserInfo::StateGetUserInfo(LoginStateManager& manager, double timeoutSeconds)
    : LoginBaseState(manager, timeoutSeconds) {
    name_ = "getUserInfo";
}

void StateGetUserInfo::activate(LoginContext& context) {
    LoginBaseState::activate(context);
    SNStateManager::instance().setCurrentPhase(SNStateManager::SN_PHASE_GETTING_USER_SNINFO);
    // Without the SDK no request goes out and the step does not complete here.
    if (!qdk::Qdk::initialized()) return;
    auto watch = alive_.watch();
    qdk::Qdk::kinloop()->getUserInfo([this, watch](const nlohmann::ordered_json& answer) {
        if (!watch || checkIfCancel()) return;
        SNStateManager::instance().setCurrentPhase(SNStateManager::SN_PHASE_GETTING_USER_SNINFO_COMPLETE);
        // A missing errorCode becomes null, which is not equal to 0, so it counts as a failure,
        // unlike in StateConnectToSN.
        const auto code =
            answer.is_object() && answer.contains("errorCode") ? answer["errorCode"] : nlohmann::ordered_json();
        if (code == 0) {
            auto& link = ProfileLink::current();
            if (link.setPlayerSNInfo) link.setPlayerSNInfo(answer.value("data", nlohmann::ordered_json::object()));
            if (auto& cm = GlobalValue::configManager) {
                // firstFlag goes from 0 to 1 once; another value is kept.
                if (cm->getInt("registerInfo", "firstFlag", 0) == 0) cm->setInt("registerInfo", "firstFlag", 1);
                cm->setString("registerInfo", "lastTimeMode", "1");
            }
            complete();
            return;
        }
        if (GlobalValue::errorManager)
            GlobalValue::errorManager->logError("onSyncPlayerSNInfo: " + answer.dump() +
                                                " - stateData: " + SNStateManager::instance().stateData().dump());
        // The log above is written even when the shortcut handler takes over; the one below
        // belongs to the retry.
        if (tryShortcutErrorHandler()) return;
        if (GlobalValue::errorManager)
            GlobalValue::errorManager->logError(manager_.dumpCurrentState() + "\nError Code: " + code.dump());
        showRetry("$QuarnServerError");
    });
}

} // namespace pondaro
