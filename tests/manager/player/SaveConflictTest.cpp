/*
 * Drives saves that the server answers with 409 and checks that local changes survive the rebuild
 * without counting twice. A test queues the store's answer, changes the profile and lets the work
 * settle; the answer rewrites the stored copy, the profile takes that copy over, and changes the
 * copy lacks are applied again. Delivery ids, delta ids and a level's best stars tell what the
 * copy already holds. The checks then compare the profile, and often the stored copy, with the
 * expected totals.
 */
#include "manager/MenuSession.h"
#include "manager/player/PlayerTestSupport.h"

#include <functional>

#include "engine/models/DeltaData.h"
#include "engine/models/FriendBubble.h"
#include "objects/RegionObject.h"

using namespace pondaro;
using playertest::blobWith;
using playertest::levels;

namespace {

// A save answered 409: the profile is rebuilt on the server's copy, and what this device did
// that the copy lacks (its grants, spends and deliveries) is applied to it again, once.
class SaveConflictTest : public playertest::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        start();
        login("1", "100",
              blobWith({{"cash", 10}, {"bonusCash", 5}, {"coins", 100}, {"bonusCoin", 50}, {"hasLoggedSN", true}}));
        settle();
    }
    // Another device saved this copy meanwhile.
    static MemoryStorageHandler::StoredChange otherDevice(nlohmann::ordered_json changes) {
        // The changes are captured by value because the callable runs later, when the save arrives
        // and the argument is gone. A key is replaced whole, so a nested object or list is not
        // merged with the stored one.
        return [changes](nlohmann::ordered_json& stored, const nlohmann::ordered_json&) {
            for (auto it = changes.begin(); it != changes.end(); ++it) stored[it.key()] = it.value();
        };
    }
    // The save reached the server, but its answer said otherwise.
    static void keptSent(nlohmann::ordered_json& stored, const nlohmann::ordered_json& sent) { stored = sent; }

public:
    // Plays and wins the level at (region, level) of the map.
    void win(int r, int l, int score, int stars) {
        // win is public because the case table calls it through a SaveConflictTest reference,
        // which C++ does not let a derived test class do with a protected member.
        MenuSession::get().selectRegionObj = ppm().myRegionData()[size_t(r) - 1];
        MenuSession::get().selectLevelObj = ppm().myRegionData()[size_t(r) - 1]->levelVect[size_t(l) - 1];
        ppm().onWinGame(score, stars);
    }
    // The profile copied into the blob and saved, with the store's answers.
    void save() {
        // The copy into the blob must come before the save, or the blob goes out without the
        // latest profile; settle then lets the conflict and the rebuild finish.
        ppm().saveData();
        ModelManager::instance().saveBlobsNow();
        settle();
    }
};

TEST_F(SaveConflictTest, UnsavedGrantsAndSpendsAreAppliedAgainOnTheServersCopy) {
    // Queued before the changes, so that their first save meets it. The device's own 10 cash and 5
    // bonus cash give way to the server's 12 and 50; the grant then makes 50 + 20 = 70. The spend
    // takes 30 of the 100 paid coins and leaves the 50 bonus coins whole.
    store->answerNextSaveWith409(otherDevice({{"bonusCash", 50}, {"cash", 12}}));
    EXPECT_TRUE(ppm().grantCash(20, "gameplay"));
    EXPECT_TRUE(ppm().spendCoinIfPossible(30, "bubble"));
    settle();
    EXPECT_EQ(info().myCash(), 12);
    EXPECT_EQ(info().myBonusCash(), 70);
    EXPECT_EQ(info().myCoins(), 70);
    EXPECT_EQ(info().myBonusCoins(), 50);
    EXPECT_EQ(stored()["bonusCash"], 70);
    EXPECT_EQ(stored()["coins"], 70);
    EXPECT_TRUE(info().ledger().open().empty()) << "that save holds them";
}

TEST_F(SaveConflictTest, ADeliveryIsCreditedAgainOnTopOfTheServersCopy) {
    ppm().setPurchaseType(PlayerProManager::CASHCOINS_PURCHASE);
    // This spend is still open when the 409 comes, so both changes land on the copy: 30 - 3 + 40 =
    // 67. Keeping the device's own total would give 47.
    EXPECT_TRUE(ppm().spendCashIfPossible(3, "ooe_just_enough"));
    store->answerNextSaveWith409(otherDevice({{"cash", 30}}));
    EXPECT_TRUE(ppm().buyCash(40, {"T1", 0}));
    settle();
    // Neither the spend nor the purchase is lost with the device's copy.
    EXPECT_EQ(info().myCash(), 67);
    EXPECT_EQ(stored()["cash"], 67);
    EXPECT_EQ(stored()["deliveryIds"].dump(), R"(["T1#0"])");
    EXPECT_TRUE(ppm().deliveryOnServer("T1", 1)) << "the rebuilt copy is saved at once";
}

TEST_F(SaveConflictTest, ADeliveryWhoseSaveArrivedButWhoseAnswerWasLostIsCreditedOnce) {
    struct Case {
        const char* what;
        bool cash;
        int amount;
    };
    const Case cases[] = {{"cash", true, 40}, {"coins", false, 3000}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int paidBefore = c.cash ? info().myCash() : info().myCoins();
        // The store keeps what was sent and still answers 409, so its copy holds the purchase
        // together with the delivery id. Applying it again would turn 10 + 40 = 50 cash into 90.
        store->answerNextSaveWith409(keptSent);
        // A new id per case, L1 then L2; with a repeated id the second purchase would look like
        // one already delivered.
        DeliveryId id{"L" + std::to_string(++n), 0};
        EXPECT_TRUE(c.cash ? ppm().buyCash(c.amount, id) : ppm().buyCoins(c.amount, id));
        settle();
        int paid = c.cash ? info().myCash() : info().myCoins();
        EXPECT_EQ(paid, paidBefore + c.amount);
        EXPECT_EQ(stored()[c.cash ? "cash" : "coins"], paidBefore + c.amount);
        EXPECT_TRUE(capture->has("0 of this device's changes applied to it again")) << "the copy holds it";
    }
}

TEST_F(SaveConflictTest, TheRebuiltProfileKeepsTheSocialIdentity) {
    ppm().setPlayerSNInfo({{"100", {{"firstName", "Ann"}, {"lastName", "Lee"}}}});
    store->answerNextSaveWith409(otherDevice({{"bonusCash", 1}}));
    ppm().grantCash(1, "gameplay");
    settle();
    EXPECT_EQ(ppm().myFirstName(), "Ann");
    EXPECT_EQ(info().myBonusCash(), 2) << "the copy's 1 and the grant";
    EXPECT_TRUE(ppm().initialized());
}

// Each kind of change the game makes, meeting another device's copy in a conflict: it reaches
// that copy once, and a second conflict applies nothing again.
TEST_F(SaveConflictTest, EachKindOfChangeReachesTheServersCopyOnce) {
    // act makes the change on this device. check runs twice, so it has to state end values and not
    // differences. Both take the fixture as an argument because the lambdas capture nothing.
    struct Case {
        const char* what;
        nlohmann::ordered_json server;      // the player's copy on the server before
        nlohmann::ordered_json otherDevice; // what the other device saved meanwhile
        std::function<void(SaveConflictTest&)> act;
        std::function<void(SaveConflictTest&)> check; // after the conflict, and again after a second one
    };
    const Case cases[] = {
        {"a friend's energy gift accepted",
         blobWith({{"energy", 9}}),
         {{"bonusCoin", 60}},
         [](SaveConflictTest& t) {
             // As a pull applies it: the delta's id kept, the energy given.
             auto data = std::make_shared<DeltaData>(GlobalEngine::qid, MobileUserData::BLOB_NAME);
             data->unserialize(nullptr);
             data->setId("delta-1");
             t.blob()->setProcessedDeltaBlobIds("delta-1", data);
             t.energy().receiveFriendEnergy("delta-1");
         },
         [](SaveConflictTest& t) {
             EXPECT_EQ(t.info().myEnergy(), 12);
             EXPECT_EQ(t.info().myBonusCoins(), 60);
             EXPECT_TRUE(t.blob()->getProcessedDeltaBlobIds("delta-1")) << "a second pull does not apply it again";
             EXPECT_TRUE(t.stored()["processedDeltaBlobIds"].contains("delta-1"));
             EXPECT_EQ(t.stored()["energy"], 12);
         }},
        {"a friend's energy gift that the other device accepted too",
         blobWith({{"energy", 9}}),
         // Both devices pulled the same delta before either deleted it.
         {{"energy", 12}, {"processedDeltaBlobIds", {{"delta-1", {{"id", "delta-1"}}}}}},
         [](SaveConflictTest& t) {
             auto data = std::make_shared<DeltaData>(GlobalEngine::qid, MobileUserData::BLOB_NAME);
             data->unserialize(nullptr);
             data->setId("delta-1");
             t.blob()->setProcessedDeltaBlobIds("delta-1", data);
             t.energy().receiveFriendEnergy("delta-1");
         },
         [](SaveConflictTest& t) {
             // The copy already counts the gift and lists delta-1; adding it again to the 12 would
             // give 15.
             EXPECT_EQ(t.info().myEnergy(), 12) << "one gift, once";
             EXPECT_EQ(t.stored()["energy"], 12);
         }},
        {"a friend's energy gift that the other device accepted and has forgotten since",
         blobWith({{"energy", 9}}),
         // Its delete answered, the other device's later save no longer lists it as processed.
         {{"energy", 12},
          {"processedDeltaBlobIds", nlohmann::ordered_json::object()},
          {"appliedDeltaIds", {"delta-1"}}},
         [](SaveConflictTest& t) {
             auto data = std::make_shared<DeltaData>(GlobalEngine::qid, MobileUserData::BLOB_NAME);
             data->unserialize(nullptr);
             data->setId("delta-1");
             t.blob()->setProcessedDeltaBlobIds("delta-1", data);
             // The copy's processed list is empty here, so the applied ids are the one trace that
             // its 12 energy includes the gift. They have to outlive the processed entry, or the
             // gift would be added again.
             t.blob()->addAppliedDeltaId("delta-1");
             t.energy().receiveFriendEnergy("delta-1");
         },
         [](SaveConflictTest& t) {
             EXPECT_EQ(t.info().myEnergy(), 12) << "one gift, once";
             EXPECT_EQ(t.stored()["energy"], 12);
             EXPECT_EQ(t.stored()["appliedDeltaIds"].dump(), R"(["delta-1"])");
         }},
        {"the free spin and its prizes",
         blobWith({}),
         {{"bonusCoin", 60}},
         [](SaveConflictTest& t) {
             // The batch is a named local so that it lasts to the end of the lambda and covers
             // both the spin time and the prizes.
             auto batch = t.ppm().batchSaves();
             t.ppm().setLastSlotTime(t.nowSeconds());
             t.ppm().spinReward(5, 200, 0);
         },
         [](SaveConflictTest& t) {
             EXPECT_EQ(t.ppm().lastSlotTime(), t.nowSeconds()) << "the spin stays taken";
             EXPECT_FALSE(GlobalValue::slotMachineManager->freeSpinAvailable());
             EXPECT_EQ(t.info().myBonusCash(), 5);
             EXPECT_EQ(t.info().myBonusCoins(), 260);
             EXPECT_EQ(t.stored()["bonusCoin"], 260);
         }},
        {"a paid spin",
         blobWith({{"cash", 30}}),
         {{"bonusCash", 4}},
         [](SaveConflictTest& t) {
             auto batch = t.ppm().batchSaves();
             EXPECT_TRUE(t.ppm().spendCashIfPossible(10, "slots"));
             t.ppm().spinReward(0, 1000, 0);
         },
         [](SaveConflictTest& t) {
             // The cost comes out of paid cash, 30 - 10 = 20, and leaves the other device's 4
             // bonus cash whole.
             EXPECT_EQ(t.info().myCash(), 20);
             EXPECT_EQ(t.info().myBonusCash(), 4);
             EXPECT_EQ(t.info().myBonusCoins(), 1000);
         }},
        {"a booster bought in the intro",
         blobWith({{"coins", 100}}),
         {{"bonusCoin", 500}},
         [](SaveConflictTest& t) {
             EXPECT_TRUE(t.ppm().spendCoinIfPossible(100, "intro_dialog", "extra_bubbles", "1"));
             t.ppm().updatePowerupExtraBubbles(3);
         },
         [](SaveConflictTest& t) {
             EXPECT_EQ(t.info().myCoins(), 0);
             EXPECT_EQ(t.info().myBonusCoins(), 500);
             EXPECT_EQ(t.info().myPowerupExtraBubbles(), 3u);
             EXPECT_EQ(t.stored()["powerUps"][2]["value"], 3);
         }},
        {"a new region reached",
         blobWith({{"levelsInfo", levels({1, 1, 1, 1, 0})}}),
         {{"levelsInfo", levels({3, 1})}, {"bonusCoin", 7}},
         [](SaveConflictTest& t) { t.win(1, 5, 30000, 2); },
         [](SaveConflictTest& t) {
             EXPECT_EQ(t.ppm().unlockRegionIndex(), 2);
             EXPECT_FALSE(t.ppm().myRegionData()[1]->regionLocked);
             EXPECT_EQ(t.ppm().maxUnlockedLevelName(), 6);
             // The copy gives 3 stars for level 1, levels 2 to 4 have 1 each, and the new win adds
             // 2, so 8 in all. The sixth entry of the saved list is the level that this win
             // opened.
             EXPECT_EQ(t.ppm().myRegionData()[0]->regionStarNum, 3 + 1 + 1 + 1 + 2) << "each level's best";
             EXPECT_EQ(t.info().myBonusCoins(), 7 + 100) << "the star bonus of level 5, which the copy lacks";
             EXPECT_EQ(t.stored()["levelsInfo"].size(), 6u);
         }},
        {"a level won again that the other device won as well",
         blobWith({{"levelsInfo", levels({0})}}),
         {{"levelsInfo", levels({3, 0})}, {"bonusCoin", 150}},
         [](SaveConflictTest& t) { t.win(1, 1, 40000, 3); },
         [](SaveConflictTest& t) {
             // The win also paid 150 on this device, but the copy already has three stars for
             // level 1, so the bonus is not applied to it and the total stays at 150 instead of
             // 300.
             EXPECT_EQ(t.info().myBonusCoins(), 150) << "one star bonus for level 1's three stars";
             EXPECT_EQ(t.ppm().myRegionData()[0]->levelVect[0]->score, 40000) << "the better score";
             EXPECT_EQ(t.ppm().maxUnlockedLevelName(), 2);
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::ordered_json server = c.server;
        server["refillEnergyStartTime"] = nowSeconds(); // no refill due at the login
        // Each round logs in as another player, 201, 202 and so on, so balances and open changes
        // of the previous case do not carry over.
        login("24", "20" + std::to_string(++n), server);
        settle();
        // The first save after the change meets the other device's copy.
        store->answerNextSaveWith409(otherDevice(c.otherDevice));
        c.act(*this);
        save();
        c.check(*this);
        EXPECT_TRUE(info().ledger().open().empty()) << "the saved copy holds them";
        // The other device saves once more; this device's next save conflicts again.
        store->answerNextSaveWith409(otherDevice({{"lastBragTime", 7}}));
        // This conflict starts from a copy that already holds the change, so a second application
        // would fail the same check: the gift's 12 energy, for one, would become 15.
        save();
        c.check(*this);
        // The 7 comes from the other device's answer, so it shows that the second conflict did
        // take place.
        EXPECT_EQ(stored()["lastBragTime"], 7);
    }
}

// A friend's bubble on both copies: the gift that brought it tells one gift from two, so a
// bubble answered on either device (one sent back) stays answered, and a new one is kept.
TEST_F(SaveConflictTest, AFriendsBubbleIsMergedByTheGiftThatBroughtIt) {
    using Json = nlohmann::ordered_json;
    auto bubble = [](const char* delta, bool active, int score) {
        Json b = {{"qid", "77"}, {"type", "0"}, {"score", score}, {"active", active}};
        if (*delta) b["delta"] = delta;
        return b;
    };
    struct Case {
        const char* what;
        Json mine, theirs; // theirs null: the copy has no record of that friend
        // Decides between two different gifts: an id listed here is a gift that the copy has
        // already taken in.
        Json applied;      // the copy's applied deltas
        bool active;
        int score;
    };
    // With one gift on both sides the inactive record wins and brings its score, 130. With two
    // gifts, the copy's record stands if it has applied this device's gift, as with g2 and 5;
    // otherwise this device's bubble is kept, as with g3 and 40. Without gift ids, or without a
    // record on the copy, this device's 120 stays. Empty lists are written Json::array() because
    // empty braces would make a null.
    const Case cases[] = {
        {"one gift, answered on the other device",
         bubble("g1", true, 120),
         bubble("g1", false, 130),
         {"g1"},
         false,
         130},
        {"one gift, answered on this device", bubble("g1", false, 130), bubble("g1", true, 120), {"g1"}, false, 130},
        {"this device's gift, taken and passed on the other",
         bubble("g1", true, 120),
         bubble("g2", false, 5),
         {"g1", "g2"},
         false,
         5},
        {"a gift the copy never had", bubble("g3", true, 40), bubble("g1", false, 130), {"g1"}, true, 40},
        {"copies without gift ids", bubble("", true, 120), bubble("", false, 130), Json::array(), true, 120},
        {"no record on the copy", bubble("g1", true, 120), nullptr, Json::array(), true, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto mine = std::make_shared<FriendBubble>(GlobalEngine::qid, MobileUserData::BLOB_NAME);
        mine->unserialize(c.mine);
        blob()->setFriendBubbleHash("77", mine);
        // The hash is replaced whole, so a null theirs leaves the copy without any friend record,
        // including the one saved in the round before.
        Json other = {{"friendBubbleHash", Json::object()}, {"appliedDeltaIds", c.applied}};
        if (!c.theirs.is_null()) other["friendBubbleHash"]["77"] = c.theirs;
        store->answerNextSaveWith409(otherDevice(other));
        save();
        auto merged = blob()->getFriendBubbleHash("77");
        ASSERT_TRUE(merged);
        EXPECT_EQ(merged->active(), c.active);
        EXPECT_EQ(merged->score(), c.score);
        EXPECT_EQ(stored()["friendBubbleHash"]["77"]["active"], c.active);
    }
}

} // namespace
