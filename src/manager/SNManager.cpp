/*
 * Connects the game to the player's social identity through the SDK and to the game's web endpoint
 * through form posts. connectToSN picks a login workflow and keeps two callbacks; connectComplete
 * takes the outcome, sets curMode and, for a social login, starts the paged friend sync. curMode
 * then decides which session is used and whether friend queries run. Requests and gifts to friends
 * go out as delta blobs through the delta manager. Answers arrive later, so callbacks that use the
 * manager first check that it still exists.
 */
#include "manager/SNManager.h"

#include "dorvak/client/Dorvak.h"
#include "dorvak/client/IGraph.h"
#include "engine/GlobalEngine.h"
#include "engine/ServerSelection.h"
#include "engine/classes/DeltaBlobHandler.h"
#include "engine/classes/ProfileLink.h"
#include "engine/classes/mobile/runtime/MobileMessage.h"
#include "engine/classes/mobile/runtime/RuntimeManager.h"
#include "engine/model/PersistEvents.h"
#include "engine/models/FriendBubble.h"
#include "engine/models/MobileBubbleRequestDeltaBlob.h"
#include "engine/models/MobileBubbleUpdateDeltaBlob.h"
#include "engine/models/MobileEnergyRequestDeltaBlob.h"
#include "engine/models/MobileEnergyUpdateDeltaBlob.h"
#include "engine/models/MobileUserData.h"
#include "kit/TimerManager.h"
#include "logging/Logger.h"
#include "manager/AdManager.h"
#include "manager/ArtDialogManager.h"
#include "manager/ConfigManager.h"
#include "manager/DeltaManager.h"
#include "manager/ErrorManager.h"
#include "manager/GlobalValue.h"
#include "manager/PushNotificationManager.h"
#include "manager/login/LoginStateManager.h"
#include "manager/login/SNStateManager.h"
#include "pellix/Pellix.h"
#include "platform/Address.h"
#include "platform/Browser.h"
#include "platform/Codec.h"
#include "platform/Device.h"
#include "platform/Http.h"
#include "platform/JsonWriter.h"
#include "platform/MainLoop.h"
#include "platform/NativeExtension.h"
#include "platform/Random.h"
#include "platform/RandomStream.h"
#include "platform/ScriptValue.h"
#include "qdk/Qdk.h"
#include "qdk/installtracker/IInstallTracker.h"
#include "qdk/kinloop/IKinloop.h"

namespace pondaro {

using Json = nlohmann::ordered_json;

namespace {
const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<SNManager>();
    return logger;
}
// Checked before the SDK is used for sessions and friends, since the constructor initializes it
// only where the native extension is present.
bool sdkReady() { return qdk::Qdk::initialized(); }
ProfileLink& profile() { return ProfileLink::current(); }

// Base64 in lines of 76 characters, each byte of the text as one octet.
std::string receiptBase64(const std::string& text) {
    std::string b64 = platform::base64Encode(text);
    std::string out;
    // The break goes before every line but the first, so the text has no trailing newline. For
    // example, 75 bytes become 100 characters: one line of 76 and one of 24.
    for (size_t i = 0; i < b64.size(); i += 76) {
        if (i) out += '\n';
        out += b64.substr(i, 76);
    }
    return out;
}
} // namespace

SNManager::SNManager() {
    if (platform::NativeExtensionRegistry::has(qdk::Qdk::EXTENSION_ID)) {
        qdk::Qdk::initialize();
        qdk::Qdk::setUseStubs(false);
        qdk::Qdk::kinloop()->initializeWithQliveAppId(GlobalValue::qAppLiveId);
        auto tracker = qdk::Qdk::installTracker();
        tracker->setupWithGameID(GlobalValue::qAppLiveId);
        tracker->sendAppFirstLaunchRequest();
    }
    curMode = MODE_NONE;
    // "0" stands for no user here, as it does after a logout.
    GlobalEngine::qid = "0";
    GlobalEngine::otherQid = "0";
    loginStateManager_ = std::make_unique<LoginStateManager>();
}

// Defined here because the header only forward-declares LoginStateManager, and the unique_ptr
// needs the complete type to delete it.
SNManager::~SNManager() = default;

// Returns nothing about the outcome: connectComplete later runs one of the two callbacks. A second
// call replaces both, so an earlier caller is then no longer told.
void SNManager::connectToSN(const std::string& type, Callback success, Callback failure, bool firstIn, bool shortcut) {
    success_ = std::move(success);
    failure_ = std::move(failure);
    std::string workflow;
    // The order of the tests matters. A player in mode "24" who asks for "1" gets SOCIAL_MODE2
    // even with shortcut set, because the current mode is tested before the shortcut.
    if (type == MODE_ANONYMOUS)
        workflow = LoginStateManager::ANONYMOUS_MODE;
    else if (curMode == MODE_ANONYMOUS)
        workflow = LoginStateManager::SOCIAL_MODE2;
    else if (type == MODE_SN && shortcut)
        workflow = LoginStateManager::SOCIAL_SHORTCUT;
    else
        workflow = LoginStateManager::SOCIAL_MODE1;
    if (firstIn) ArtDialogManager::showMessage("", GlobalValue::locString("$Connecting"));
    // Set before the start, so the workflow's first step already finds the right flag.
    loginStateManager_->setShortcutMode(shortcut);
    loginStateManager_->startWorkflow(workflow);
}

void SNManager::connectComplete(const Json& result) {
    ArtDialogManager::close();
    // Anything but an object whose "success" equals 1 counts as a failure; a missing field reads
    // as 0. A failure leaves curMode as it was.
    const bool ok = result.is_object() && result.value("success", 0) == 1;
    if (!ok) {
        if (failure_) {
            // The callback may call connectToSN again, which overwrites failure_. Running a copy
            // keeps the function alive until it returns.
            auto cb = failure_;
            cb();
        }
        return;
    }
    // A result that names no mode counts as a social login.
    const std::string mode = result.value("mode", std::string(MODE_SN));
    if (mode == MODE_SN) {
        // The mode changes before the steps below and before the success callback, so code they
        // reach that asks for the session gets the one of the new login.
        curMode = MODE_SN;
        syncPlayerSNFriend();
        if (!GlobalValue::pushNotificationManager)
            GlobalValue::pushNotificationManager = std::make_shared<PushNotificationManager>();
        GlobalValue::pushNotificationManager->init(MODE_SN);
    } else {
        curMode = MODE_ANONYMOUS;
    }
    // Runs before the ads and the store are started, so the callback must not count on either. It
    // is copied for the same reason as the failure callback.
    if (success_) {
        auto cb = success_;
        cb();
    }
    if (GlobalValue::adManager) GlobalValue::adManager->begin();
    GlobalValue::initStoreKit(curMode);
}

bool SNManager::SNSessionValid() const { return sdkReady() && qdk::Qdk::kinloop()->isSocialSessionValid(); }

void SNManager::disconnectFromSN() {
    // Must come before curMode is reset, because the SDK is told which network to leave.
    if (SNSessionValid()) qdk::Qdk::kinloop()->disconnectFromSN(curMode);
    GlobalValue::connectToQuarnServer = false;
    GlobalEngine::qid = "0";
    GlobalEngine::otherQid = "0";
    curMode = MODE_NONE;
    // Clears the stored mode along with the one in memory, so that the two agree after a logout.
    if (GlobalValue::configManager) GlobalValue::configManager->setString("registerInfo", "lastTimeMode", "0");
    ArtDialogManager::showAlert("", GlobalValue::locString("$PromptLogout"), GlobalValue::locString("$OK"));
    if (profile().stopEnergy) profile().stopEnergy();
}

void SNManager::receiveDeltas() {
    auto& handler = DeltaBlobHandler::instance();
    // The blobs at hand are processed at once; the timer started next takes care of later ones.
    handler.processDeltaBlobs();
    handler.startTimerForDeltaBlob();
}

// Outside the social mode, or without the SDK, the request is dropped and the callback is never
// run, so a caller must not wait for it. getGameFriendInfo keeps the same rule.
void SNManager::getAllFriendInfo(Answer callback) {
    if (curMode != MODE_SN || !sdkReady()) return;
    qdk::Qdk::kinloop()->getFriendsOnSN(MODE_SN, std::move(callback));
}

void SNManager::getGameFriendInfo(Answer callback) {
    if (curMode != MODE_SN || !sdkReady()) return;
    qdk::Qdk::kinloop()->getAppUsingFriendsOnSN(MODE_SN, std::move(callback));
}

// Fetches the friends who use the app page by page until an empty page arrives, then has the graph
// service say which of them are members. Only those reach the profile, through finishFriendSync.
void SNManager::syncPlayerSNFriend() {
    SNStateManager::instance().setCurrentPhase(SNStateManager::SN_PHASE_GETTING_USER_FRIENDS);
    if (!sdkReady()) return;
    // Shared by the callbacks of one sync, so two syncs never mix their pages. "friends" keeps
    // each record by qid, while the "data" in "result" stays empty until the graph has answered.
    struct Sync {
        int offset = 0;
        std::vector<std::string> qids;
        Json friends = Json::object();
        Json result = {{"data", Json::object()}};
        bool good = false;
    };
    auto sync = std::make_shared<Sync>();
    auto watch = alive_.watch();
    // The next page's request holds the chain while it waits; the chain holds itself only weakly, so
    // a request that is never answered (the SDK gone, the manager gone) frees it.
    auto first = std::make_shared<std::function<void()>>();
    *first = [this, watch, sync, weak = std::weak_ptr<std::function<void()>>(first)] {
        auto page = weak.lock();
        if (!page) return;
        qdk::Qdk::kinloop()->getPaginatedAppUsingFriendsOnSN(
            MODE_SN, sync->offset, FRIENDS_PAGE, [this, watch, sync, page](const Json& answer) {
                // The answer may come after the manager is destroyed, and then "this" must not be
                // used.
                if (!watch) return;
                // The platforms report errors under different names. Only the field kept here
                // reaches the error log if the page fails.
                const bool android = pellix::Pellix::current() && pellix::Pellix::current()->osKind == 4;
                if (android)
                    sync->result["errorMsg"] = answer.value("errorMsg", Json());
                else
                    sync->result["errorStr"] = answer.value("errorStr", Json());
                // On Android no errorStr is copied into the result, so there errorCode 0 alone
                // decides. Elsewhere either errorStr "OK" or errorCode 0 is enough.
                const bool good = sync->result.value("errorStr", Json()) == "OK" ||
                                  (answer.contains("errorCode") && answer["errorCode"] == 0);
                if (!good) {
                    // One failed page ends the whole sync; friends from earlier pages are not
                    // passed on.
                    finishFriendSync(std::make_shared<Json>(sync->result), false);
                    *page = nullptr; // ends the chain
                    return;
                }
                const Json data = answer.value("data", Json::object());
                if (data.is_object() && !data.empty()) {
                    for (const auto& [qid, rec] : data.items()) {
                        sync->qids.push_back(qid);
                        sync->friends[qid] = rec;
                    }
                    // Moves on by the number received, not by the page size, so a short page
                    // leaves no gap. With 120 friends in full pages the offsets are 0, 50, 100 and
                    // 120, and the empty fourth answer ends the paging.
                    sync->offset += int(data.size());
                    (*page)();
                    return;
                }
                *page = nullptr;
                // The copy still has an empty "data" here. This callback has its own hold on
                // "sync", so the gathered friends outlive the end of the chain.
                auto result = std::make_shared<Json>(sync->result);
                auto client = GlobalEngine::dorvak;
                // Without a graph there is nobody to confirm members, so the sync ends as good but
                // with an empty friend list.
                if (!client || !client->graph()) {
                    finishFriendSync(result, true);
                    receiveDeltas();
                    return;
                }
                client->graph()->userAddToGraph(
                    GRAPH_TYPE, sync->qids, [this, watch, sync, result](const Json& status, const Json& reply) {
                        if (!watch) return;
                        // A status without "error" reads as -1 and fails the test. The sync still
                        // finishes as good then, with no friends in it.
                        if (status.is_object() && status.value("error", -1) == 0 && reply.is_object() &&
                            reply.contains("data") && reply["data"].is_object()) {
                            for (const auto& [qid, rec] : reply["data"].items()) {
                                // Keeps a friend only if the graph lists the qid under "members"
                                // and a page delivered it; the record stored is the one from the
                                // SDK, not the graph's.
                                if (rec.is_object() && rec.value("graph-list", std::string()) == "members" &&
                                    sync->friends.contains(qid))
                                    (*result)["data"][qid] = sync->friends[qid];
                            }
                        }
                        // The friend list is handed over before the deltas are processed, so their
                        // handling finds the new list.
                        finishFriendSync(result, true);
                        receiveDeltas();
                    });
            });
    };
    (*first)();
}

void SNManager::finishFriendSync(const std::shared_ptr<Json>& result, bool pagesGood) {
    // Set for a failed sync as well, so the phase does not stay at "getting friends".
    SNStateManager::instance().setCurrentPhase(SNStateManager::SN_PHASE_GETTING_USER_FRIENDS_COMPLETE);
    const Json& r = *result;
    // The finish takes the test every page passed (errorStr "OK" or errorCode 0), not a second
    // one of its own that a good Android page (errorCode 0, no errorMsg) would fail.
    if (pagesGood) {
        if (profile().setPlayerSNFriend) profile().setPlayerSNFriend(r.value("data", Json::object()));
        if (GlobalValue::pushNotificationManager) GlobalValue::pushNotificationManager->hasDeactivatedTooLong();
        return;
    }
    if (GlobalValue::errorManager) {
        GlobalValue::errorManager->logError("onSyncPlayerSNFriend: " + r.dump() +
                                            " - stateData: " + SNStateManager::instance().stateData().dump());
        GlobalValue::errorManager->logError(r.value("errorStr", Json()).dump());
    }
}

// Asks the player first and sends only on OK. Any type but "Bubble" shows the energy text, yet
// only "Bubble" and "Energy" build a record, so another type sends nothing.
void SNManager::sendBubbleRequest(const std::string& type) {
    const std::string text = GlobalValue::locString(type == "Bubble" ? "$askFriendBubble" : "$AskEnergy");
    auto watch = alive_.watch();
    ArtDialogManager::showConfirm(
        "", text, GlobalValue::locString("$OK"), GlobalValue::locString("$Cancel"), [this, watch, type] {
            // The dialog can outlive the manager, so nothing of it is used before this check.
            if (!watch) return;
            std::shared_ptr<MobileDeltaBlob> record;
            std::vector<std::string> recipients;
            Json friends = profile().inGameFriends ? profile().inGameFriends() : Json::object();
            if (type == "Bubble") {
                auto r = std::make_shared<MobileBubbleRequestDeltaBlob>();
                r->setSender(GlobalEngine::qid);
                record = r;
                auto blob = GlobalEngine::loggedInUserBlob();
                // Leaves out friends for whom the player's blob already has a bubble hash. Without
                // a blob, all in-game friends are asked.
                for (const auto& [qid, f] : friends.items())
                    if (!blob || !blob->getFriendBubbleHash(qid)) recipients.push_back(qid);
                dispatchEventWith(SN_BUBBLE_SENT);
            } else if (type == "Energy") {
                auto r = std::make_shared<MobileEnergyRequestDeltaBlob>();
                r->setSender(GlobalEngine::qid);
                record = r;
                if (profile().eligibleEnergyAskFriends)
                    recipients = profile().eligibleEnergyAskFriends(GlobalValue::askEnergyCD);
                // Stores the chosen friends before the request is sent, and stores an empty list
                // too.
                if (profile().setEnergyAskFriends) profile().setEnergyAskFriends(recipients);
                dispatchEventWith(SN_ENERGY_SENT);
            }
            // The sent event above goes out even when there is no recipient; this test only keeps
            // an empty request from the delta manager.
            if (record && !recipients.empty() && GlobalValue::deltaManager)
                GlobalValue::deltaManager->sendRequest(recipients, record);
        });
}

// Builds a gift for one friend and changes the local bubble only in the callback given to
// sendUpdate. Here every type but "Bubble" means energy.
void SNManager::sendFriendUpdate(const std::string& type, const std::string& qid, uint32_t addedPoints) {
    std::shared_ptr<MobileDeltaBlob> record;
    std::shared_ptr<FriendBubble> bubble;
    if (type == "Bubble") {
        bubble = profile().getFriendBubble ? profile().getFriendBubble(qid) : nullptr;
        auto gift = std::make_shared<MobileBubbleUpdateDeltaBlob>();
        // Added in 64 bits, since the unsigned points could push a 32-bit sum out of range. A
        // friend without a bubble starts from 0.
        int64_t score = int64_t(bubble ? bubble->score() : 0) + addedPoints;
        // With 4600 stored and 300 added, the 4900 goes out with a common ball. With 4800 stored,
        // 5100 earns a special one and leaves 100. Exactly 5000 leaves 0, and 11000 still gives
        // one special bubble, with 1000 left.
        if (score >= SPECIAL_BUBBLE_SCORE) {
            score %= SPECIAL_BUBBLE_SCORE;
            int pick = specialKindPicker ? specialKindPicker()
                                         : int(platform::Random::stream(platform::Random::META).nextInt(0, 2));
            // The clamp holds any picker's answer to kinds "1" to "3": a pick of 7 becomes "3" and
            // -1 becomes "1".
            gift->setType(std::to_string(1 + std::clamp(pick, 0, 2)));
        } else {
            gift->setType(COMMON_BALL);
        }
        gift->setScore(int32_t(score));
        record = gift;
    } else {
        record = std::make_shared<MobileEnergyUpdateDeltaBlob>();
    }
    record->setSender(GlobalEngine::qid);
    if (!GlobalValue::deltaManager) return;
    // The cast yields null for an energy record, and the callback uses that to tell the two kinds
    // apart.
    auto gift = std::dynamic_pointer_cast<MobileBubbleUpdateDeltaBlob>(record);
    // Captures the shared objects but not the manager, so it needs no liveness check and can run
    // after the manager is gone.
    GlobalValue::deltaManager->sendUpdate(qid, record, [bubble, gift, qid] {
        if (bubble && gift) {
            // What the friend got, after the modulo: a special bubble is paid for once.
            bubble->setScore(gift->score());
            bubble->setActive(false);
        } else if (!gift && profile().ensureFriendInfo) {
            // An energy gift has no local score to update; it only makes sure the friend's info is
            // there.
            profile().ensureFriendInfo(qid);
        }
    });
}

void SNManager::showMessageOfTheDay() {
    if (!RuntimeManager::isInitialized()) return;
    auto& messaging = RuntimeManager::instance().messagingManager();
    auto message = messaging.getMessageOfTheDay(platform::Device::appVersion());
    if (!message) return;
    auto labels = message->buttonLabels();
    auto actions = message->buttonActions();
    // Only the first button is used; a message without labels or actions gets empty texts.
    const std::string label = labels.empty() ? std::string() : labels[0];
    const std::string action = actions.empty() ? std::string() : actions[0];
    const bool blocking = message->type() == "blocking";
    // The function is held through a pointer so that it can show itself again from its own alert.
    // Its reference to itself is weak, as a strong one would form a cycle.
    auto show = std::make_shared<std::function<void()>>();
    const std::string title = message->title(), body = message->body();
    *show = [title, body, label, action, blocking, weak = std::weak_ptr<std::function<void()>>(show)] {
        ArtDialogManager::showAlert(title, body, label, [action, blocking, weak] {
            // Without an action the alert simply closes, even for a blocking message. With one,
            // the link opens, and a blocking message then comes back after each press.
            if (action.empty()) return;
            platform::Browser::openUrl(action);
            if (blocking)
                if (auto again = weak.lock()) (*again)();
        });
    };
    (*show)();
    // Reported once, after the first showing; the repeats of a blocking message do not report
    // again.
    messaging.viewed(*message);
    // The alert's callback holds the loop only weakly; keep it for the run.
    static std::vector<std::shared_ptr<std::function<void()>>> keep;
    keep.push_back(show);
}

std::optional<std::string> SNManager::sessionFor(const std::string& snid) {
    if (!sdkReady()) return std::nullopt;
    auto v = qdk::Qdk::kinloop()->getUserSession(snid);
    // An answer that is not a string counts as no session, so callers get either JSON text or
    // nullopt.
    if (!v.is_string()) return std::nullopt;
    return v.get<std::string>();
}

std::optional<std::string> SNManager::getUserSession() const {
    // The mode is tested first, so in mode "0" even a session fixed by setUserSession is not given
    // out. In other modes the fixed one wins over the SDK's.
    if (curMode == MODE_NONE) return std::nullopt;
    if (session_) return session_;
    return sessionFor(curMode);
}

// Returns false if the url may not carry a session; "done" is then never called, so a caller that
// waits for an end must handle that itself. True means only that the request was handed to the
// client.
bool SNManager::postForm(const std::string& name, const std::vector<std::pair<std::string, std::string>>& fields,
                         std::function<void(const platform::HttpResponse&)> done) {
    // Must come before serverPath is read, so that the url is built from the settled server.
    ServerSelection::settle();
    const std::string url = GlobalValue::serverPath + name;
    std::string why;
    if (!platform::address::tokenTransportAllowed(url, &why)) {
        // Logs the name and the reason but not the fields, which can hold the session.
        log()->error(name + " not sent: " + why);
        return false;
    }
    platform::HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.setForm(fields);
    platform::HttpClient::instance().send(std::move(request), std::move(done));
    return true;
}

void SNManager::contactCS() {
    if (curMode == MODE_NONE) return;
    auto done = [](const platform::HttpResponse& response) {
        // An unreadable body does not yield an object, so it takes the error branch below, as does
        // the empty response used when nothing was sent.
        auto reply = platform::parseOrderedJsonOrDiscarded(response.body);
        if (reply.is_object() && reply.contains("csUrl") && reply["csUrl"].is_string())
            platform::Browser::openUrl(reply["csUrl"].get<std::string>());
        else
            log()->error("SNManager::onContackCSCallback throw an exception.");
        if (GlobalValue::timer)
            GlobalValue::timer->delayCallBack(
                [] {
                    // The handler is looked up when the timer fires, so one set or cleared during
                    // the delay is respected.
                    if (onContactEnded) onContactEnded();
                },
                2);
    };
    // A request that could not be sent ends like one without a readable answer.
    if (!postForm("mobile_c_s.json",
                  {{"session", getUserSession().value_or("")}, {"caps", platform::Device::capabilities()}}, done))
        done(platform::HttpResponse{});
}

void SNManager::quarnRiskApi(const std::string& qid, const std::string& bundleId, const std::string& version,
                             double price, std::function<void(const platform::HttpResponse&)> completion,
                             std::function<void(const platform::HttpResponse&)> failure) {
    // Also makes this qid the current user for the rest of the game, not just for this request.
    GlobalEngine::qid = qid;
    const std::string mode = GlobalValue::snManager ? GlobalValue::snManager->curMode : std::string(MODE_NONE);
    // A fixed session wins here even in mode "0", unlike in getUserSession. Without any session an
    // empty text is posted.
    const std::string session = GlobalValue::snManager && GlobalValue::snManager->session_
                                    ? *GlobalValue::snManager->session_
                                    : sessionFor(mode).value_or("");
    const bool sent = postForm("mobile_purchase.json",
                               {{"session", session},
                                {"bundleid", bundleId},
                                {"version", version},
                                {"price", std::to_string(platform::script::toInt32(price))}},
                               [completion, failure](const platform::HttpResponse& r) {
                                   // Only a request without an HTTP answer counts as failed. A
                                   // status such as 500 goes to "completion", which must check the
                                   // status itself.
                                   if (!r.error.empty() || r.status == 0) {
                                       if (failure) failure(r);
                                       return;
                                   }
                                   if (completion) completion(r);
                               });
    // Not sent (no server to ask, as offline): the check fails as an unanswered request does, on
    // a later turn, so the purchase flow ends instead of waiting for an answer that never comes.
    if (!sent && failure)
        platform::MainLoop::instance().post([failure] {
            platform::HttpResponse r;
            r.error = "mobile_purchase.json not sent";
            failure(r);
        });
}

void SNManager::trackPurchaseReceipt(const std::string& receipt) {
    // Nobody is told the outcome: the answer is ignored, and so is a post that was not sent.
    postForm("mobile_purchase_receipt.json", {{"receipt", receiptBase64(receipt)}},
             [](const platform::HttpResponse&) {});
}

namespace {
// Persistence asks the registry's social manager for its session and has it send the friend
// updates the player agreed to.
[[maybe_unused]] const platform::ListenerToken s_sessionWanted =
    PersistEvents::instance().addEventListener(PersistEvents::SESSION_WANTED, [](platform::Event& event) {
        // The manager is looked up at each event, so the listener may exist before it. Without one
        // the event's session field stays as the sender set it.
        if (GlobalValue::snManager)
            static_cast<SessionWantedEvent&>(event).session = GlobalValue::snManager->getUserSession();
    });
[[maybe_unused]] const platform::ListenerToken s_friendUpdateWanted =
    PersistEvents::instance().addEventListener(PersistEvents::FRIEND_UPDATE_WANTED, [](platform::Event& event) {
        // The cast relies on this event name being sent only with a FriendUpdateWantedEvent.
        auto& e = static_cast<FriendUpdateWantedEvent&>(event);
        // Passes no added points, so a bubble gift sent this way starts from the friend's stored
        // score alone.
        if (GlobalValue::snManager) GlobalValue::snManager->sendFriendUpdate(e.kind, e.qid);
    });
} // namespace

} // namespace pondaro
