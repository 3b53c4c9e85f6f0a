/*
 * Forwards each tracker method to one native call, named by the class prefix and an operation.
 * Arguments go as a braced list in the order of the parameters, and nothing is stored or checked
 * on the way. Since no result is read, a failed request leaves no trace in this class.
 */
#include "qdk/installtracker/InstallTrackerImplementation.h"

#include <nlohmann/json.hpp>

#include "qdk/Qdk.h"

namespace qdk {

// Sends nothing to the native side; that starts with initialize.
InstallTrackerImplementation::InstallTrackerImplementation() : callbacks_(CallBackTable::getSingleton()) {}

void InstallTrackerImplementation::initialize() { Qdk::callNative(PREFIX + "initialize"); }

void InstallTrackerImplementation::setupWithGameID(const std::string& gameId) {
    Qdk::callNative(PREFIX + "setupWithGameID", {gameId});
}

void InstallTrackerImplementation::setUserQID(const std::string& qid) { Qdk::callNative(PREFIX + "setUserQID", {qid}); }

void InstallTrackerImplementation::setServer(int32_t serverType) {
    // The number goes over as an integer, not as text, so the native side must read it with that
    // type.
    Qdk::callNative(PREFIX + "setServer", {serverType});
}

void InstallTrackerImplementation::setCreative(const std::string& creative) {
    Qdk::callNative(PREFIX + "setCreative", {creative});
}

void InstallTrackerImplementation::setSource(const std::string& source) {
    Qdk::callNative(PREFIX + "setSource", {source});
}

void InstallTrackerImplementation::setAffiliate(const std::string& affiliate) {
    Qdk::callNative(PREFIX + "setAffiliate", {affiliate});
}

// The native name is spelled "setAppversion".
void InstallTrackerImplementation::setAppVersion(const std::string& version) {
    // The lower-case v is part of the call name. Changing it to match the method would name a
    // different native call.
    Qdk::callNative(PREFIX + "setAppversion", {version});
}

void InstallTrackerImplementation::sendAppFirstLaunchRequest() {
    Qdk::callNative(PREFIX + "sendAppFirstLaunchRequest");
}

void InstallTrackerImplementation::sendAdClickRequestForGameId(int32_t gameId) {
    Qdk::callNative(PREFIX + "sendAdClickRequestForGameId", {gameId});
}

void InstallTrackerImplementation::sendAdClickRequestForGameUrl(const std::string& targetUrl) {
    Qdk::callNative(PREFIX + "sendAdClickRequestForGameUrl", {targetUrl});
}

void InstallTrackerImplementation::sendFTUECompletedRequest(const std::string& networkUserId, int32_t networkId) {
    // A text followed by an integer: the user id first, then the network id. The native side
    // receives them by position, so the order must stay.
    Qdk::callNative(PREFIX + "sendFTUECompletedRequest", {networkUserId, networkId});
}

void InstallTrackerImplementation::sendConfirmDownloadRequest() {
    Qdk::callNative(PREFIX + "sendConfirmDownloadRequest");
}

} // namespace qdk
