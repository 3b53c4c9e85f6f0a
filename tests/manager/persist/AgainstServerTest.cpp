// The persistence layer of the game (model manager, storage handler, incoming deltas) with the
// real game-server client on the main loop, against the local server on loopback. A second
// client root plays the other device or the friend.
#include <gtest/gtest.h>

#include <thread>

#include "../../server/ServerTestSupport.h"
#include "PersistTestSupport.h"
#include "backends/curl/CurlHttpClient.h"
#include "dorvak/client/Auth.h"
#include "dorvak/client/Dorvak.h"
#include "dorvak/client/IGraph.h"
#include "dorvak/client/IStorage.h"
#include "dorvak/client/base/InMemoryLocalStore.h"
#include "dorvak/client/base/PersistentLocalStore.h"
#include "engine/classes/DeltaBlobHandler.h"
#include "engine/classes/DorvakHandler.h"
#include "engine/classes/ProfileLink.h"
#include "engine/models/DeltaData.h"
#include "engine/models/FriendBubble.h"
#include "engine/models/MobileBubbleUpdateDeltaBlob.h"
#include "engine/models/MobileEnergyUpdateDeltaBlob.h"
#include "manager/ArtDialogManager.h"
#include "manager/DeltaManager.h"
#include "manager/SNManager.h"
#include "services/ServiceLocator.h"
#include "ui/ArtDialog.h"

using namespace pondaro;
using Json = nlohmann::ordered_json;

namespace {

// Runs the game's model manager, storage handler and delta handler against a real game server
// started in the same process. A test logs the game in with login(), changes the blob it returns,
// and writes it with save() or saveBlobsNow(). Clients made by other() then read or change the
// same server data from outside the game. The clients share one main loop and answers arrive while
// it runs, so each helper pumps it until its own callback has come. The game's side keeps its
// state in singletons and globals, which is why SetUp and TearDown both reset them.
class AgainstServerTest : public ::testing::Test {
protected:
    // The order matters. The loop and the HTTP client are replaced before anything can use them,
    // and the server is started before its addresses are copied into GlobalValue. The event log is
    // attached last, to the manager the test will use.
    void SetUp() override {
        gametest::resetAll();
        platform::MainLoop::resetForTests(std::make_shared<platform::SystemClock>());
        platform::HttpClient::setInstance(std::make_shared<platform::CurlHttpClient>());
        server.start(0);
        main = GameMain::create();
        GlobalValue::errorManager = std::make_shared<ErrorManager>();
        GlobalValue::serverPath = server.baseUrl();
        GlobalValue::dvUrl = server.servicesUrl();
        GlobalValue::mqsUrl = server.mqsUrl();
        events.attach(mm());
    }
    // Clients and the game go first, while the loop and the server still stand. A request still
    // held by a Drop fault is let go before the server is stopped.
    void TearDown() override {
        others.clear();
        ArtDialogManager::resetForTests();
        main.reset();
        gametest::resetAll();
        platform::HttpClient::resetForTests();
        platform::MainLoop::resetForTests();
        server.faults().releaseHeld();
        server.stop();
    }
    static ModelManager& mm() { return ModelManager::instance(); }
    static platform::MainLoop& loop() { return platform::MainLoop::instance(); }
    // Pumps the loop until pred holds. On a timeout the ASSERT records a fatal failure but, as
    // gtest does in a helper, leaves this method alone, so the test's next lines still run.
    template <class P>
    void waitFor(P pred, int64_t ms = 10000) {
        ASSERT_TRUE(loop().runUntil(pred, ms)) << "nothing came in time";
    }
    // Looked up on each call instead of being kept, because a test removes the service and logs in
    // again. The cast gives null when the registered service is of another type.
    std::shared_ptr<DorvakHandler> handler() {
        return std::dynamic_pointer_cast<DorvakHandler>(
            qdk::ServiceLocator::getInstance().getService<IStorageHandler>());
    }

    // The game logs in as qid: a new client with a token, then the user blob is fetched.
    std::shared_ptr<MobileUserData> login(const std::string& qid, bool offline = false) {
        GlobalEngine::otherQid = GlobalEngine::qid;
        GlobalEngine::qid = qid;
        // An offline login gets an empty token. The call must come before the lines below, which
        // set up the client that GlobalEngine::dorvak holds after it.
        mm().initialize(server.servicesUrl(), server.mqsUrl(), offline ? std::string() : server.issueToken(qid, 3600));
        if (offline) {
            GlobalEngine::dorvak->setOffline(true);
            // The store's name carries the player, for example dorvak-dana, so two players do not
            // share one cache.
            GlobalEngine::dorvak->setLocalstore(std::make_shared<dorvak::PersistentLocalStore>("dorvak-" + qid));
        }
        bool done = false;
        Json got;
        mm().fetchUserModels({"mobileuser"}, [&](const Json& blobs) {
            got = blobs;
            done = true;
        });
        // EXPECT and not ASSERT from here on, since gtest's ASSERT macros need a function that
        // returns void. A null answer means the fetch failed; a new player with nothing stored
        // still gets an answer that is not null.
        loop().runUntil([&] { return done; }, 10000);
        EXPECT_TRUE(done);
        EXPECT_FALSE(got.is_null()) << "the fetch failed";
        return ModelManager::loggedInUserBlob();
    }
    // The answer to one save. On success message holds the version the copy now has; on failure it
    // holds the reason. The code is 0 when the game itself refused the save and the server's code,
    // such as 403, when the server did. It stays -1 while no answer has come.
    struct Saved {
        bool done = false;
        bool success = false;
        std::string message;
        int32_t code = -1;
    };
    // Asks for a save and pumps the loop until the callback has filled the result. With no answer
    // in ten seconds the result comes back with success still false, so a caller's check on
    // success fails.
    Saved save() {
        Saved s;
        mm().saveBlobsNow([&](bool ok, const std::string& m, int32_t c, const std::shared_ptr<StoreDelivery>&) {
            s.done = true;
            s.success = ok;
            s.message = m;
            s.code = c;
        });
        loop().runUntil([&] { return s.done; }, 10000);
        return s;
    }
    // Another device or a friend: a bare client root with its own cache.
    std::shared_ptr<dorvak::Dorvak> other(const std::string& qid) {
        auto root = dorvak::Dorvak::create();
        root->init("0.0.0", Json{{"dv_services_url", server.servicesUrl()}, {"mqs_url", server.mqsUrl()}});
        // The cache is its own and in memory, so what this client reads comes from the server and
        // not from what the game has kept on the device.
        root->setLocalstore(std::make_shared<dorvak::InMemoryLocalStore>());
        root->auth()->setAuthorization(server.issueToken(qid, 3600));
        // The fixture holds the client until TearDown, so a caller may write *other("alice") and
        // drop the returned pointer at once.
        others.push_back(root);
        return root;
    }
    // Returns the user blob as the server holds it, and its version through cas when asked. The
    // result is null when the request failed or no blob is stored, which the offline test uses to
    // show that nothing arrived. In those cases cas is left as it was.
    Json storedOn(dorvak::Dorvak& root, std::string* cas = nullptr) {
        bool done = false;
        Json out;
        root.storage()->getUserBlobs({"mobileuser"}, [&](const Json&, const std::optional<dorvak::BlobsResult>& r) {
            done = true;
            if (!r || !r->blobs || !r->blobs->count("mobileuser")) return;
            const auto& e = r->blobs->at("mobileuser");
            // Parsing without exceptions turns broken text into a discarded value, which is not
            // the same as null.
            if (e.value) out = Json::parse(*e.value, nullptr, false);
            if (cas && e.cas) *cas = *e.cas;
        });
        loop().runUntil([&] { return done; }, 10000);
        return out;
    }
    // Each side adds the other, and both answers are awaited. The counter counts answers, not
    // successes, so a refused add would first show when a later post is not taken.
    void befriend(dorvak::Dorvak& a, dorvak::Dorvak& b) {
        int done = 0;
        for (auto* root : {&a, &b}) {
            std::string otherQid = root == &a ? b.authService().Qid() : a.authService().Qid();
            root->graph()->userAddToGraph(SNManager::GRAPH_TYPE, {otherQid}, [&](const Json&, const Json&) { ++done; });
        }
        loop().runUntil([&] { return done == 2; }, 10000);
    }
    // Returns the error field of the server's answer, 0 when the delta was taken. The value -1
    // means no answer yet, so a reply without that field also waits out the ten seconds.
    int post(dorvak::Dorvak& from, const std::string& to, const Json& payload) {
        int code = -1;
        from.storage()->addFriendDelta(to, payload.dump(), "generic", [&](const Json& s, const dorvak::DeltaIdResult&) {
            code = s.value("error", -1);
        });
        loop().runUntil([&] { return code != -1; }, 10000);
        return code;
    }
    // Counts the deltas waiting for the owner of root. An answer without a list counts as 0. Tests
    // call this inside a waitFor predicate, so the loop then runs nested and each check is a full
    // request.
    size_t pending(dorvak::Dorvak& root) {
        bool done = false;
        size_t n = 0;
        root.storage()->getUserDeltas([&](const Json&, const dorvak::DeltasResult& r) {
            done = true;
            n = r.deltas ? r.deltas->size() : 0;
        });
        loop().runUntil([&] { return done; }, 10000);
        return n;
    }

    // Room for a copy larger than the game reads, as only a damaged server would hold.
    static gameserver::ServerOptions options() {
        auto o = servertest::testOptions();
        // 16 MiB leaves room for the copy with 9 MiB of padding, which the server has to accept
        // before the game can refuse to read it.
        o.maxInflatedBody = size_t(16) << 20;
        return o;
    }
    // Declared first and so destroyed last, after the game, the other clients and the event log.
    gameserver::GameServer server{options()};
    std::shared_ptr<GameMain> main;
    std::vector<std::shared_ptr<dorvak::Dorvak>> others;
    persisttest::EventLog events;
};

// The version travels in a circle: a successful save reports it as the message, the handler
// remembers it, and the next save rests on it. Before the first save there is none to know.
TEST_F(AgainstServerTest, ANewPlayerSavesAndEachSaveCarriesTheLastVersion) {
    auto blob = login("alice");
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->energy(), 15);
    EXPECT_FALSE(handler()->knownVersion("alice", "mobileuser"));
    blob->setEnergy(9);
    auto first = save();
    ASSERT_TRUE(first.success) << first.message;
    EXPECT_EQ(handler()->knownVersion("alice", "mobileuser"), first.message);
    blob->setCash(3);
    auto second = save();
    ASSERT_TRUE(second.success) << second.message;
    EXPECT_NE(second.message, first.message);
    std::string cas;
    auto device = other("alice");
    // Read through another client, so this compares the server's bytes with the model and not the
    // game's own cache.
    EXPECT_EQ(storedOn(*device, &cas), blob->serialize());
    EXPECT_EQ(cas, second.message);
    EXPECT_TRUE(mm().busySaves().empty());
}

// Both devices start from the same version. The second device saves first and moves the server on,
// so the game's save rests on a version that is no longer current and its change is given up.
TEST_F(AgainstServerTest, AConflictingSaveFromTheSecondDeviceGivesWayToTheServersCopy) {
    auto blob = login("alice");
    blob->setEnergy(9);
    ASSERT_TRUE(save().success);
    auto device = other("alice");
    std::string cas;
    Json theirs = storedOn(*device, &cas);
    theirs["cash"] = 777;
    bool saved = false;
    device->storage()->saveUserBlob(
        "mobileuser", theirs.dump(), cas,
        [&](const Json& s, const std::optional<dorvak::CasResult>&) { saved = s.value("error", -1) == 0; });
    // The other device's save must have landed before the game saves, or there would be no
    // conflict.
    waitFor([&] { return saved; });

    blob->setCoins(1);
    mm().saveBlobsNow();
    // The save is not answered by a plain success here: the event to wait for is the sync, after
    // which the manager holds the server's copy.
    waitFor([&] { return events.count(ModelSaveEvent::MODEL_SYNC) == 1; });
    EXPECT_EQ(ModelManager::loggedInUserBlob()->cash(), 777);
    // The game had set coins to 1. The server's copy still has the 5000 that were saved before the
    // conflict, and that copy wins.
    EXPECT_EQ(ModelManager::loggedInUserBlob()->coins(), 5000);
    EXPECT_FALSE(ArtDialogManager::isShowing()) << "the $OutOfSync message closes";
    // The next save rests on the server's version.
    ModelManager::loggedInUserBlob()->setEnergy(1);
    EXPECT_TRUE(save().success);
}

// The server stores whatever a friend posts, so a zero code does not mean that the gift is valid.
// Judging the payload is left to the game: of the five stored deltas one bubble and one energy
// gift take effect.
TEST_F(AgainstServerTest, GiftsApplyOnceAndOnlyAsTheServerRecordedThem) {
    auto blob = login("alice");
    auto alice = other("alice");
    auto bob = other("bob");
    befriend(*alice, *bob);
    int energyGifts = 0;
    // Bob is the one friend the game knows by this hook. Both hooks are set before the handler
    // starts, since it applies gifts as soon as it has pulled them.
    ProfileLink::current().inGameFriends = [] { return Json{{"bob", {{"firstName", "Bob"}}}}; };
    ProfileLink::current().receiveFriendEnergy = [&](const std::string&) { ++energyGifts; };
    const std::string bubble = MobileBubbleUpdateDeltaBlob::KIND, energy = MobileEnergyUpdateDeltaBlob::KIND;
    ASSERT_EQ(post(*bob, "alice", {{"dataClassName", bubble}, {"type", "2"}, {"score", 100}, {"sender", "bob"}}), 0);
    ASSERT_EQ(post(*bob, "alice", {{"dataClassName", energy}, {"sender", "bob"}}), 0);
    // Bob claims to be somebody else, or sends a kind or score the game never sends.
    ASSERT_EQ(post(*bob, "alice", {{"dataClassName", energy}, {"sender", "carol"}}), 0);
    // Each of these two is wrong in one field: a type of 7, then a score of 99999. If either were
    // applied, Bob's record would not end with type 2 and score 100.
    ASSERT_EQ(post(*bob, "alice", {{"dataClassName", bubble}, {"type", "7"}, {"score", 1}, {"sender", "bob"}}), 0);
    ASSERT_EQ(post(*bob, "alice", {{"dataClassName", bubble}, {"type", "1"}, {"score", 99999}, {"sender", "bob"}}), 0);
    // Not from a friend at all: the server takes none.
    auto carol = other("carol");
    EXPECT_NE(post(*carol, "alice", {{"dataClassName", energy}, {"sender", "carol"}}), 0);

    // No other call follows, so asking for the instance is what sets the first pull going. The
    // deltas are posted before it for that reason.
    DeltaBlobHandler::instance();
    // Rejected deltas must leave the server too, or they would come back with every pull. Zero is
    // reached when all five are gone.
    waitFor([&] { return pending(*alice) == 0; });
    auto record = blob->getFriendBubbleHash("bob");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->type(), "2");
    EXPECT_EQ(record->score(), 100);
    EXPECT_TRUE(record->active());
    // Two energy deltas were stored and one counted. The one naming Carol was sent by Bob, and the
    // sender in the payload has to agree with the one the server recorded.
    EXPECT_EQ(energyGifts, 1);
    // The ids were recorded, saved, then forgotten once the server deleted the deltas.
    waitFor([&] { return blob->processedDeltaBlobIds().empty(); });
    DeltaBlobHandler::instance().processDeltaBlobs();
    // The second pull has to end before the count is read again, or a gift applied twice could be
    // missed.
    waitFor([&] { return !DeltaBlobHandler::instance().busy(); });
    EXPECT_EQ(energyGifts, 1);
}

TEST_F(AgainstServerTest, ADroppedReplyTimesOutIsRetriedAndNothingStaysBusy) {
    auto blob = login("alice");
    // The timeout is cut to 300 ms so that the lost answer is noticed well within the ten seconds
    // waitFor allows.
    GlobalEngine::dorvak->setRequestTimeoutMs(300);
    // The fault takes one save request. The save itself is carried out; what does not come back is
    // the answer.
    server.faults().set(gameserver::FaultSwitches::Kind::Drop, "user.blob.set", 1);
    blob->setEnergy(4);
    mm().saveBlobsNow();
    waitFor([&] { return ArtDialogManager::isShowing(); });
    // The two states are separate. The save is no longer under way, yet the blob stays dirty
    // because no answer confirmed it, and that is what lets the retry send it.
    EXPECT_TRUE(mm().busySaves().empty());
    EXPECT_TRUE(mm().isDirty());
    server.faults().releaseHeld();
    // Retry: the save that reached the server meets its own bytes there and takes their version.
    ArtDialog::getInstance()->press(0);
    waitFor([&] { return events.count(ModelSaveEvent::MODEL_SAVE) == 1; });
    // In a logged save the second entry is the success flag and the third the message.
    EXPECT_TRUE(std::get<1>(events.saves.back())) << std::get<2>(events.saves.back());
    EXPECT_TRUE(mm().busySaves().empty());
    std::string cas;
    EXPECT_EQ(storedOn(*other("alice"), &cas)["energy"], 4);
    // The game must end with the server's present version, not the one from before the lost
    // answer, or its next save would run into a conflict with itself.
    EXPECT_EQ(handler()->knownVersion("alice", "mobileuser"), cas);
}

TEST_F(AgainstServerTest, AKillDuringAHeldSaveLeavesTheAcknowledgedOrTheWholeNewerCopy) {
    auto blob = login("alice");
    blob->setEnergy(9);
    ASSERT_TRUE(save().success);
    server.faults().set(gameserver::FaultSwitches::Kind::Drop, "user.blob.set", 1);
    blob->setEnergy(2);
    blob->setCash(55);
    // Taken before the save, as the exact copy the next run has to come up with.
    const Json newer = blob->serialize();
    mm().saveBlobsNow();
    // Once the server holds the request the newer copy has reached it. Killing the game earlier
    // would test a save that was never sent.
    waitFor([&] { return server.faults().heldCount() == 1; });
    // The game dies here: nothing of it survives but the storage folder.
    ModelManager::resetForTests();
    qdk::ServiceLocator::getInstance().removeService<IStorageHandler>();
    // A weak pointer sees when the client is gone without keeping it alive. With a shared one the
    // wait for its end could not finish.
    std::weak_ptr<dorvak::Dorvak> deadRun = GlobalEngine::dorvak;
    GlobalEngine::dorvak.reset();
    server.faults().releaseHeld();
    // A dead process hears no answer. Here the held request's broken answer still comes to this
    // process, and would mark the next run's blob dirty again after its last save: the next run
    // starts once the dead run's client has let go, its last answer handled.
    waitFor([&] { return deadRun.expired(); });

    auto again = login("alice");
    ASSERT_TRUE(again);
    // Energy 2 and cash 55 have to appear together. A mix with the acknowledged copy, which had
    // energy 9, would fail here.
    EXPECT_EQ(again->serialize(), newer);
    // The newer copy is on the server already (only its answer was lost): its version is taken.
    waitFor([&] { return events.count(ModelSaveEvent::MODEL_SAVE) >= 1 || mm().isComplete(); });
    mm().saveBlobsNow();
    // Both conditions are needed: after a failed save nothing is busy either, but the blob is
    // still dirty.
    waitFor([&] { return mm().busySaves().empty() && !mm().isDirty(); });
    std::string cas;
    EXPECT_EQ(storedOn(*other("alice"), &cas), newer);
}

// The first run works with the offline flag, an empty token and a store on the device. The second
// starts a fresh manager, finds what was played there and sends it up.
TEST_F(AgainstServerTest, OfflinePlayIsSavedAtTheNextOnlineRun) {
    auto blob = login("dana", true);
    ASSERT_TRUE(blob);
    blob->setEnergy(3);
    blob->setHasUpdateData(true);
    auto offlineSave = save();
    ASSERT_TRUE(offlineSave.success) << offlineSave.message;
    // Where an online save reports the server's version, an offline one reports this text, since
    // no server has given the copy a version.
    EXPECT_EQ(offlineSave.message, "null+dirty");
    const Json played = blob->serialize();
    // The offline flag is set on the game's client alone, so this one still reaches the server and
    // can see that no blob is there.
    EXPECT_TRUE(storedOn(*other("dana")).is_null()) << "nothing reached the server";

    ModelManager::resetForTests();
    auto online = login("dana");
    ASSERT_TRUE(online);
    EXPECT_EQ(online->serialize(), played);
    mm().saveBlobsNow();
    waitFor([&] { return mm().busySaves().empty() && !mm().isDirty(); });
    EXPECT_EQ(storedOn(*other("dana")), played);
}

// The expired token costs one save. It is refused with 403 and not repeated by itself, but it sets
// off the renewal.
TEST_F(AgainstServerTest, AnExpiredTokenIsRenewedAndTheNextSaveGoesThrough) {
    // The renewal logs in with the session of the current mode, so the manager, its mode and the
    // session are in place before the refusal comes.
    GlobalValue::snManager = std::make_shared<SNManager>();
    GlobalValue::snManager->curMode = SNManager::MODE_SN;
    GlobalValue::snManager->setUserSession(server.sessionText("1", "alice"));
    auto blob = login("alice");
    // A lifetime of -10 seconds gives a token that has already run out. It replaces the valid one
    // from login, so login and its fetch still pass.
    const std::string expired = server.issueToken("alice", -10);
    GlobalEngine::dorvak->auth()->setAuthorization(expired);
    blob->setEnergy(5);
    auto refused = save();
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.code, 403);
    // One renewal, with the session of the current mode, and the client holds its token.
    waitFor([&] { return *GlobalEngine::dorvak->auth()->Authorization() != expired; });
    // Exactly one login request, so the refusal did not start several renewals.
    EXPECT_EQ(server.requestCount("mobile_login.json"), 1);
    // The energy of 5 is still unsaved. A clean blob would be refused as not dirty, so this
    // success also shows that the refused save left its mark.
    auto next = save();
    EXPECT_TRUE(next.success) << next.message;
}

// Each case puts a copy on the server that the game cannot accept and then fetches it. The caller
// must hear null, and the model and version must stay as they were after the one good save.
TEST_F(AgainstServerTest, AFetchThatCannotBeReadFailsAndKeepsWhatWasKnown) {
    auto blob = login("alice");
    blob->setEnergy(9);
    auto saved = save();
    ASSERT_TRUE(saved.success);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The capacity is 100 and the list built below has 101 entries, one past the limit.
    MobileUserData::setLevelCapacity(100);
    std::string levels = "{\"levelsInfo\":[";
    for (int i = 0; i < 101; ++i)
        levels += std::string(i ? "," : "") + "{\"isLocked\":false,\"highScore\":1,\"stars\":1}";
    levels += "]}";
    const Case cases[] = {{"not JSON", "{\"energy\":"},
                          {"not an object", "[1,2]"},
                          {"a wrong kind", "{\"energy\":\"full\"}"},
                          {"more levels than the game has", levels},
                          {"larger than any copy", "{\"energy\":1,\"pad\":\"" + std::string(9u << 20, 'x') + "\"}"}};
    auto device = other("alice");
    // Each case overwrites the last, so the device needs the version of its own previous save. The
    // game's version stays at saved.message meanwhile.
    std::string cas = saved.message;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool stored = false;
        device->storage()->saveUserBlob("mobileuser", c.bytes, cas,
                                        [&](const Json& st, const std::optional<dorvak::CasResult>& r) {
                                            stored = st.value("error", -1) == 0;
                                            if (r && r->cas) cas = *r->cas;
                                        });
        waitFor([&] { return stored; });
        bool answered = false;
        // This is null from the start, so it is answered that shows the callback ran.
        Json got;
        mm().fetchUserModels({"mobileuser"}, [&](const Json& blobs) {
            answered = true;
            got = blobs;
        });
        waitFor([&] { return answered; });
        EXPECT_TRUE(got.is_null()) << "the waiting caller hears of the failure";
        // Nothing was replaced: the model and the version the game knew stay.
        EXPECT_EQ(ModelManager::loggedInUserBlob(), blob);
        EXPECT_EQ(handler()->knownVersion("alice", "mobileuser"), saved.message);
    }
}

// The first save leaves the blob clean, and afterwards only the nested record changes. Since a
// clean blob is refused, the second save can succeed only if that change marks the owning blob
// dirty.
TEST_F(AgainstServerTest, AChangeInsideANestedRecordIsWritten) {
    auto blob = login("alice");
    auto bubble = std::make_shared<FriendBubble>("alice", "mobileuser");
    bubble->unserialize(nullptr);
    bubble->setQid("bob");
    blob->setFriendBubbleHash("bob", bubble);
    ASSERT_TRUE(save().success);
    bubble->setActive(true);
    auto second = save();
    EXPECT_TRUE(second.success) << second.message;
    EXPECT_EQ(storedOn(*other("alice"))["friendBubbleHash"]["bob"]["active"], true);
}

// Sends two bubble gifts to the same friend and follows the points kept for the pair. The first
// carries points and turns special; the second adds none and must stay plain.
TEST_F(AgainstServerTest, ASentBubbleGiftKeepsTheScoreItCarried) {
    // sendFriendUpdate only queues the gift here, and tick() sends it, so the delta manager has to
    // exist first.
    GlobalValue::deltaManager = std::make_shared<DeltaManager>();
    auto blob = login("alice");
    auto alice = other("alice");
    auto bob = other("bob");
    befriend(*alice, *bob);
    auto record = std::make_shared<FriendBubble>("alice", "mobileuser");
    record->unserialize(nullptr);
    record->setQid("bob");
    record->setScore(4800);
    blob->setFriendBubbleHash("bob", record);
    ProfileLink::current().getFriendBubble = [&](const std::string& q) { return blob->getFriendBubbleHash(q); };
    // Fixes the choice of special kind. With 1 picked, the delta on the wire has type 2.
    SNManager::specialKindPicker = [] { return 1; };
    GlobalValue::snManager = std::make_shared<SNManager>();
    // The record stands at 4800 and this adds 300, which makes 5100. The gift and the record both
    // end at 100.
    GlobalValue::snManager->sendFriendUpdate("Bubble", "bob", 300);
    GlobalValue::deltaManager->tick();
    waitFor([&] { return pending(*bob) == 1; });
    // Bob seeing the delta does not mean that the game has had its answer. The record changes with
    // that answer, so it is awaited on its own.
    waitFor([&] { return !record->active() && record->score() != 4800; });
    // The friend got a special bubble with 100 points; the pair's points start again from there.
    EXPECT_EQ(record->score(), 100);
    GlobalValue::snManager->sendFriendUpdate("Bubble", "bob", 0);
    GlobalValue::deltaManager->tick();
    waitFor([&] { return pending(*bob) == 2; });
    bool done = false;
    std::vector<dorvak::Delta> got;
    bob->storage()->getUserDeltas([&](const Json&, const dorvak::DeltasResult& r) {
        done = true;
        if (r.deltas) got = *r.deltas;
    });
    waitFor([&] { return done; });
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(Json::parse(got[0].value)["type"], "2");
    EXPECT_EQ(Json::parse(got[0].value)["score"], 100);
    EXPECT_EQ(Json::parse(got[1].value)["type"], "0") << "no special bubble again for nothing";
    // The picker is static and would otherwise still be in force for later tests.
    SNManager::specialKindPicker = nullptr;
}

// Both refusals come from the game before anything is sent, which the unchanged request count and
// the code of 0 show.
TEST_F(AgainstServerTest, RefusedBlobsAreAnsweredWithoutARequest) {
    auto blob = login("alice");
    auto theirs = std::make_shared<MobileUserData>("mallory", "mobileuser");
    theirs->unserialize(nullptr);
    // A second player's model sits beside the logged-in one, so a change to it is picked up by the
    // same save.
    mm().loadModel(theirs, "mallory", "mobileuser");
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* refusal;
    };
    const Case cases[] = {
        {"another player's blob", [&] { theirs->setEnergy(1); }, "Aborting save. Dorvak cannot save friend blobs."},
        {"a listed blob that is clean",
         [&] {
             // Setting the energy puts the blob on the list of blobs to save; clearing the flag
             // then leaves it listed but clean.
             blob->setEnergy(2);
             blob->clearDirtyFlag();
         },
         "is NOT dirty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const auto before = server.requestCount("user.blob.set");
        auto refused = save();
        EXPECT_FALSE(refused.success);
        EXPECT_EQ(refused.code, 0);
        // Searched for as a part, since the message may say more than the refusal, such as which
        // blob it was.
        EXPECT_NE(refused.message.find(c.refusal), std::string::npos) << refused.message;
        EXPECT_EQ(server.requestCount("user.blob.set"), before);
        theirs->clearDirtyFlag();
        mm().saveBlobsNow(); // whatever was listed again goes (or is refused) now
    }
}

} // namespace
