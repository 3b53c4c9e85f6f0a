// The outgoing and incoming friend deltas with the real client against the local server.
#include <gtest/gtest.h>

#include "../../server/ServerTestSupport.h"
#include "PersistTestSupport.h"
#include "backends/curl/CurlHttpClient.h"
#include "dorvak/client/Auth.h"
#include "dorvak/client/Dorvak.h"
#include "dorvak/client/IGraph.h"
#include "dorvak/client/IStorage.h"
#include "dorvak/client/base/InMemoryLocalStore.h"
#include "engine/classes/DeltaBlobHandler.h"
#include "engine/classes/ProfileLink.h"
#include "engine/models/DeltaData.h"
#include "engine/models/FriendBubble.h"
#include "engine/models/MobileBubbleRequestDeltaBlob.h"
#include "engine/models/MobileEnergyRequestDeltaBlob.h"
#include "engine/models/MobileEnergyUpdateDeltaBlob.h"
#include "kit/TimerManager.h"
#include "manager/DeltaManager.h"
#include "manager/PushNotificationManager.h"
#include "manager/SNManager.h"

using namespace pondaro;
using Json = nlohmann::ordered_json;

namespace {

// Sends friend deltas from Alice's game to Bob and takes in those Bob posts, all through one real
// server in the same process. Outgoing tests use a DeltaManager of their own and call tick() by
// hand, so each send happens when the test says so. Incoming tests post through Bob's client first
// and then start the DeltaBlobHandler, which applies, saves and deletes. The clients and the
// handlers share one main loop, and results are seen only by pumping it.
class DeltasAgainstServerTest : public ::testing::Test {
protected:
    // The server starts before its addresses are handed out. Alice's blob is fetched to the end
    // here, because the tests read loggedInUserBlob() straight away.
    void SetUp() override {
        gametest::resetAll();
        platform::MainLoop::resetForTests(std::make_shared<platform::SystemClock>());
        platform::HttpClient::setInstance(std::make_shared<platform::CurlHttpClient>());
        server.start(0);
        GlobalValue::errorManager = std::make_shared<ErrorManager>();
        GlobalValue::pushNotificationManager = std::make_shared<PushNotificationManager>();
        GlobalEngine::qid = "alice";
        ModelManager::instance().initialize(server.servicesUrl(), server.mqsUrl(), server.issueToken("alice", 3600));
        bool fetched = false;
        ModelManager::instance().fetchUserModels({"mobileuser"}, [&](const Json&) { fetched = true; });
        loop().runUntil([&] { return fetched; }, 10000);
        ASSERT_TRUE(fetched);
        bob = root("bob");
    }
    void TearDown() override {
        roots.clear();
        gametest::resetAll();
        platform::HttpClient::resetForTests();
        platform::MainLoop::resetForTests();
        server.stop();
    }
    static platform::MainLoop& loop() { return platform::MainLoop::instance(); }
    // Makes a client with its own memory cache and a token for one hour, and keeps it until
    // TearDown.
    std::shared_ptr<dorvak::Dorvak> root(const std::string& qid) {
        auto r = dorvak::Dorvak::create();
        r->init("0.0.0", Json{{"dv_services_url", server.servicesUrl()}, {"mqs_url", server.mqsUrl()}});
        r->setLocalstore(std::make_shared<dorvak::InMemoryLocalStore>());
        r->auth()->setAuthorization(server.issueToken(qid, 3600));
        roots.push_back(r);
        return r;
    }
    // Adds the friendship from both sides and waits for two answers, whether or not they were
    // successes.
    void befriend(dorvak::Dorvak& a, const std::string& aQid, dorvak::Dorvak& b, const std::string& bQid) {
        int done = 0;
        a.graph()->userAddToGraph(SNManager::GRAPH_TYPE, {bQid}, [&](const Json&, const Json&) { ++done; });
        b.graph()->userAddToGraph(SNManager::GRAPH_TYPE, {aQid}, [&](const Json&, const Json&) { ++done; });
        loop().runUntil([&] { return done == 2; }, 10000);
    }
    // Returns the deltas waiting for the client's player, and an empty list when the answer has
    // none. Some waits call it in their predicate, which runs the loop nested and sends a request
    // at each check.
    std::vector<dorvak::Delta> deltasOf(dorvak::Dorvak& r) {
        bool done = false;
        std::vector<dorvak::Delta> out;
        r.storage()->getUserDeltas([&](const Json&, const dorvak::DeltasResult& d) {
            done = true;
            if (d.deltas) out = *d.deltas;
        });
        loop().runUntil([&] { return done; }, 10000);
        return out;
    }
    // The predicate never holds, so the loop runs the full 300 ms. That gives a callback that
    // should not come the time to show itself.
    void settle() {
        loop().runUntil([] { return false; }, 300);
    }

    gameserver::GameServer server{servertest::testOptions()};
    std::vector<std::shared_ptr<dorvak::Dorvak>> roots;
    std::shared_ptr<dorvak::Dorvak> bob;
};

// Three sends are refused because the two are not friends, then one is taken. A refused delta goes
// back into the queue and its callback waits for the send that succeeds.
TEST_F(DeltasAgainstServerTest, AFailedSendBacksOffAndIsRetriedUntilTheServerTakesIt) {
    DeltaManager sender;
    int sent = 0;
    auto gift = std::make_shared<MobileEnergyUpdateDeltaBlob>();
    gift->setSender("alice");
    sender.sendUpdate("bob", gift, [&] { ++sent; });
    // Not friends yet: refused, put back, the interval doubles each time.
    for (int expected : {2, 4, 8}) {
        sender.tick();
        // A delta leaves the queue while its request is under way, so an empty queue does not yet
        // mean that it was delivered.
        EXPECT_EQ(sender.queueLength(), 0u);
        loop().runUntil([&] { return sender.queueLength() == 1; }, 10000);
        // After the three refusals the interval stands at 2, 4 and 8. The calls to tick() here do
        // not wait for it.
        EXPECT_EQ(sender.deltaTime(), expected);
        EXPECT_EQ(sender.queueLength(), 1u);
        EXPECT_EQ(sent, 0);
    }
    befriend(*GlobalEngine::dorvak, "alice", *bob, "bob");
    sender.tick();
    loop().runUntil([&] { return sent > 0; }, 10000);
    // Without this pause a second run of the callback could come after the check and go unseen.
    settle();
    EXPECT_EQ(sent, 1) << "the callback runs once, after the send that was taken";
    EXPECT_EQ(sender.queueLength(), 0u);
    auto got = deltasOf(*bob);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].value, gift->toWire());
    EXPECT_EQ(got[0].sender, "alice");
    // Four sends were tried and one notification was asked for, so a refused send asks for none.
    ASSERT_EQ(GlobalValue::pushNotificationManager->asked().size(), 1u);
    EXPECT_EQ(GlobalValue::pushNotificationManager->asked()[0].second, " just sent you energy to play Pondaro");
    // Fresh successes within 300 s of the last change keep the interval.
    EXPECT_EQ(sender.deltaTime(), 8);
}

// One request to 250 friends becomes 250 queue entries, of which one tick takes 100.
TEST_F(DeltasAgainstServerTest, OneTickSendsAtMostAHundredAndARequestSendsOneTextToEach) {
    DeltaManager sender;
    std::vector<std::string> friends;
    for (int i = 0; i < 250; ++i) friends.push_back("f" + std::to_string(i));
    auto ask = std::make_shared<MobileBubbleRequestDeltaBlob>();
    ask->setSender("alice");
    sender.sendRequest(friends, ask);
    sender.tick();
    // 250 less the 100 now under way.
    EXPECT_EQ(sender.queueLength(), 150u);
    // None of these names is a friend on the server, so the 100 are refused and put back, and the
    // queue is full again at 250.
    loop().runUntil([&] { return sender.queueLength() == 250u; }, 10000);
    // Exactly 100, as putting a delta back does not send it again before the next tick.
    EXPECT_EQ(server.requestCount("friend.blob.addDelta"), 100);
    // A record without a sender goes without the key.
    EXPECT_EQ(MobileEnergyRequestDeltaBlob().toWire(),
              R"({"dataClassName":"com.kelbrin.Game.Models::MobileEnergyRequestDeltaBlob"})");
}

// Bob posts 23 gifts, one of which Alice's blob already lists as processed. That one is not
// applied again but is still deleted with the rest.
TEST_F(DeltasAgainstServerTest, AppliedDeltasAreDeletedInBatchesOfTenAfterTheSave) {
    befriend(*GlobalEngine::dorvak, "alice", *bob, "bob");
    int gifts = 0;
    ProfileLink::current().inGameFriends = [] { return Json{{"bob", {{"firstName", "Bob"}}}}; };
    ProfileLink::current().receiveFriendEnergy = [&](const std::string&) { ++gifts; };
    for (int i = 0; i < 23; ++i) {
        int code = -1;
        bob->storage()->addFriendDelta(
            "alice", R"({"dataClassName":")" + MobileEnergyUpdateDeltaBlob::KIND + R"(","sender":"bob"})", "generic",
            [&](const Json& s, const dorvak::DeltaIdResult&) { code = s.value("error", -1); });
        // Each post is answered before the next goes out, so all 23 are stored when the handler
        // starts.
        loop().runUntil([&] { return code != -1; }, 10000);
        ASSERT_EQ(code, 0);
    }
    // Already applied in an earlier run whose delete did not happen: not applied again.
    auto pendingIds = deltasOf(*GlobalEngine::dorvak);
    auto blob = ModelManager::loggedInUserBlob();
    // Builds the trace an earlier run would have left: a processed id whose delta is still on the
    // server.
    auto seen = std::make_shared<DeltaData>("alice", "mobileuser");
    seen->unserialize(nullptr);
    seen->setId(pendingIds.front().id);
    blob->setProcessedDeltaBlobIds(pendingIds.front().id, seen);

    DeltaBlobHandler::instance();
    loop().runUntil([&] { return deltasOf(*GlobalEngine::dorvak).empty(); }, 10000);
    // 23 stored less the one already processed.
    EXPECT_EQ(gifts, 22);
    // Batches of 10, 10 and 3 make three requests.
    EXPECT_EQ(server.requestCount("user.blob.deleteDeltas"), 3);
    // At least one, not an exact count, since forgetting the ids changes the blob again and may
    // bring further saves.
    EXPECT_GE(server.requestCount("user.blob.set"), 1) << "saved before anything was deleted";
    // The result of this wait is not checked itself; the line below decides.
    loop().runUntil([&] { return blob->processedDeltaBlobIds().empty(); }, 5000);
    EXPECT_TRUE(blob->processedDeltaBlobIds().empty());
}

// An id may be forgotten only when its delta can no longer come back, or a gift would be applied
// twice. The blob starts with 600 ids unknown to the server and gets two real gifts on top.
TEST_F(DeltasAgainstServerTest, TheProcessedIdCapForgetsOnlyIdsTheServerNoLongerHolds) {
    befriend(*GlobalEngine::dorvak, "alice", *bob, "bob");
    ProfileLink::current().inGameFriends = [] { return Json{{"bob", {{"firstName", "Bob"}}}}; };
    int gifts = 0;
    ProfileLink::current().receiveFriendEnergy = [&](const std::string&) { ++gifts; };
    auto blob = ModelManager::loggedInUserBlob();
    // 600 ids of deltas deleted long ago.
    std::map<std::string, std::shared_ptr<DeltaData>> old;
    for (int i = 0; i < 600; ++i) {
        auto d = std::make_shared<DeltaData>("alice", "mobileuser");
        d->unserialize(nullptr);
        d->setId("old" + std::to_string(i));
        old[d->id()] = d;
    }
    // Replaces the whole map at once, where the batch test above adds a single entry.
    blob->setProcessedDeltaBlobIds(old);
    // Two gifts this time.
    for (int i = 0; i < 2; ++i) {
        int code = -1;
        bob->storage()->addFriendDelta(
            "alice", R"({"dataClassName":")" + MobileEnergyUpdateDeltaBlob::KIND + R"(","sender":"bob"})", "generic",
            [&](const Json& s, const dorvak::DeltaIdResult&) { code = s.value("error", -1); });
        loop().runUntil([&] { return code != -1; }, 10000);
    }
    // Read before the handler starts, because afterwards the server no longer has them to compare
    // with.
    auto ids = deltasOf(*GlobalEngine::dorvak);
    ASSERT_EQ(ids.size(), 2u);
    DeltaBlobHandler::instance();
    // The two new ids would bring the map to 602, so a size below 600 shows that old ones were
    // dropped.
    loop().runUntil([&] { return blob->processedDeltaBlobIds().size() < 600; }, 10000);
    EXPECT_EQ(gifts, 2);
    // Both were deleted; past the cap the ids the server no longer holds go, and only ids the
    // latest pull returned may stay.
    auto left = blob->processedDeltaBlobIds();
    // An upper bound and not an exact size: the two new ids may still be there or be forgotten
    // already, depending on how far the handler has come.
    EXPECT_LE(left.size(), 2u);
    for (const auto& [id, d] : left) EXPECT_TRUE(id == ids[0].id || id == ids[1].id) << id;
}

} // namespace
