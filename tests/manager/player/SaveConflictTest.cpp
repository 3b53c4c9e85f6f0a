#include "manager/player/PlayerTestSupport.h"

using namespace pondaro;
using playertest::blobWith;

namespace {

// A save answered 409: the server's copy wins and the profile is rebuilt from it; only a store
// delivery is credited again, and only when the server's copy does not hold it yet.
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
        return [changes](nlohmann::ordered_json& stored, const nlohmann::ordered_json&) {
            for (auto it = changes.begin(); it != changes.end(); ++it) stored[it.key()] = it.value();
        };
    }
    // The save reached the server, but its answer said otherwise.
    static void keptSent(nlohmann::ordered_json& stored, const nlohmann::ordered_json& sent) { stored = sent; }
};

TEST_F(SaveConflictTest, UnsavedGrantsAndSpendsGiveWayToTheServersCopy) {
    store->answerNextSaveWith409(otherDevice({{"bonusCash", 50}, {"cash", 12}}));
    EXPECT_TRUE(ppm().grantCash(20, "gameplay"));
    EXPECT_TRUE(ppm().spendCoinIfPossible(30, "bubble"));
    settle();
    EXPECT_EQ(info().myCash(), 12);
    EXPECT_EQ(info().myBonusCash(), 50);
    EXPECT_EQ(info().myCoins(), 100);
    EXPECT_EQ(info().myBonusCoins(), 50);
    EXPECT_EQ(stored()["bonusCash"], 50);
}

TEST_F(SaveConflictTest, ADeliveryIsCreditedAgainOnTopOfTheServersCopy) {
    ppm().setPurchaseType(PlayerProManager::CASHCOINS_PURCHASE);
    EXPECT_TRUE(ppm().spendCashIfPossible(3, "ooe_just_enough"));
    store->answerNextSaveWith409(otherDevice({{"cash", 30}}));
    EXPECT_TRUE(ppm().buyCash(40, {"T1", 0}));
    settle();
    // The spend is lost with the local copy; the purchase is not.
    EXPECT_EQ(info().myCash(), 70);
    EXPECT_EQ(stored()["cash"], 70);
    EXPECT_EQ(stored()["deliveryIds"].dump(), R"(["T1#0"])");
    EXPECT_EQ(ppm().purchaseCompletions(), 1);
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
        store->answerNextSaveWith409(keptSent);
        DeliveryId id{"L" + std::to_string(++n), 0};
        EXPECT_TRUE(c.cash ? ppm().buyCash(c.amount, id) : ppm().buyCoins(c.amount, id));
        settle();
        int paid = c.cash ? info().myCash() : info().myCoins();
        EXPECT_EQ(paid, paidBefore + c.amount);
        EXPECT_EQ(stored()[c.cash ? "cash" : "coins"], paidBefore + c.amount);
        EXPECT_TRUE(capture->has(id.text() + " is in the server's copy already"));
    }
}

TEST_F(SaveConflictTest, TheRebuiltProfileKeepsTheSocialIdentity) {
    ppm().setPlayerSNInfo({{"100", {{"firstName", "Ann"}, {"lastName", "Lee"}}}});
    store->answerNextSaveWith409(otherDevice({{"bonusCash", 1}}));
    ppm().grantCash(1, "gameplay");
    settle();
    EXPECT_EQ(ppm().myFirstName(), "Ann");
    EXPECT_EQ(info().myBonusCash(), 1);
    EXPECT_TRUE(ppm().initialized());
}

} // namespace
