/*
 * Sets the contract by which callers reach social networks without knowing how the calls travel.
 * Lists, requests, feeds and neighbour changes take a callback as their last argument and answer
 * through it, while isSocialSessionValid and getUserSession answer by return value.
 * KinloopImplementation fulfils the contract by forwarding to the native side. With stubs on it
 * drops the callback uncalled, so a caller must not make its progress depend on an answer
 * arriving.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/NativeExtension.h"
#include "qdk/CallBackTable.h"

namespace qdk {

// The social-network layer of the SDK: connect, session and profile, friends, requests, feeds
// and neighbours. Networks are named by text ids ("1" the social network, "24" anonymous).
class IKinloop {
public:
    using Args = std::optional<nlohmann::ordered_json>;
    using Ids = std::vector<std::string>;

    // Needed because KinloopImplementation gives up its launch listener in its destructor, which a
    // delete through this interface has to reach.
    virtual ~IKinloop() = default;
    virtual void initializeWithQliveAppId(const std::string& appId) = 0;
    // One connect is pending at a time: KinloopImplementation removes the callback of the previous
    // connect before it sends a new one, whichever network that one named. An absent configuration
    // is allowed.
    virtual void connectToSN(const std::string& networkId, const std::string& appId, const Args& configuration,
                             CallBackTable::Callback callback) = 0;
    virtual void disconnectFromSN(const std::string& networkId) = 0;
    virtual void getFriendsOnSN(const std::string& networkId, CallBackTable::Callback callback) = 0;
    // The implementation hands offset and limit on as given, with no range check, so negative or
    // zero values reach the native side.
    virtual void getPaginatedFriendsOnSN(const std::string& networkId, int32_t offset, int32_t limit,
                                         CallBackTable::Callback callback) = 0;
    virtual void getAppUsingFriendsOnSN(const std::string& networkId, CallBackTable::Callback callback) = 0;
    virtual void getPaginatedAppUsingFriendsOnSN(const std::string& networkId, int32_t offset, int32_t limit,
                                                 CallBackTable::Callback callback) = 0;
    virtual void getNonAppUsingFriendsOnSN(const std::string& networkId, CallBackTable::Callback callback) = 0;
    // The id list comes before the network here, unlike in the feed calls. The three texts share
    // one type, so swapped arguments still compile.
    virtual void sendRequestToFriends(const Ids& friendIds, const std::string& networkId, const std::string& message,
                                      const std::string& description, const Args& optionalArgs,
                                      CallBackTable::Callback callback) = 0;
    virtual void publishFeedOnSN(const std::string& networkId, const std::string& feedName, const std::string& caption,
                                 const std::string& description, const Args& trackingData, const Args& optionalArgs,
                                 CallBackTable::Callback callback) = 0;
    virtual void publishFeedToFriendOnSN(const std::string& networkId, const std::string& friendId,
                                         const std::string& feedName, const std::string& caption,
                                         const std::string& description, const Args& trackingData,
                                         const Args& optionalArgs, CallBackTable::Callback callback) = 0;
    virtual void getFriendsWithRecentlySentRequestsOnSN(const std::string& networkId,
                                                        CallBackTable::Callback callback) = 0;
    // This and the other calls that change neighbours take a list; for a single player pass a list
    // of one id.
    virtual void addNeighbors(const Ids& playerIds, const std::string& networkId, CallBackTable::Callback callback) = 0;
    virtual void confirmNeighbors(const Ids& playerIds, const std::string& networkId,
                                  CallBackTable::Callback callback) = 0;
    virtual void denyNeighbors(const Ids& playerIds, const std::string& networkId,
                               CallBackTable::Callback callback) = 0;
    virtual void getNeighborsOnSN(const std::string& networkId, CallBackTable::Callback callback) = 0;
    virtual void getPendingNeighborInvitesOnSN(const std::string& networkId, CallBackTable::Callback callback) = 0;
    virtual void getSentNeighborInvitesOnSN(const std::string& networkId, CallBackTable::Callback callback) = 0;
    virtual void deleteNeighbors(const Ids& playerIds, const std::string& networkId,
                                 CallBackTable::Callback callback) = 0;
    virtual void isNeighbor(const std::string& playerId, const std::string& networkId,
                            CallBackTable::Callback callback) = 0;
    // Answers at once, without a callback. False can also mean that stubs are on.
    virtual bool isSocialSessionValid() = 0;
    virtual void getUserInfo(CallBackTable::Callback callback) = 0;
    // The native answer unchanged: the network's session as JSON text; null under stubs.
    virtual platform::NativeValue getUserSession(const std::string& networkId) = 0;
};

} // namespace qdk
