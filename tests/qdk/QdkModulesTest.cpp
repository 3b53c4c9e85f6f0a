// The SDK modules over a scripted native side: names, argument orders and kinds, JSON texts,
// one-shot and persistent callbacks, the stub switch and the routing of pushes.
#include <functional>
#include <stdexcept>

#include "platform/AppEvents.h"
#include "platform/RemoteNotifier.h"
#include "qdk/QdkTestSupport.h"
#include "qdk/adnet/IAdNet.h"
#include "qdk/experiment/IExperiment.h"
#include "qdk/kinloop/IKinloop.h"
#include "qdk/kinloop/KinloopEvent.h"
#include "qdk/kinloop/KinloopImplementation.h"
#include "qdk/leaderboard/ILeaderboard.h"
#include "qdk/localnotifications/ILocalNotifications.h"
#include "qdk/msc/IMscManager.h"
#include "qdk/pushnotifications/IPushNotifications.h"
#include "qdk/qpatcher/IQPatcher.h"
#include "qdk/track/ITrack.h"

using qdk::CallBackTable;
using qdk::Qdk;
using Json = nlohmann::ordered_json;
using platform::NativeValue;

namespace {

class QdkModulesTest : public qdktest::QdkTest {
protected:
    CallBackTable& table() { return CallBackTable::getSingleton(); }
    // Answers as the native side does: a status event, handled on a later turn.
    void answer(const std::string& id, const std::string& level) {
        // Delivery only queues the status event; the drain lets the loop handle it, so the
        // callback has already run, if one is registered, when this helper returns.
        native->deliver(id, level);
        loop().drain(100);
    }
    size_t callsWithPrefix(const std::string& prefix) const {
        size_t n = 0;
        for (const auto& c : native->calls) n += c.name.rfind(prefix, 0) == 0;
        return n;
    }
};

// For tests that look only at what is sent: the operation still registers a callback and takes a
// serial, but an answer would have no effect.
const auto noop = [](const Json&) {};

TEST_F(QdkModulesTest, GettersNeedInitializeThenMakeOneModuleEachWithOneInitialiseCall) {
    const std::vector<std::pair<const char*, std::function<void()>>> getters = {
        {"kinloop", [] { Qdk::kinloop(); }},
        {"msc", [] { Qdk::msc(); }},
        {"localNotifications", [] { Qdk::localNotifications(); }},
        {"pushNotifications", [] { Qdk::pushNotifications(); }},
        {"track", [] { Qdk::track(); }},
        {"adnet", [] { Qdk::adnet(); }},
        {"qpatcher", [] { Qdk::qpatcher(); }},
        {"leaderboard", [] { Qdk::leaderboard(); }},
        {"experiment", [] { Qdk::experiment(); }},
    };
    // This loop must come before startModules, since the getters throw only while the facade is
    // closed. Only logic_error is caught here, so an exception of another type fails the test.
    for (const auto& [name, get] : getters) {
        try {
            get();
            ADD_FAILURE() << name << " before initialize";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "Qdk has not been initialized.") << name;
        }
    }
    // No separate initialize call is needed: startModules opens the facade itself, as the getters
    // below work straight after it.
    Qdk::startModules();
    EXPECT_EQ(Qdk::kinloop(), Qdk::kinloop());
    EXPECT_EQ(Qdk::pushNotifications(), Qdk::pushNotifications());
    Qdk::startModules(); // a second start sends nothing more
    // The social-network module sends nothing: it listens for launch addresses instead.
    EXPECT_EQ(callNames(), (std::vector<std::string>{"qmsc_MscManager_initialize", "localnotifications_initialize",
                                                     "pushnotifications_initialize", "installtracker_initialize",
                                                     "QuarnTrack_initialize", "adnet_initialize",
                                                     "anonymous_initialize", "misc_initialize", "qpatcher_initialize",
                                                     "leaderboard_initialize", "experiment_initialize"}));
}

TEST_F(QdkModulesTest, WithStubsOnlyTheInitialiseCallsThatIgnoreThemAreSent) {
    // The switch has to be set before the modules are created, because the decision whether to
    // send an initialise call is taken at that point.
    Qdk::setUseStubs(true);
    Qdk::startModules();
    // These two modules hold back their initialise call in stub mode. The nine named in the list
    // below send theirs once, as they do without stubs.
    EXPECT_EQ(countCalls("qmsc_MscManager_initialize"), 0u);
    EXPECT_EQ(countCalls("anonymous_initialize"), 0u);
    for (const char* sent : {"localnotifications_initialize", "pushnotifications_initialize", "QuarnTrack_initialize",
                             "adnet_initialize", "qpatcher_initialize", "leaderboard_initialize",
                             "experiment_initialize", "misc_initialize", "installtracker_initialize"})
        EXPECT_EQ(countCalls(sent), 1u) << sent;
}

// An operation and the one native call expected from it. Fetch the module before building the
// case: a getter that creates its module inside `run` could add an initialise call and break the
// count of one.
struct CallCase {
    const char* what;
    std::function<void()> run;
    const char* name;
    std::vector<NativeValue> args;
};

// Runs the cases in order, each against an emptied record. The assertion returns from this helper
// only, so the remaining cases of the same list are skipped while the calling test goes on.
void expectCalls(platform::ScriptedNativeExtension& native, const std::vector<CallCase>& cases) {
    for (const auto& c : cases) {
        native.calls.clear();
        c.run();
        // Guards the index below and also catches an operation that sends more than one call.
        ASSERT_EQ(native.calls.size(), 1u) << c.what;
        EXPECT_EQ(native.calls[0].name, c.name) << c.what;
        EXPECT_EQ(native.calls[0].args, c.args) << c.what;
    }
}

TEST_F(QdkModulesTest, SocialNetworkCallsPutTheIdFirstAndTheModuleMarkerLast) {
    Qdk::initialize();
    auto sn = Qdk::kinloop();
    // Not every friend query takes the marker. It is expected for getFriendsOnSN and the two
    // paginated queries, while getAppUsingFriendsOnSN and getNonAppUsingFriendsOnSN end with the
    // network id.
    const NativeValue M = qdk::KinloopImplementation::moduleMarker();
    const Json opts = Json{{"b", 1}, {"a", "x"}}; // key order is kept in the JSON text
    // The table's serial is the number the next registration will get. From here `s` is advanced
    // by the test alone, in step with the table.
    int32_t s = table().serial();
    // Predicts an id and moves on by one, so call it once for each registration and in the order
    // the operations run. With a serial of 1, the first two connects get "connectToSN1" and
    // "connectToSN2", and the friends query after them gets "getFriendsOnSN3".
    auto id = [&](const char* name) { return std::string(name) + std::to_string(s++); };
    // These four take no callback and so use no serial. They run after `s` was read, so an
    // operation that registers a callback would not fit in this list.
    std::vector<CallCase> cases = {
        {"init", [&] { sn->initializeWithQliveAppId("app7"); }, "kinloop_initializeWithQliveAppId", {"app7"}},
        {"disconnect", [&] { sn->disconnectFromSN("1"); }, "kinloop_disconnectFromSN", {"1"}},
        {"valid", [&] { sn->isSocialSessionValid(); }, "kinloop_isSocialSessionValid", {}},
        {"session", [&] { sn->getUserSession("24"); }, "kinloop_getUserSession", {"24"}},
    };
    expectCalls(*native, cases);
    // The ids below are taken in the order the cases run.
    std::vector<std::function<CallCase()>> withIds = {
        [&] {
            // An absent configuration is sent as the four-letter text "null", not as a null value,
            // so the argument keeps its text kind and its place.
            return CallCase{"connect",
                            [&] { sn->connectToSN("1", "snapp", std::nullopt, noop); },
                            "kinloop_connectToSN",
                            {id("connectToSN"), "1", "snapp", "null"}};
        },
        [&] {
            // The configuration is sent as compact JSON text with "b" before "a". A container that
            // sorts its keys would turn this into a different text and fail the comparison.
            return CallCase{"connect config",
                            [&] { sn->connectToSN("24", "q", opts, noop); },
                            "kinloop_connectToSN",
                            {id("connectToSN"), "24", "q", R"({"b":1,"a":"x"})"}};
        },
        [&] {
            return CallCase{"friends",
                            [&] { sn->getFriendsOnSN("1", noop); },
                            "kinloop_getFriendsOnSN",
                            {id("getFriendsOnSN"), "1", M}};
        },
        [&] {
            // The two numbers stay numbers and sit between the network id and the marker; they are
            // not packed into a text.
            return CallCase{"paged friends",
                            [&] { sn->getPaginatedFriendsOnSN("1", 50, 25, noop); },
                            "kinloop_getPaginatedFriendsOnSN",
                            {id("getPaginatedFriendsOnSN"), "1", 50, 25, M}};
        },
        [&] {
            return CallCase{"app friends",
                            [&] { sn->getAppUsingFriendsOnSN("1", noop); },
                            "kinloop_getAppUsingFriendsOnSN",
                            {id("getAppUsingFriendsOnSN"), "1"}};
        },
        [&] {
            return CallCase{"paged app friends",
                            [&] { sn->getPaginatedAppUsingFriendsOnSN("1", 0, 50, noop); },
                            "kinloop_getPaginatedAppUsingFriendsOnSN",
                            {id("getPaginatedAppUsingFriendsOnSN"), "1", 0, 50, M}};
        },
        [&] {
            return CallCase{"non-app friends",
                            [&] { sn->getNonAppUsingFriendsOnSN("1", noop); },
                            "kinloop_getNonAppUsingFriendsOnSN",
                            {id("getNonAppUsingFriendsOnSN"), "1"}};
        },
        [&] {
            return CallCase{"request",
                            [&] {
                                // A list of player ids is sent as a single JSON text with quoted
                                // entries, so the number of native arguments does not depend on
                                // the length of the list.
                                sn->sendRequestToFriends({"11", "12"}, "1", "m", "d", std::nullopt, noop);
                            },
                            "kinloop_sendRequestToFriends",
                            {id("sendRequestToFriends"), R"(["11","12"])", "1", "m", "d", "null"}};
        },
        [&] {
            // Only the first of the two optional records is given here, and only the second in the
            // next case. Together they show that the two slots are not exchanged and that each one
            // becomes "null" by itself.
            return CallCase{"feed",
                            [&] { sn->publishFeedOnSN("1", "f", "c", "d", opts, std::nullopt, noop); },
                            "kinloop_publishFeedOnSN",
                            {id("publishFeedOnSN"), "1", "f", "c", "d", R"({"b":1,"a":"x"})", "null"}};
        },
        [&] {
            return CallCase{"feed to friend",
                            [&] { sn->publishFeedToFriendOnSN("1", "11", "f", "c", "d", std::nullopt, opts, noop); },
                            "kinloop_publishFeedToFriendOnSN",
                            {id("publishFeedToFriendOnSN"), "1", "11", "f", "c", "d", "null", R"({"b":1,"a":"x"})"}};
        },
        [&] {
            return CallCase{"recent",
                            [&] { sn->getFriendsWithRecentlySentRequestsOnSN("1", noop); },
                            "kinloop_getFriendsWithRecentlySentRequestsOnSN",
                            {id("getFriendsWithRecentlySentRequestsOnSN"), "1"}};
        },
        [&] {
            return CallCase{"add",
                            [&] { sn->addNeighbors({"11"}, "1", noop); },
                            "kinloop_addNeighbors",
                            {id("addNeighbors"), R"(["11"])", "1"}};
        },
        [&] {
            // An empty list is still sent, and as "[]", which differs from the "null" that stands
            // for an absent record.
            return CallCase{"confirm",
                            [&] { sn->confirmNeighbors({}, "1", noop); },
                            "kinloop_confirmNeighbors",
                            {id("confirmNeighbors"), "[]", "1"}};
        },
        [&] {
            return CallCase{"deny",
                            [&] { sn->denyNeighbors({"11"}, "1", noop); },
                            "kinloop_denyNeighbors",
                            {id("denyNeighbors"), R"(["11"])", "1"}};
        },
        [&] {
            return CallCase{"neighbours",
                            [&] { sn->getNeighborsOnSN("1", noop); },
                            "kinloop_getNeighborsOnSN",
                            {id("getNeighborsOnSN"), "1"}};
        },
        [&] {
            return CallCase{"pending",
                            [&] { sn->getPendingNeighborInvitesOnSN("1", noop); },
                            "kinloop_getPendingNeighborInvitesOnSN",
                            {id("getPendingNeighborInvitesOnSN"), "1"}};
        },
        [&] {
            return CallCase{"sent",
                            [&] { sn->getSentNeighborInvitesOnSN("1", noop); },
                            "kinloop_getSentNeighborInvitesOnSN",
                            {id("getSentNeighborInvitesOnSN"), "1"}};
        },
        [&] {
            return CallCase{"delete",
                            [&] { sn->deleteNeighbors({"11"}, "1", noop); },
                            "kinloop_deleteNeighbors",
                            {id("deleteNeighbors"), R"(["11"])", "1"}};
        },
        [&] {
            // Here the player id comes before the network id. The friend queries above have the
            // network id directly after the callback id.
            return CallCase{"is neighbour",
                            [&] { sn->isNeighbor("11", "1", noop); },
                            "kinloop_isNeighbor",
                            {id("isNeighbor"), "11", "1"}};
        },
        [&] {
            return CallCase{"user info", [&] { sn->getUserInfo(noop); }, "kinloop_getUserInfo", {id("getUserInfo")}};
        },
    };
    // One case is built and run at a time, which keeps `s` in step with the table. If an operation
    // registers twice or not at all, the cases after it fail too, so look at the first failure.
    for (auto& make : withIds) expectCalls(*native, {make()});
}

// Setup is sent under its own native name. The remaining operations go to "_native" with the real
// name as the first argument, so their own arguments start at index 1.
TEST_F(QdkModulesTest, AnalyticsGoesThroughTheGenericEntryWithItsNativeNames) {
    Qdk::initialize();
    auto t = Qdk::track();
    const Json a = Json{{"k", "v"}};
    // The text form of `a`, written out by hand so that the serialised argument is checked against
    // a fixed text and not against the serialiser's own output.
    const std::string A = R"({"k":"v"})";
    // Must be read before the cases run. The whole list is built before its first case, so the ids
    // are spelled as `s` and `s + 1`: rebuildSendKey registers first and buildSendKeyForChannel
    // second, and no other case in the list takes a serial.
    int32_t s = table().serial();
    // An optional argument that is left out, as in visit and install, is sent as the text "null",
    // just as an explicit nullopt is for buildSendKeyForChannel. The callback id comes after the
    // operation's own key or channel here, not first as in the social-network module.
    expectCalls(
        *native,
        {
            {"setup", [&] { t->setup("qapp", 1); }, "QuarnTrack_setup", {"qapp", 1}},
            {"visit", [&] { t->visit(); }, "_native", {"QuarnTrack_logVisit", "null"}},
            {"count", [&] { t->count("c", a); }, "_native", {"QuarnTrack_logCount", "c", A}},
            {"perf", [&] { t->perf(3, a); }, "_native", {"QuarnTrack_logPerf", 3, A}},
            {"install", [&] { t->install("ch"); }, "_native", {"QuarnTrack_logInstall", "ch", "null"}},
            {"language",
             [&] { t->languageForLocaleIdentifier("en_US", a); },
             "_native",
             {"QuarnTrack_logLanguage", "en_US", A}},
            {"associate", [&] { t->associateKey("k", "v", a); }, "_native", {"QuarnTrack_logAssociate", "k", "v", A}},
            {"milestone", [&] { t->milestoneWithOptionalArgs(a); }, "_native", {"QuarnTrack_logMilestone", A}},
            {"send key msg",
             [&] { t->messageWithSendKey("sk", "sent", a); },
             "_native",
             {"QuarnTrack_logMessageSendKey", "sk", "sent", A}},
            {"message",
             [&] {
                 // Both entries travel in one JSON text, so the texts after the list keep their
                 // positions however many ids are given.
                 t->messageToQIDList({"11", "12"}, "push", a);
             },
             "_native",
             {"QuarnTrack_logMessage", R"(["11","12"])", "push", A}},
            {"click", [&] { t->messageClickWithOptionalArgs(); }, "_native", {"QuarnTrack_logMessageClick", "null"}},
            {"payment",
             [&] { t->paymentWithAmount(499, "USD", 2, a); },
             "_native",
             {"QuarnTrack_logPayment", 499, "USD", 2, A}},
            {"economy",
             [&] { t->economyWithAmount(-5, "coins", a); },
             "_native",
             {"QuarnTrack_logEconomy", -5, "coins", A}},
            {"goods purchase",
             [&] { t->goodsPurchaseWithName("n", "t", "s", a); },
             "_native",
             {"QuarnTrack_logGoodsPurchaseWithNameAndCustomTypes", "n", "t", "s", A}},
            {"goods use",
             [&] { t->goodsUseWithName("n", "t", "s"); },
             "_native",
             {"QuarnTrack_logGoodsPurchase", "n", "t", "s", "null"}},
            {"friends", [&] { t->numFriends(7, 1, a); }, "_native", {"QuarnTrack_logNumFriends", 7, 1, A}},
            {"app friend",
             [&] { t->appFriendAction(2, {"11"}, a); },
             "_native",
             {"QuarnTrack_logAppFriend", 2, R"(["11"])", A}},
            {"rebuild",
             [&] { t->rebuildSendKey("old", a, noop); },
             "_native",
             {"QuarnTrack_rebuildSendKey", "old", "rebuildSendKey" + std::to_string(s), A}},
            {"build",
             [&] { t->buildSendKeyForChannel("push", std::nullopt, noop); },
             "_native",
             {"QuarnTrack_buildSendKey", "push", "buildSendKeyForChannel" + std::to_string(s + 1), "null"}},
            {"demographic",
             [&] { t->demographicAge(30, "f", "l", "u", "g", "e", "c", "st", "co", "p", "lo", "tz"); },
             "_native",
             {"QuarnTrack_logDemographic", 30, "f", "l", "u", "g", "e", "c", "st", "co", "p", "lo", "tz", "null"}},
        });
}

// The two callback-taking modules differ in where the id goes: the experiment module puts it last,
// the leaderboard module puts it first. Their id names also carry the module prefix, which the
// social-network ids do not.
TEST_F(QdkModulesTest, ExperimentLeaderboardAdsAndPatcherUseTheirNamesAndOrders) {
    Qdk::initialize();
    auto ex = Qdk::experiment();
    auto lb = Qdk::leaderboard();
    auto ad = Qdk::adnet();
    auto qp = Qdk::qpatcher();
    const Json q = Json{{"qids", Json::array({"11", "12"})}};
    // The four modules share one callback table, so a single counter covers the cases. Those
    // without a callback leave it untouched and can be placed anywhere.
    int32_t s = table().serial();
    auto id = [&](const std::string& name) { return name + std::to_string(s++); };
    std::vector<std::function<CallCase()>> cases = {
        [&] {
            return CallCase{"snid", [&] { ex->setSnID("1"); }, "experiment_setSnID", {"1"}};
        },
        [&] {
            return CallCase{"client", [&] { ex->setClientID("c"); }, "experiment_setClientID", {"c"}};
        },
        [&] {
            // The names go out as one JSON text. The patterns of the patcher's purge further down
            // go out as a real array, so the two forms must not be exchanged.
            return CallCase{"prefetch", [&] { ex->prefetch({"e1", "e2"}); }, "experiment_prefetch", {R"(["e1","e2"])"}};
        },
        [&] {
            // The second text is passed on as it stands, comma included; it is not split into a
            // list. The Boolean keeps its kind and comes before the id.
            return CallCase{"get",
                            [&] { ex->getExperiment("e", "a,b", "1", true, noop); },
                            "experiment_get",
                            {"e", "a,b", "1", true, id("experiment_get")}};
        },
        [&] {
            return CallCase{"logAndGet",
                            [&] { ex->logAndGet("e", "a,b", "1", noop); },
                            "experiment_logAndGet",
                            {"e", "a,b", "1", id("experiment_logAndGet")}};
        },
        [&] {
            return CallCase{
                "exists", [&] { ex->exists("e", noop); }, "experiment_exists", {"e", id("experiment_exists")}};
        },
        [&] {
            return CallCase{"goal",
                            [&] { ex->logGoal("e", "g", "v", noop); },
                            "experiment_logGoal",
                            {"e", "g", "v", id("experiment_logGoal")}};
        },
        [&] {
            return CallCase{"meta",
                            [&] { ex->getMetadata("e", noop); },
                            "experiment_getMetadata",
                            {"e", id("experiment_getMetadata")}};
        },
        [&] {
            return CallCase{"date",
                            [&] { ex->getDate("e", "start", noop); },
                            "experiment_getDate",
                            {"e", "start", id("experiment_getDate")}};
        },
        [&] {
            return CallCase{"lb snid", [&] { lb->setSnID("1"); }, "leaderboard_setSnID", {"1"}};
        },
        [&] {
            // The absent record becomes the text "null" here, while setScore below sends a real
            // null for the same kind of argument.
            return CallCase{"create",
                            [&] { lb->createLeaderboard("b", std::nullopt, noop); },
                            "leaderboard_create",
                            {id("leaderboard_create"), "b", "null"}};
        },
        [&] {
            // Nested values are kept in the JSON text: the array inside the record becomes part of
            // the same string.
            return CallCase{"list",
                            [&] { lb->getList("mobile_12", "friends", q, noop); },
                            "leaderboard_getList",
                            {id("leaderboard_getList"), "mobile_12", "friends", R"({"qids":["11","12"]})"}};
        },
        [&] {
            return CallCase{"list no args",
                            [&] { lb->getList("b", "friends", std::nullopt, noop); },
                            "leaderboard_getList",
                            {id("leaderboard_getList"), "b", "friends", "null"}};
        },
        [&] {
            return CallCase{"config",
                            [&] { lb->getConfig("b", noop); },
                            "leaderboard_getConfig",
                            {id("leaderboard_getConfig"), "b"}};
        },
        // The one structured optional argument: the record itself, and null itself when absent.
        [&] {
            return CallCase{"score",
                            [&] { lb->setScore("b", 900, q, noop); },
                            "leaderboard_setScore",
                            {id("leaderboard_setScore"), "b", 900, NativeValue(q)}};
        },
        [&] {
            return CallCase{"score no args",
                            [&] { lb->setScore("b", 5, std::nullopt, noop); },
                            "leaderboard_setScore",
                            {id("leaderboard_setScore"), "b", 5, nullptr}};
        },
        [&] {
            return CallCase{"delete",
                            [&] { lb->deleteLeaderboard("b", noop); },
                            "leaderboard_delete",
                            {id("leaderboard_delete"), "b"}};
        },
        [&] {
            return CallCase{"start",
                            [&] { ad->startWithApplicationIds("p", "b", "i"); },
                            "adnet_startWithApplicationIds",
                            {"p", "b", "i"}};
        },
        [&] {
            // The expectation uses the interface's own constants, so changing a default value does
            // not break this case. Changing which default goes into which position does, as long
            // as the values differ.
            return CallCase{"start defaults",
                            [&] { ad->startWithApplicationIds(); },
                            "adnet_startWithApplicationIds",
                            {qdk::IAdNet::DEFAULT_PUBLISHER_ID, qdk::IAdNet::DEFAULT_BANNER_ZONE_ID,
                             qdk::IAdNet::DEFAULT_INTERSTITIAL_ZONE_ID}};
        },
        [&] {
            return CallCase{"show", [&] { ad->showAdView(); }, "adnet_showAdView", {}};
        },
        [&] {
            return CallCase{"hide", [&] { ad->hideAdView(); }, "adnet_hideAdView", {}};
        },
        [&] {
            return CallCase{"full", [&] { ad->showFullScreenAdView(); }, "adnet_showFullScreenAdView", {}};
        },
        [&] {
            return CallCase{"fetch", [&] { ad->fetchFullScreenAd(); }, "adnet_fetchFullScreenAd", {}};
        },
        [&] {
            return CallCase{"anchor", [&] { ad->setAnchor(3); }, "adnet_setAnchor", {3}};
        },
        [&] {
            // Both coordinates are passed as numbers, and the fraction 0.5 must arrive without
            // rounding.
            return CallCase{"anchor point", [&] { ad->setAnchorPoint(0.5, 1); }, "adnet_setAnchorPoint", {0.5, 1.0}};
        },
        [&] {
            return CallCase{"paused", [&] { ad->setPaused(true); }, "adnet_setPaused", {true}};
        },
        [&] {
            return CallCase{"setup",
                            [&] { qp->setup("https://s", "https://c", "https://b"); },
                            "qpatcher_setup",
                            {"https://s", "https://c", "https://b"}};
        },
        [&] {
            return CallCase{"toc",
                            [&] { qp->startPatchingWithTableOfContentsURL("https://t"); },
                            "qpatcher_startPatchingWithTableOfContentsURL",
                            {"https://t"}};
        },
        [&] {
            return CallCase{"purge",
                            [&] {
                                // The patterns arrive as an array value with their wildcards
                                // untouched; nothing is expanded or joined before the call.
                                qp->purgePatcherFilesMatchingPatterns({"*.png", "a/*"});
                            },
                            "qpatcher_purgePatcherFilesMatchingPatterns",
                            {NativeValue::array({"*.png", "a/*"})}};
        },
        [&] {
            return CallCase{"unreferenced",
                            [&] { qp->purgeUnreferencedPatcherFiles(); },
                            "qpatcher_purgeUnreferencedPatcherFiles",
                            {}};
        },
        // Setters of a Boolean and an integer that answer nothing.
        [&] {
            return CallCase{"queue", [&] { qp->canQueueRequests(true); }, "qpatcher_canQueueRequests", {true}};
        },
        [&] {
            return CallCase{"threads", [&] { qp->setConcurrentThreads(4); }, "qpatcher_setConcurrentThreads", {4}};
        },
    };
    for (auto& make : cases) expectCalls(*native, {make()});
}

// Covers the hub in two stages: first the names and arguments sent and how results are read, then
// the fixed results given in stub mode. The switch is set only halfway, on a module that already
// exists.
TEST_F(QdkModulesTest, SocialHubNamesPropertiesAndStubResults) {
    Qdk::initialize();
    auto msc = Qdk::msc();
    // A property is an overload pair: without an argument it calls the "_get" name, with one the
    // "_set" name. The optional flag of launchSGS and preloadPage selects another native name,
    // ending in 2 instead of 1, and adds an argument. launchGame sends just its second text. The
    // interval 4000000000 is above the signed 32-bit maximum of 2147483647, so it must stay
    // unsigned on the way.
    expectCalls(
        *native,
        {
            {"read", [&] { msc->accessToken(); }, "qmsc_MscManager_accessToken_get", {}},
            {"write", [&] { msc->accessToken("t"); }, "qmsc_MscManager_accessToken_set", {"t"}},
            {"counter", [&] { msc->inboxCounter(); }, "qmsc_MscManager_inboxCounter_get", {}},
            {"launch", [&] { msc->launchSGS(8); }, "qmsc_MscManager_launchSGS1", {8}},
            {"launch forced", [&] { msc->launchSGS(8, true); }, "qmsc_MscManager_launchSGS2", {8, true}},
            {"preload", [&] { msc->preloadPage(2); }, "qmsc_MscManager_preloadPage1", {2}},
            {"preload forced", [&] { msc->preloadPage(2, true); }, "qmsc_MscManager_preloadPage2", {2, true}},
            {"launch game",
             [&] { msc->launchGame("play1,play2", "https://backup"); },
             "qmsc_MscManager_launchGame",
             {"https://backup"}},
            {"android",
             [&] { msc->launchAndroidMSC("g", "t", "u", "d", "q", 5); },
             "qmsc_MscManager_launchMSC",
             {"g", "t", "u", "d", "q", 5}},
            {"source property", [&] { msc->pageViewSource("menu"); }, "qmsc_MscManager_pageViewSource_set", {"menu"}},
            {"source operation",
             [&] { msc->setPageViewSource("menu"); },
             "qmsc_MscManager_setPageViewSource",
             {"menu"}},
            {"dictionary",
             [&] {
                 // The dictionary is handed over as a structured value, not as JSON text. The
                 // expected value is written as a list holding one name and value pair, which
                 // builds the object with "k" set to "v".
                 msc->setUrlDictionary(Json{{"k", "v"}});
             },
             "qmsc_MscManager_setUrlDictionary",
             {NativeValue{{"k", "v"}}}},
            {"interval",
             [&] { msc->setRefreshInterval(4000000000u); },
             "qmsc_MscManager_setRefreshInterval",
             {4000000000u}},
        });
    native->setResult("qmsc_MscManager_gameName_get", 12);
    EXPECT_EQ(msc->gameName(), std::nullopt) << "a text property reads absent for a non-text";
    // A negative answer is read as 0. A plain conversion to unsigned 32 bits would give 4294967295
    // instead.
    native->setResult("qmsc_MscManager_refreshInterval", -1);
    EXPECT_EQ(msc->refreshInterval(), 0u);
    // Without stubs these three are refused with an exception. In stub mode the two writes return
    // quietly, as shown below, but the read still throws.
    EXPECT_THROW(msc->customData(), std::logic_error);
    EXPECT_THROW(msc->customData(Json::object()), std::logic_error);
    EXPECT_THROW(msc->sgsCount(Json::object()), std::logic_error);

    // Empties the record so that the last check of this test covers stub mode alone.
    native->calls.clear();
    Qdk::setUseStubs(true);
    // Stub results are fixed for each operation and are not uniformly zero: pageForString answers
    // -1, counter answers 0. Callers that test for a missing page depend on the difference.
    EXPECT_EQ(msc->pageForString("inbox"), -1);
    EXPECT_EQ(msc->counter(), 0);
    // In stub mode the text is present but empty. That is not the same as the absent value a text
    // property gives for a non-text answer.
    EXPECT_EQ(msc->uid(), std::optional<std::string>(""));
    EXPECT_FALSE(msc->preloaded());
    EXPECT_FALSE(msc->softRefreshSGS(1));
    // The dictionary lookup answers a null value, while passCustomDataToMSC below answers an empty
    // text.
    EXPECT_EQ(msc->hardcodedUrlDictionary("k"), nullptr);
    EXPECT_EQ(msc->refreshInterval(), 0u);
    EXPECT_EQ(msc->passCustomDataToMSC("k", Json::object()), "");
    msc->sgsCount(Json::object());
    msc->customData(Json::object());
    msc->launchSGS(1);
    EXPECT_THROW(msc->customData(), std::logic_error) << "reading fails even in stub mode";
    EXPECT_TRUE(native->calls.empty());
}

TEST_F(QdkModulesTest, StubsSilenceExactlyTheOperationsThatHonourThem) {
    // The modules are started before the switch is set, so their initialise calls are already out
    // and are cleared on the next line. Later getter calls then add nothing, and the record holds
    // operations only.
    Qdk::startModules();
    native->calls.clear();
    Qdk::setUseStubs(true);
    // Compared after the silenced group and before the operations that are sent regardless,
    // because several of those register callbacks and move the serial on.
    const int32_t serial = table().serial();
    auto sn = Qdk::kinloop();
    sn->initializeWithQliveAppId("a");
    sn->connectToSN("1", "a", std::nullopt, noop);
    sn->getPaginatedAppUsingFriendsOnSN("1", 0, 50, noop);
    sn->getUserInfo(noop);
    // A silenced operation that has a result still answers: false for the session check and null
    // for the session itself.
    EXPECT_FALSE(sn->isSocialSessionValid());
    EXPECT_EQ(sn->getUserSession("1"), nullptr);
    auto t = Qdk::track();
    t->setup("a", 1);
    t->count("c");
    t->buildSendKeyForChannel("c", std::nullopt, noop);
    auto ad = Qdk::adnet();
    ad->startWithApplicationIds();
    ad->showAdView();
    ad->hideAdView();
    ad->showFullScreenAdView();
    ad->fetchFullScreenAd();
    Qdk::pushNotifications()->initializeNotifications("a", "1");
    // The streamed name is evaluated only if the check fails, and then the record has at least one
    // entry, so the index is valid. It names the first operation that got through.
    EXPECT_TRUE(native->calls.empty()) << native->calls[0].name;
    EXPECT_EQ(table().serial(), serial) << "nothing registered";

    // Sent whatever the switch says.
    ad->setAnchor(1);
    ad->setAnchorPoint(0, 0);
    ad->setPaused(false);
    Qdk::experiment()->exists("e", noop);
    Qdk::leaderboard()->setScore("b", 1, std::nullopt, noop);
    Qdk::localNotifications()->cancelScheduledNotifications();
    Qdk::pushNotifications()->subscribeToEvent(true, 3, noop);
    // The result must be scripted before startPatching runs, since the native side answers within
    // the call.
    native->setResult("qpatcher_startPatching", true);
    EXPECT_TRUE(Qdk::qpatcher()->startPatching()) << "the answer comes from the native side";
    // The whole record is compared, so this also shows that none of the silenced operations was
    // sent late.
    EXPECT_EQ(callNames(), (std::vector<std::string>{"adnet_setAnchor", "adnet_setAnchorPoint", "adnet_setPaused",
                                                     "experiment_exists", "leaderboard_setScore",
                                                     "localnotifications_cancelScheduledNotifications",
                                                     "pushnotifications_subscribeToEvent", "qpatcher_startPatching"}));
}

TEST_F(QdkModulesTest, MessageRecordsTravelAsJsonWithEveryFieldInOrder) {
    Qdk::initialize();
    // Left as constructed, to show that no field is dropped from the text: unset texts and records
    // become null, numbers 0 and the flag false.
    qdk::LocalNotificationMessage unset;
    qdk::LocalNotificationMessage set;
    set.time = 1767170000;
    set.contentText = "Energy\tfull\x01";
    set.hasAction = true;
    // An empty text must stay "" in the JSON; null is kept for a field that was never set.
    set.alertAction = "";
    // The nested record goes in as an object, not as quoted text. Its "notifId" is the text "3",
    // while the message's own field of that name is the number 3.
    set.userinfo = Json{{"notifId", "3"}};
    set.notifId = 3;
    qdk::PushMessage push;
    push.message = "hi";
    struct Case {
        const char* what;
        std::function<void()> run;
        // Compared as an exact text, so a change in field order or spacing fails even if the JSON
        // means the same.
        std::string json;
    };
    const std::vector<Case> cases = {
        {"unset local", [&] { Qdk::localNotifications()->queueLocalNotification(unset); },
         R"({"time":null,"contentText":null,"hasAction":false,"alertAction":null,"alertLaunchImage":null,"soundName":null,"badgeNumber":0,"userinfo":null,"titleText":null,"tickerText":null,"res_id":0,"notifId":0})"},
        {"set local", [&] { Qdk::localNotifications()->queueLocalNotification(set); },
         R"({"time":1767170000,"contentText":"Energy\tfull\u0001","hasAction":true,"alertAction":"","alertLaunchImage":null,"soundName":null,"badgeNumber":0,"userinfo":{"notifId":"3"},"titleText":null,"tickerText":null,"res_id":0,"notifId":3})"},
        {"push", [&] { Qdk::pushNotifications()->sendPushNotification(push, "42", "1", noop); },
         R"({"message":"hi","badgeNumber":0,"soundEffect":null,"actionButtonKey":null,"messageID":null,"eventType":0,"appData":null,"vars":null,"expiry":0})"},
    };
    for (const auto& c : cases) {
        native->calls.clear();
        c.run();
        // The operation's call is read from the back of the record: the first use of a module may
        // send its initialise call before it. The assertion keeps `back()` from running on an
        // empty record.
        ASSERT_FALSE(native->calls.empty()) << c.what;
        EXPECT_EQ(native->calls.back().args.at(0), c.json) << c.what;
    }
}

TEST_F(QdkModulesTest, ConnectAnswersRepeatButOnlyTheLatestConnectIsHeard) {
    Qdk::initialize();
    auto sn = Qdk::kinloop();
    std::vector<std::string> heard;
    sn->connectToSN("24", "q", std::nullopt,
                    [&](const Json& a) { heard.push_back("first:" + a["data"]["qid"].get<std::string>()); });
    // The id is copied out because the record grows with later calls, which may move its entries.
    const std::string first = native->calls.back().args[0];
    answer(first, R"({"errorCode":0,"data":{"qid":"111"}})");
    // The same answer is delivered twice on purpose: the entry must survive its first run, unlike
    // the one-shot callbacks tested below.
    answer(first, R"({"errorCode":0,"data":{"qid":"111"}})");
    EXPECT_EQ(heard, (std::vector<std::string>{"first:111", "first:111"})) << "a connect entry is persistent";

    // The second connect is for another network, yet it still replaces the first entry. There is
    // one connect entry for the module, not one for each network.
    sn->connectToSN("1", "s", std::nullopt,
                    [&](const Json& a) { heard.push_back("second:" + a["data"]["qid"].get<std::string>()); });
    const std::string second = native->calls.back().args[0];
    EXPECT_FALSE(table().has(first));
    // A late answer to the old connect must not switch the player.
    answer(first, R"({"errorCode":0,"data":{"qid":"999"}})");
    answer(second, R"({"errorCode":0,"data":{"qid":"222"}})");
    EXPECT_EQ(heard.back(), "second:222");
    // Two answers to the first connect and one to the second make three. The late answer with
    // "999" found no entry and left nothing behind.
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_TRUE(table().has(second));
}

// For each operation, checks how its id is built, where the id sits among the arguments, and that
// the first answer removes the entry.
TEST_F(QdkModulesTest, OneShotCallbacksRunOnceUnderTheirNames) {
    Qdk::initialize();
    int runs = 0;
    // The cases share this callback and its counter, so the counter is reset at the start of each
    // round.
    auto count = [&](const Json&) { ++runs; };
    struct Case {
        const char* name; // the id is this name and the serial
        std::function<void()> run;
        size_t idAt; // position of the id among the arguments
    };
    // The id position follows the argument order of each operation. For getExperiment the
    // arguments are "e", "a", "1", false and then the id, so the index is 4.
    const std::vector<Case> cases = {
        {"getUserInfo", [&] { Qdk::kinloop()->getUserInfo(count); }, 0},
        {"getPaginatedAppUsingFriendsOnSN", [&] { Qdk::kinloop()->getPaginatedAppUsingFriendsOnSN("1", 0, 50, count); },
         0},
        {"experiment_get", [&] { Qdk::experiment()->getExperiment("e", "a", "1", false, count); }, 4},
        {"leaderboard_getList", [&] { Qdk::leaderboard()->getList("b", "friends", std::nullopt, count); }, 0},
        {"pushnotifications_sendComplete",
         [&] { Qdk::pushNotifications()->sendPushNotification({}, "42", "1", count); }, 4},
        {"pushnotifications_subscribeCallback", [&] { Qdk::pushNotifications()->subscribeToEvent(true, 1, count); }, 2},
        {"rebuildSendKey", [&] { Qdk::track()->rebuildSendKey("k", std::nullopt, count); }, 2},
    };
    for (const auto& c : cases) {
        runs = 0;
        // Read before the operation runs, since registering moves the serial on. The id must end
        // in the number that was current at this point.
        const int32_t serial = table().serial();
        c.run();
        // The last call is used because a getter that has just created its module sends its
        // initialise call first. `at` throws if the argument list is shorter than expected.
        const std::string id = native->calls.back().args.at(c.idAt);
        EXPECT_EQ(id, c.name + std::to_string(serial));
        answer(id, "{}");
        // The second answer finds no entry and must be ignored, so the count stays at 1.
        answer(id, "{}");
        EXPECT_EQ(runs, 1) << c.name;
        EXPECT_FALSE(table().has(id)) << c.name;
    }
}

// Three replacement rules are compared: the local notification module keeps one callback, the push
// module keeps one for each event type, and the patcher keeps older entries when a new one is set.
TEST_F(QdkModulesTest, NewRegistrationsReplaceTheOnesTheyStandFor) {
    Qdk::initialize();
    std::vector<std::string> runs;
    auto ln = Qdk::localNotifications();
    ln->registerLocalNotificationCallback([&](const Json&) { runs.push_back("local1"); });
    const std::string local1 = native->calls.back().args[0];
    // Checks only the start of the id, since the serial that follows depends on earlier
    // registrations.
    EXPECT_EQ(local1.rfind("localnotifications_registerLocalNotificationCallback", 0), 0u);
    ln->registerLocalNotificationCallback([&](const Json&) { runs.push_back("local2"); });
    const std::string local2 = native->calls.back().args[0];
    // The first callback was replaced, so this answer is dropped. The two answers to the second
    // both run it, which shows that the entry is persistent and that an empty "data" record does
    // not stop it.
    answer(local1, R"({"data":{"notifId":"3"}})");
    answer(local2, R"({"data":{"notifId":"3"}})");
    answer(local2, R"({"data":{}})");
    EXPECT_EQ(runs, (std::vector<std::string>{"local2", "local2"}));

    runs.clear();
    auto push = Qdk::pushNotifications();
    // The native call takes the event type first and the id second, so the id is read from index
    // 1.
    push->registerCallbackForEvent(5, [&](const Json&) { runs.push_back("five-a"); });
    const std::string fiveA = native->calls.back().args[1];
    EXPECT_EQ(native->calls.back().args[0], 5);
    push->registerCallbackForEvent(6, [&](const Json&) { runs.push_back("six"); });
    const std::string six = native->calls.back().args[1];
    // Registering type 5 again replaces only the entry for type 5; the one for type 6 stays in
    // place.
    push->registerCallbackForEvent(5, [&](const Json&) { runs.push_back("five-b"); });
    const std::string fiveB = native->calls.back().args[1];
    // Answering in the order five-a, six, five-b leaves "six" and "five-b". The payload is the
    // JSON text "null", which still counts as an answer.
    for (const auto& id : {fiveA, six, fiveB}) answer(id, "null");
    EXPECT_EQ(runs, (std::vector<std::string>{"six", "five-b"}));

    runs.clear();
    auto qp = Qdk::qpatcher();
    qp->setEventCallback([&](const Json&) { runs.push_back("event1"); });
    const std::string event1 = native->calls.back().args[0];
    qp->setEventCallback([&](const Json&) { runs.push_back("event2"); });
    const std::string event2 = native->calls.back().args[0];
    qp->setProgressCallback([&](const Json&) { runs.push_back("progress"); });
    const std::string progress = native->calls.back().args[0];
    // Removing takes the entry out of the table and tells the native side through the same "set"
    // name with a null argument; there is no separate native name for removal.
    qp->removeEventCallback();
    EXPECT_EQ(native->calls.back().name, "qpatcher_setEventCallback");
    EXPECT_EQ(native->calls.back().args, std::vector<NativeValue>{nullptr});
    qp->removeProgressCallback();
    EXPECT_EQ(native->calls.back().name, "qpatcher_setProgressCallback");
    EXPECT_EQ(native->calls.back().args, std::vector<NativeValue>{nullptr});
    // Two sets without a remove leave two entries; a remove takes only the latest.
    for (const auto& id : {event1, event2, progress}) answer(id, R"({"event":"complete"})");
    // Of the three ids only event1 still has an entry. The latest event callback and the progress
    // callback were taken out by the two removes.
    EXPECT_EQ(runs, (std::vector<std::string>{"event1"}));
    answer(event1, "{}");
    EXPECT_EQ(runs.size(), 2u) << "the older event entry is persistent";
}

TEST_F(QdkModulesTest, PushesAreRoutedByTheirEventTypeToTheRegisteredCallback) {
    Qdk::initialize();
    auto push = Qdk::pushNotifications();
    // The third argument is left out and reaches the native side as an empty text, not as null.
    // This is checked before the drain, while the initialise call is still the last one recorded.
    push->initializeNotifications("snapp", "1");
    EXPECT_EQ(native->calls.back().name, "pushnotifications_initializeNotifications");
    EXPECT_EQ(native->calls.back().args, (std::vector<NativeValue>{"snapp", "1", ""}));
    // The token arrives on a later turn of the loop, so the registration call appears only after
    // the drain.
    loop().drain(100);
    // The token made for this install is handed to the native side.
    ASSERT_EQ(countCalls("pushnotifications_registerToken"), 1u);
    // A reference into the call record, so it should be read before the next native call: a
    // growing record may move its entries.
    const auto& token = native->calls.back().args.at(0);
    ASSERT_TRUE(token.is_string());
    EXPECT_EQ(token.get<std::string>().size(), 64u);

    // Collects what the callback receives, which is the "aps" part of a push and not the whole
    // push.
    std::vector<Json> got;
    push->registerCallbackForEvent(7, [&](const Json& aps) { got.push_back(aps); });
    struct Case {
        const char* what;
        Json push;
        std::vector<Json> want;
    };
    // An event type given as the text "7" matches the registration for the number 7. A push
    // without "aps" still runs the callback, with null. A push without "et", or with a type nobody
    // registered, runs nothing.
    const std::vector<Case> cases = {
        {"et and aps",
         Json{{"et", 7}, {"aps", {{"alert", "Ann sent you energy"}}}},
         {Json{{"alert", "Ann sent you energy"}}}},
        {"et as text", Json{{"et", "7"}, {"aps", {{"badge", 1}}}}, {Json{{"badge", 1}}}},
        {"no aps", Json{{"et", 7}}, {Json(nullptr)}},
        {"no et", Json{{"aps", {{"alert", "x"}}}}, {}},
        {"unregistered et", Json{{"et", 8}, {"aps", {}}}, {}},
    };
    for (const auto& c : cases) {
        // Emptied for each round, as the registration stays the same and the callback keeps
        // appending to this list.
        got.clear();
        platform::RemoteNotifier::deliver(c.push);
        loop().drain(100);
        EXPECT_EQ(got, c.want) << c.what;
    }
    // Only the registration for type 7 is in the table: it survived three matching pushes, and the
    // unmatched ones added nothing.
    EXPECT_EQ(qdk::CallBackTable::getSingleton().size(), 1u) << "the push entry stays";
}

TEST_F(QdkModulesTest, AFailedSubscriptionIsLoggedAndTheNativeSideStillInitialises) {
    // Set before the notifications are initialised, because that is when the subscription is
    // attempted.
    platform::RemoteNotifier::setSubscriptionFailureForTests(platform::NativeStatus{"RegistrationError", "no service"});
    auto target = std::make_shared<qdktest::CaptureTarget>();
    // The target must be in place before the failure happens, otherwise the log message would be
    // missed.
    qdk::Logger::addTarget(target);
    Qdk::initialize();
    Qdk::pushNotifications()->initializeNotifications("snapp", "1", "sender");
    // The native call goes out with the given third argument and does not wait for the
    // subscription, whose failure shows only after the drain.
    EXPECT_EQ(native->calls.back().args, (std::vector<NativeValue>{"snapp", "1", "sender"}));
    loop().drain(100);
    EXPECT_EQ(countCalls("pushnotifications_registerToken"), 0u);
    bool logged = false;
    // Other messages may be logged as well, so the check passes if at least one of them contains
    // the reason.
    for (const auto& e : target->events) logged |= e.message.find("no service") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(QdkModulesTest, PushSendsCarryTheSandboxFlagAndNeedAPlayerId) {
    Qdk::initialize();
    auto push = Qdk::pushNotifications();
    qdk::PushMessage m;
    // The base for the ids below. The refused send must not use a serial, the two sends after it
    // take `serial` and `serial + 1`, and the next two operations take the numbers that follow.
    const int32_t serial = table().serial();
    push->sendPushNotification(m, "", "1", noop);
    // The record need not be empty, since creating the module may have sent its initialise call.
    // Testing for emptiness first keeps `back()` from being used on an empty record.
    EXPECT_TRUE(native->calls.empty() || native->calls.back().name != "pushnotifications_sendPushNotification");
    EXPECT_EQ(table().serial(), serial);
    push->sendPushNotification(m, "42", "1", noop);
    // The flag is the fourth argument, just before the callback id, and is false until sandbox
    // mode is set.
    EXPECT_EQ(native->calls.back().args[3], false);
    EXPECT_EQ(native->calls.back().args[4], "pushnotifications_sendComplete" + std::to_string(serial));
    // The setting applies to later sends from the same module; it is not an argument of the send
    // itself.
    push->setSandboxMode(true);
    push->sendPushNotification(m, "42", "1", noop);
    EXPECT_EQ(native->calls.back().args[3], true);
    push->getSubscribedMessageTypes(noop);
    EXPECT_EQ(native->calls.back().args[0], "pushnotifications_subscribedTypesCallback" + std::to_string(serial + 2));
    push->subscribeToEvent(true, 3, noop);
    EXPECT_EQ(native->calls.back().args,
              (std::vector<NativeValue>{true, 3, "pushnotifications_subscribeCallback" + std::to_string(serial + 3)}));
}

TEST_F(QdkModulesTest, LaunchAddressesReachTheNativeSideOnlyAsTexts) {
    Qdk::initialize();
    // The result is not needed: creating the module is what makes it listen for launch addresses.
    // Without this line the events below would have no listener from it.
    Qdk::kinloop();
    auto& app = platform::AppEvents::instance();
    app.invoke("pondaro://level/12");
    // An empty payload and a number must be ignored without an error. The record compared below
    // therefore holds only the address sent before them.
    app.dispatchEventWith(platform::AppEvents::INVOKE, false, {});
    app.dispatchEventWith(platform::AppEvents::INVOKE, false, 12);
    EXPECT_EQ(callNames(), std::vector<std::string>{"kinloop_handleURL"});
    EXPECT_EQ(native->calls.back().args, std::vector<NativeValue>{"pondaro://level/12"});
    // The switch is read when an address arrives, not only when the module is created: the
    // listener already exists here, yet the second address is not sent and the count stays at 1.
    Qdk::setUseStubs(true);
    app.invoke("pondaro://level/13");
    EXPECT_EQ(countCalls("kinloop_handleURL"), 1u);
}

TEST(KinloopEventTest, ACopyCarriesAllFiveValues) {
    // Both flags are set to true because they default to false, as the plain event below shows. A
    // copy that lost them would otherwise go unnoticed.
    qdk::KinloopEvent e(qdk::KinloopEvent::SIGN_ON_COMPLETE, true, true, "42", "none");
    auto copy = e.clone();
    EXPECT_EQ(copy->type(), "signOnComplete");
    EXPECT_TRUE(copy->bubbles());
    EXPECT_TRUE(copy->cancelable());
    EXPECT_EQ(copy->qid(), "42");
    EXPECT_EQ(copy->error(), "none");
    // Given only a type, the event neither bubbles nor can be cancelled, and its id is an empty
    // text.
    qdk::KinloopEvent plain(qdk::KinloopEvent::DISCONNECT_ON_COMPLETE);
    EXPECT_FALSE(plain.bubbles());
    EXPECT_FALSE(plain.cancelable());
    EXPECT_EQ(plain.qid(), "");
}

} // namespace
