/*
 * Declares the social-network module that sends IKinloop calls to the native side and listens for
 * launch addresses. Construction only binds the callback table; initialize has to be called before
 * launch addresses are forwarded, and the destructor ends that. The operations themselves do not
 * check whether initialize has run. The private members hold the state that outlives a call: the
 * id of the current connect callback and the token of the launch listener.
 */
#pragma once
#include <string>

#include "platform/EventDispatcher.h"
#include "qdk/kinloop/IKinloop.h"

namespace qdk {

// Every operation honours the stub switch. Callback ids come first; the connect callback is
// persistent, every other one one-shot.
class KinloopImplementation : public IKinloop, public platform::EventDispatcher {
public:
    // Put before the operation name to form the native name, so "getUserInfo" is sent as
    // "kinloop_getUserInfo". Callbacks are registered under the bare operation name, without it.
    static inline const std::string PREFIX = "kinloop_";

    KinloopImplementation();
    // Removes the launch listener, which captures this. The object must therefore stay at the same
    // address for as long as it is subscribed.
    ~KinloopImplementation() override;

    // Sends nothing: starts forwarding the application's launch addresses to the native side.
    void initialize();
    // A launch address: sent as "kinloop_handleURL" unless stubs are on or it is not a text.
    void onInvoke(const std::any& argument);

    // The marker that stands for this module where the native side expects the module object.
    static platform::NativeValue moduleMarker();

    // Passes the application id on and keeps no copy, so a later connectToSN still needs its own
    // appId argument.
    void initializeWithQliveAppId(const std::string& appId) override;
    // Replaces the callback of an earlier connect, even one made for another network, because only
    // one id is remembered. Under stubs it returns before that, leaving the earlier callback
    // registered.
    void connectToSN(const std::string& networkId, const std::string& appId, const Args& configuration,
                     CallBackTable::Callback callback) override;
    void disconnectFromSN(const std::string& networkId) override;
    void getFriendsOnSN(const std::string& networkId, CallBackTable::Callback callback) override;
    void getPaginatedFriendsOnSN(const std::string& networkId, int32_t offset, int32_t limit,
                                 CallBackTable::Callback callback) override;
    void getAppUsingFriendsOnSN(const std::string& networkId, CallBackTable::Callback callback) override;
    void getPaginatedAppUsingFriendsOnSN(const std::string& networkId, int32_t offset, int32_t limit,
                                         CallBackTable::Callback callback) override;
    void getNonAppUsingFriendsOnSN(const std::string& networkId, CallBackTable::Callback callback) override;
    void sendRequestToFriends(const Ids& friendIds, const std::string& networkId, const std::string& message,
                              const std::string& description, const Args& optionalArgs,
                              CallBackTable::Callback callback) override;
    void publishFeedOnSN(const std::string& networkId, const std::string& feedName, const std::string& caption,
                         const std::string& description, const Args& trackingData, const Args& optionalArgs,
                         CallBackTable::Callback callback) override;
    void publishFeedToFriendOnSN(const std::string& networkId, const std::string& friendId, const std::string& feedName,
                                 const std::string& caption, const std::string& description, const Args& trackingData,
                                 const Args& optionalArgs, CallBackTable::Callback callback) override;
    void getFriendsWithRecentlySentRequestsOnSN(const std::string& networkId,
                                                CallBackTable::Callback callback) override;
    void addNeighbors(const Ids& playerIds, const std::string& networkId, CallBackTable::Callback callback) override;
    void confirmNeighbors(const Ids& playerIds, const std::string& networkId,
                          CallBackTable::Callback callback) override;
    void denyNeighbors(const Ids& playerIds, const std::string& networkId, CallBackTable::Callback callback) override;
    void getNeighborsOnSN(const std::string& networkId, CallBackTable::Callback callback) override;
    void getPendingNeighborInvitesOnSN(const std::string& networkId, CallBackTable::Callback callback) override;
    void getSentNeighborInvitesOnSN(const std::string& networkId, CallBackTable::Callback callback) override;
    void deleteNeighbors(const Ids& playerIds, const std::string& networkId, CallBackTable::Callback callback) override;
    void isNeighbor(const std::string& playerId, const std::string& networkId,
                    CallBackTable::Callback callback) override;
    bool isSocialSessionValid() override;
    void getUserInfo(CallBackTable::Callback callback) override;
    // Null under stubs, so check the result before reading it as session text.
    platform::NativeValue getUserSession(const std::string& networkId) override;

private:
    // One-shot registration under the operation's name, then the call with the id first.
    void withCallback(const std::string& op, CallBackTable::Callback callback, std::vector<platform::NativeValue> rest);

    // Bound in the constructor to the CallBackTable singleton rather than owned, so ids registered
    // here live in the same table as those of the other modules that use it.
    CallBackTable& callbacks_;
    // Id of the latest connect callback; empty until the first connect is sent. It is what allows
    // the persistent callback to be removed later.
    std::string lastConnectId_;
    // Tests false until initialize has subscribed, which is how initialize recognises a repeated
    // call and the destructor knows whether there is a listener to remove.
    platform::ListenerToken invokeToken_;
};

} // namespace qdk
