#include "manager/player/PlayerTestSupport.h"

using namespace pondaro;
using playertest::blobWith;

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
        return [changes](nlohmann::ordered_json& stored, const nlohmann::ordered_json&) {
            for (auto it = changes.begin(); it != changes.end(); ++it) stored[it.key()] = it.value();
        };
    }
    // The save reached the server, but its answer said otherwise.
    static void keptSent(nlohmann::ordered_json& stored, const nlohmann::ordered_json& sent) { stored = sent; }
};

TEST_F(SaveConflictTest, UnsavedGrantsAndSpendsAreAppliedAgainOnTheServersCopy) {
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
        store->answerNextSaveWith409(keptSent);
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

} // namespace
