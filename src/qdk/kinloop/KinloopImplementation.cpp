/*
 * Turns social-network calls into named native calls and ties their later answers to C++
 * callbacks. Most operations go through withCallback, which registers the callback, puts its id in
 * front of the arguments and sends the call under the "kinloop_" prefix. connectToSN does these
 * steps itself because its callback stays registered until the next connect. Independently of
 * those calls, initialize subscribes to the application's invoke event and onInvoke passes launch
 * addresses on. With stubs on nothing is sent, and the two methods that return a value give false
 * or null.
 */
#include "qdk/kinloop/KinloopImplementation.h"

#include "platform/AppEvents.h"
#include "qdk/Qdk.h"
#include "qdk/util/ArgumentJson.h"
#include "qdk/util/NativeResult.h"

namespace qdk {

KinloopImplementation::KinloopImplementation() : callbacks_(CallBackTable::getSingleton()) {}

// The listener holds a bare this pointer, so it has to go before the object does; otherwise the
// next invoke event would call into freed memory. Without a prior initialize the token is empty
// and there is nothing to remove.
KinloopImplementation::~KinloopImplementation() {
    if (invokeToken_) platform::AppEvents::instance().removeEventListener(invokeToken_);
}

void KinloopImplementation::initialize() {
    // A second call does nothing. Subscribing twice would forward each launch address twice and
    // overwrite the only token that can remove the first listener.
    if (invokeToken_) return;
    invokeToken_ = platform::AppEvents::instance().addEventListener(platform::AppEvents::INVOKE,
                                                                    [this](platform::Event& e) { onInvoke(e.data()); });
}

void KinloopImplementation::onInvoke(const std::any& argument) {
    if (Qdk::useStubs()) return;
    // The pointer form of any_cast gives null on an empty or differently typed value instead of
    // throwing, so such events are ignored. The match is exact: a char pointer would not count as
    // a std::string.
    const auto* url = std::any_cast<std::string>(&argument);
    if (!url) return;
    Qdk::callNative(PREFIX + "handleURL", {*url});
}

platform::NativeValue KinloopImplementation::moduleMarker() { return platform::NativeValue{{"module", "kinloop"}}; }

// Example: isNeighbor("7", "1", cb) arrives here with op "isNeighbor" and rest {"7", "1"}, and
// leaves as "kinloop_isNeighbor" with {id, "7", "1"}. Since op also forms the native name,
// changing its text changes which native function is called.
void KinloopImplementation::withCallback(const std::string& op, CallBackTable::Callback callback,
                                         std::vector<platform::NativeValue> rest) {
    // Checked before registration, so no entry is left in the table waiting for an answer that no
    // native call would bring. The callback is dropped without being called.
    if (Qdk::useStubs()) return;
    std::string id = callbacks_.registerCallBack(std::move(callback), op);
    // rest is this method's own copy, so the insertion leaves the caller's values alone. The
    // arguments are positional and the id has to be first.
    rest.insert(rest.begin(), id);
    Qdk::callNative(PREFIX + op, rest);
}

void KinloopImplementation::initializeWithQliveAppId(const std::string& appId) {
    if (Qdk::useStubs()) return;
    Qdk::callNative(PREFIX + "initializeWithQliveAppId", {appId});
}

// Does not use withCallback, since that registers one-shot callbacks and keeps no id. The first
// connect finds lastConnectId_ empty and removes nothing; each later one removes its predecessor
// first.
void KinloopImplementation::connectToSN(const std::string& networkId, const std::string& appId,
                                        const Args& configuration, CallBackTable::Callback callback) {
    if (Qdk::useStubs()) return;
    // Only the latest connect may answer: a late answer to an earlier one must not switch the player.
    if (!lastConnectId_.empty()) callbacks_.removeCallBack(lastConnectId_);
    // The false makes the registration persistent, so the callback can be answered more than once.
    std::string id = callbacks_.registerCallBack(std::move(callback), "connectToSN", false);
    // Stored before the native call, so that a connect started while that call is still running
    // finds this id and removes it.
    lastConnectId_ = id;
    Qdk::callNative(PREFIX + "connectToSN", {id, networkId, appId, ArgumentJson::write(configuration)});
}

// Leaves lastConnectId_ and its callback in place; this class removes them only on the next
// connectToSN.
void KinloopImplementation::disconnectFromSN(const std::string& networkId) {
    if (Qdk::useStubs()) return;
    Qdk::callNative(PREFIX + "disconnectFromSN", {networkId});
}

void KinloopImplementation::getFriendsOnSN(const std::string& networkId, CallBackTable::Callback callback) {
    // The marker is the last argument here and in the two paginated calls. The other friend
    // queries go without it, so the argument lists are not interchangeable.
    withCallback("getFriendsOnSN", std::move(callback), {networkId, moduleMarker()});
}

void KinloopImplementation::getPaginatedFriendsOnSN(const std::string& networkId, int32_t offset, int32_t limit,
                                                    CallBackTable::Callback callback) {
    // Example: offset 50 and limit 25 on network "1" give {id, "1", 50, 25, marker}. The two
    // numbers stay numbers and are not turned into text.
    withCallback("getPaginatedFriendsOnSN", std::move(callback), {networkId, offset, limit, moduleMarker()});
}

void KinloopImplementation::getAppUsingFriendsOnSN(const std::string& networkId, CallBackTable::Callback callback) {
    withCallback("getAppUsingFriendsOnSN", std::move(callback), {networkId});
}

void KinloopImplementation::getPaginatedAppUsingFriendsOnSN(const std::string& networkId, int32_t offset, int32_t limit,
                                                            CallBackTable::Callback callback) {
    withCallback("getPaginatedAppUsingFriendsOnSN", std::move(callback), {networkId, offset, limit, moduleMarker()});
}

void KinloopImplementation::getNonAppUsingFriendsOnSN(const std::string& networkId, CallBackTable::Callback callback) {
    withCallback("getNonAppUsingFriendsOnSN", std::move(callback), {networkId});
}

void KinloopImplementation::sendRequestToFriends(const Ids& friendIds, const std::string& networkId,
                                                 const std::string& message, const std::string& description,
                                                 const Args& optionalArgs, CallBackTable::Callback callback) {
    // The id list is written by ArgumentJson into a single argument, so the number of arguments
    // stays at six with the callback id, however many friends are named.
    withCallback("sendRequestToFriends", std::move(callback),
                 {ArgumentJson::write(friendIds), networkId, message, description, ArgumentJson::write(optionalArgs)});
}

void KinloopImplementation::publishFeedOnSN(const std::string& networkId, const std::string& feedName,
                                            const std::string& caption, const std::string& description,
                                            const Args& trackingData, const Args& optionalArgs,
                                            CallBackTable::Callback callback) {
    // Tracking data comes before the optional arguments. Both have the same type, so the compiler
    // would not notice them swapped.
    withCallback("publishFeedOnSN", std::move(callback),
                 {networkId, feedName, caption, description, ArgumentJson::write(trackingData),
                  ArgumentJson::write(optionalArgs)});
}

void KinloopImplementation::publishFeedToFriendOnSN(const std::string& networkId, const std::string& friendId,
                                                    const std::string& feedName, const std::string& caption,
                                                    const std::string& description, const Args& trackingData,
                                                    const Args& optionalArgs, CallBackTable::Callback callback) {
    // Same order as publishFeedOnSN, with the friend's id inserted after the network.
    withCallback("publishFeedToFriendOnSN", std::move(callback),
                 {networkId, friendId, feedName, caption, description, ArgumentJson::write(trackingData),
                  ArgumentJson::write(optionalArgs)});
}

void KinloopImplementation::getFriendsWithRecentlySentRequestsOnSN(const std::string& networkId,
                                                                   CallBackTable::Callback callback) {
    withCallback("getFriendsWithRecentlySentRequestsOnSN", std::move(callback), {networkId});
}

void KinloopImplementation::addNeighbors(const Ids& playerIds, const std::string& networkId,
                                         CallBackTable::Callback callback) {
    // The ids come before the network, as in the other neighbour calls that take a list.
    withCallback("addNeighbors", std::move(callback), {ArgumentJson::write(playerIds), networkId});
}

void KinloopImplementation::confirmNeighbors(const Ids& playerIds, const std::string& networkId,
                                             CallBackTable::Callback callback) {
    withCallback("confirmNeighbors", std::move(callback), {ArgumentJson::write(playerIds), networkId});
}

void KinloopImplementation::denyNeighbors(const Ids& playerIds, const std::string& networkId,
                                          CallBackTable::Callback callback) {
    withCallback("denyNeighbors", std::move(callback), {ArgumentJson::write(playerIds), networkId});
}

void KinloopImplementation::getNeighborsOnSN(const std::string& networkId, CallBackTable::Callback callback) {
    withCallback("getNeighborsOnSN", std::move(callback), {networkId});
}

void KinloopImplementation::getPendingNeighborInvitesOnSN(const std::string& networkId,
                                                          CallBackTable::Callback callback) {
    withCallback("getPendingNeighborInvitesOnSN", std::move(callback), {networkId});
}

void KinloopImplementation::getSentNeighborInvitesOnSN(const std::string& networkId, CallBackTable::Callback callback) {
    withCallback("getSentNeighborInvitesOnSN", std::move(callback), {networkId});
}

void KinloopImplementation::deleteNeighbors(const Ids& playerIds, const std::string& networkId,
                                            CallBackTable::Callback callback) {
    withCallback("deleteNeighbors", std::move(callback), {ArgumentJson::write(playerIds), networkId});
}

void KinloopImplementation::isNeighbor(const std::string& playerId, const std::string& networkId,
                                       CallBackTable::Callback callback) {
    // The player id goes as plain text, not as a list. The answer comes through the callback, not
    // as a return value.
    withCallback("isNeighbor", std::move(callback), {playerId, networkId});
}

// Under stubs the answer is false, so callers see the player as having no session.
bool KinloopImplementation::isSocialSessionValid() {
    if (Qdk::useStubs()) return false;
    return NativeResult::boolean(Qdk::callNative(PREFIX + "isSocialSessionValid"));
}

void KinloopImplementation::getUserInfo(CallBackTable::Callback callback) {
    // The empty list leaves the callback id as the only argument.
    withCallback("getUserInfo", std::move(callback), {});
}

platform::NativeValue KinloopImplementation::getUserSession(const std::string& networkId) {
    if (Qdk::useStubs()) return nullptr;
    return Qdk::callNative(PREFIX + "getUserSession", {networkId});
}

} // namespace qdk
