/*
 * Plays the social network on the desktop: the game connects, then asks for sessions, its profile
 * and friends, and gets replies through the host under the answer id it passed. A successful
 * connect records the player's qid per network, and the session, profile and friend requests look
 * there first, so connecting must come before them. Replies are JSON objects with an "errorCode",
 * 0 meaning success. The configured failure mode is looked up again on each connect and on each
 * session request for a connected network, and bends just those two paths.
 */
#include "platform/sdk/SdkKinloopHandler.h"

#include "platform/ErrorHook.h"
#include "platform/sdk/DesktopSdkExtension.h"
#include "platform/sdk/SdkAnonymousHandler.h"

namespace platform {

namespace {
using Json = nlohmann::ordered_json;

Json answerOf(int code, const std::string& text) {
    Json j = Json::object();
    j["errorCode"] = code;
    j["errorStr"] = text;
    return j;
}
} // namespace

void SdkKinloopHandler::answer(const std::string& id, const Json& payload) {
    if (auto* h = host()) h->answer(id, payload);
}

// Falls back to this handler's own account when there is no host or the anonymous module is not
// registered with it.
SdkAnonymousAccount& SdkKinloopHandler::anonymous() {
    // The anonymous module's account when it is there, so both hand out the same player.
    if (auto* h = host())
        if (auto* anon = h->handler<SdkAnonymousHandler>()) return anon->account();
    return ownAnonymous_;
}

// Answers one of the known modes. Any other value, including one that is not a string, is reported
// once per handler and then treated like a missing setting, so repeated connects do not flood the
// error report.
std::string SdkKinloopHandler::failureMode() {
    auto* h = host();
    if (!h) return "";
    auto it = h->settings().find("kinloopFailure");
    if (it == h->settings().end()) return "";
    if (it->is_string()) {
        std::string mode = it->get<std::string>();
        if (mode.empty() || mode == "406" || mode == "noData" || mode == "noAnswer" || mode == "badSession")
            return mode;
    }
    if (!failureReported_) {
        failureReported_ = true;
        ErrorHook::report("desktop SDK", DesktopSdkExtension::SETTINGS_FILE +
                                             ": \"kinloopFailure\" must be \"406\", \"noData\", \"noAnswer\" or "
                                             "\"badSession\"; ignored");
    }
    return "";
}

std::optional<std::string> SdkKinloopHandler::connectedQid(const std::string& networkId) const {
    auto it = connected_.find(networkId);
    if (it == connected_.end()) return std::nullopt;
    return it->second;
}

NativeValue SdkKinloopHandler::call(const std::string& op, const std::vector<NativeValue>& args) {
    // For most operations the first argument is the answer id. "disconnectFromSN" and
    // "getUserSession" carry the network id there instead: the first sends no reply, the second
    // returns its result directly.
    const std::string id = textArg(args, 0);
    if (op == "connectToSN") {
        connect(id, textArg(args, 1));
        return nullptr;
    }
    if (op == "disconnectFromSN") {
        connected_.erase(textArg(args, 0));
        return nullptr;
    }
    // True as soon as one network is connected, the anonymous one included; the arguments are not
    // looked at.
    if (op == "isSocialSessionValid") return !connected_.empty();
    if (op == "getUserSession") return session(textArg(args, 0));
    if (op == "getFriendsOnSN" || op == "getAppUsingFriendsOnSN" || op == "getNonAppUsingFriendsOnSN") {
        friendList(op, id, textArg(args, 1), std::nullopt);
        return nullptr;
    }
    // The two extra numbers are the offset and the count of the page; both default to 0, and a
    // count of 0 gives an empty page.
    if (op == "getPaginatedFriendsOnSN" || op == "getPaginatedAppUsingFriendsOnSN") {
        friendList(op, id, textArg(args, 1), std::make_pair(intArg(args, 2, 0), intArg(args, 3, 0)));
        return nullptr;
    }
    if (op == "getUserInfo") {
        // The profile is that of the social player only. Being connected just anonymously gives
        // error 1 here.
        auto qid = connectedQid(SOCIAL);
        const SdkSocialNetwork::Account* me = qid ? network_.account(*qid) : nullptr;
        if (!me) {
            answer(id, answerOf(1, "not connected to the social network"));
            return nullptr;
        }
        Json j = answerOf(0, "OK");
        j["data"] = Json::object();
        // Keyed by qid, the same shape the friend lists use.
        j["data"][me->qid] = SdkSocialNetwork::profileRecord(*me);
        answer(id, j);
        return nullptr;
    }
    if (op == "sendRequestToFriends" || op == "publishFeedOnSN" || op == "publishFeedToFriendOnSN" ||
        op == "getFriendsWithRecentlySentRequestsOnSN" || op == "addNeighbors" || op == "confirmNeighbors" ||
        op == "denyNeighbors" || op == "getNeighborsOnSN" || op == "getPendingNeighborInvitesOnSN" ||
        op == "getSentNeighborInvitesOnSN" || op == "deleteNeighbors" || op == "isNeighbor") {
        // Journalled by the router; answered so that nobody waits for ever.
        Json j = answerOf(0, "OK");
        // "isNeighbor" expects a plain truth value as its data; the other operations in this group
        // get an empty object.
        j["data"] = op == "isNeighbor" ? Json(false) : Json::object();
        answer(id, j);
        return nullptr;
    }
    // "initializeWithQliveAppId", "handleURL": only journalled.
    return nullptr;
}

// The modes "noAnswer" and "406" return before an account is touched, so nothing is recorded, but
// a connection made earlier stays in place. The remaining modes connect normally.
void SdkKinloopHandler::connect(const std::string& id, const std::string& networkId) {
    const std::string mode = failureMode();
    if (mode == "noAnswer") return;
    if (mode == "406") {
        answer(id, answerOf(406, "network failure"));
        return;
    }
    std::string error;
    std::optional<std::string> qid;
    if (networkId == SOCIAL) {
        if (network_.load(&error)) qid = network_.me().qid;
    } else if (networkId == ANONYMOUS) {
        qid = anonymous().qid(&error);
    } else {
        answer(id, answerOf(400, "unknown network " + networkId));
        return;
    }
    if (!qid) {
        // Both networks leave their reason in error when they yield no qid, so one branch reports
        // it and passes it on to the game.
        ErrorHook::report("desktop SDK", error);
        answer(id, answerOf(500, error));
        return;
    }
    // Recorded before the reply goes out, so a game that asks for its session on receiving the
    // answer finds the connection. Connecting again replaces the qid.
    connected_[networkId] = *qid;
    Json j = answerOf(0, "OK");
    // With "noData" the player is connected all the same; just the reply lacks the qid.
    if (mode != "noData") j["data"] = Json{{"qid", *qid}};
    answer(id, j);
}

// Null means either no connection on that network or no signing key; the second case is also
// reported. The "badSession" text is handed out only to a connected player, so that mode does not
// hide a missing connect.
NativeValue SdkKinloopHandler::session(const std::string& networkId) {
    auto qid = connectedQid(networkId);
    if (!qid) return nullptr;
    if (failureMode() == "badSession") return "session-that-is-not-json{";
    std::string error;
    auto key = SdkAnonymousAccount::sessionKey(&error);
    if (!key) {
        ErrorHook::report("desktop SDK", "no session for network " + networkId + ": " + error);
        return nullptr;
    }
    return SdkAnonymousAccount::sessionTextFor(*key, networkId, *qid);
}

void SdkKinloopHandler::friendList(const std::string& op, const std::string& id, const std::string& networkId,
                                   std::optional<std::pair<int32_t, int32_t>> page) {
    auto* h = host();
    const bool errorStr = h && h->settings().contains("kinloopErrorStr") &&
                          h->settings()["kinloopErrorStr"].is_boolean() && h->settings()["kinloopErrorStr"].get<bool>();
    // An unconnected network is an error, while a connected one without friends to offer, such as
    // the anonymous network, succeeds with an empty "data" object.
    if (!connectedQid(networkId)) {
        answer(id, answerOf(1, "not connected to network " + networkId));
        return;
    }
    Json j = Json::object();
    j["errorCode"] = 0;
    // Android names the text "errorMsg" and leaves it empty on success.
    if (errorStr)
        j["errorStr"] = "OK";
    else
        j["errorMsg"] = "";
    j["data"] = Json::object();
    if (networkId == SOCIAL && network_.loaded()) {
        auto kind = SdkSocialNetwork::Friends::all;
        // "NonAppUsing" must be tested first, because "getNonAppUsingFriendsOnSN" contains
        // "AppUsing" as well and would otherwise be answered with the opposite list.
        if (op.find("NonAppUsing") != std::string::npos)
            kind = SdkSocialNetwork::Friends::nonAppUsing;
        else if (op.find("AppUsing") != std::string::npos)
            kind = SdkSocialNetwork::Friends::appUsing;
        auto list = network_.friends(kind);
        size_t from = 0, to = list.size();
        if (page) {
            // Negative offsets and counts are raised to 0 before the conversion to size_t, which
            // would turn them into huge numbers. With 10 friends, offset 8 and count 5 give from 8
            // and to 10, so two friends; offset 12 leaves to at 10, below from, and the loop does
            // not run.
            from = static_cast<size_t>(std::max(0, page->first));
            to = std::min(list.size(), from + static_cast<size_t>(std::max(0, page->second)));
        }
        for (size_t i = from; i < to; ++i) j["data"][list[i]->qid] = SdkSocialNetwork::friendRecord(*list[i]);
    }
    answer(id, j);
}

} // namespace platform
