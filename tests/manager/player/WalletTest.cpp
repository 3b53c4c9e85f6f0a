/*
 * Exercises the player manager's money, power-up, purchase and energy calls against a logged-in
 * profile. Balances are set directly on the profile record, a manager call is made, and its effect
 * is read back from the record, the update event count, the statistics queue and the stored blob.
 * Paid and bonus parts are separate balances throughout, and the statistics name the part used.
 * Saving is asynchronous, so a test calls settle() before it looks at what was stored.
 */
#include "manager/player/PlayerTestSupport.h"

#include <cmath>
#include <limits>

#include "engine/classes/mobile/runtime/RuntimeManager.h"
#include "kit/ApplicationEvents.h"
#include "ui/CashCoinMenu.h"
#include "ui/PromotionMenu.h"

using namespace pondaro;
using playertest::blobWith;

namespace {

// The fixture logs in with an empty set of blob overrides and lets that traffic settle before it
// starts counting. The listener and the statistics reset come last, so the updates and records a
// test sees are its own and not those of the login.
class WalletTest : public playertest::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        start();
        login("24", "100", blobWith({}));
        settle();
        updates = 0;
        ppm().addEventListener(PlayerProEvent::UPDATE, [this](platform::Event&) { ++updates; });
        StatsManager::resetForTests();
    }
    // Writes the balances straight to the record, past the manager, so no spend or grant is
    // booked. Coins left out are set to 0, not kept from an earlier case.
    void wallet(int paidCash, int bonusCash, int paidCoins = 0, int bonusCoins = 0) {
        info().setMyCash(paidCash);
        info().setMyBonusCash(bonusCash);
        info().setMyCoins(paidCoins);
        info().setMyBonusCoins(bonusCoins);
    }
    // The economy records queued since the last reset, as [currency, kingdom, phylum, class, family, genus, amount].
    std::vector<nlohmann::ordered_json> economy() const {
        std::vector<nlohmann::ordered_json> out;
        // Other statistics share the queue, such as the count records of the desperate buy, so
        // they are filtered out before a test checks how many entries there are.
        for (const auto& r : StatsManager::queue())
            if (r.statfunction == "economy") out.push_back(r.values);
        return out;
    }
    int updates = 0;
};

// The paid balance is used up before the bonus one is touched. With 5 paid and 10 bonus, a spend
// of 8 takes all 5 paid and 3 bonus, leaves 0 and 7, and is booked as mixed. With 3 and 4 the
// total of 7 cannot cover 8, so neither part changes. A spend of 0 succeeds and is booked as
// cash_true.
TEST_F(WalletTest, SpendingTakesThePaidPartFirst) {
    struct Case {
        int paid, bonus, amount;
        bool ok;
        int paidAfter, bonusAfter;
        const char* kind;
    };
    const Case cases[] = {
        {5, 10, 8, true, 0, 7, "cash_mixed"},  {0, 10, 8, true, 0, 2, "cash_free"},
        {10, 10, 8, true, 2, 10, "cash_true"}, {8, 0, 8, true, 0, 0, "cash_true"},
        {3, 4, 8, false, 3, 4, nullptr},       {3, 4, 0, true, 3, 4, "cash_true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.paid) + "/" + std::to_string(c.bonus) + " spend " + std::to_string(c.amount));
        wallet(c.paid, c.bonus);
        // Queue and counter are cleared for each case, since one entry and one update are expected
        // per successful spend.
        StatsManager::resetForTests();
        updates = 0;
        EXPECT_EQ(ppm().spendCashIfPossible(c.amount, "ooe_full_bar", "cls", "fam", "gen"), c.ok);
        EXPECT_EQ(info().myCash(), c.paidAfter);
        EXPECT_EQ(info().myBonusCash(), c.bonusAfter);
        auto e = economy();
        if (!c.kind) {
            EXPECT_TRUE(e.empty());
            EXPECT_EQ(updates, 0);
            continue;
        }
        ASSERT_EQ(e.size(), 1u);
        // The dumped text is compared because JSON equality treats -8 and -8.0 as the same number,
        // whereas the text also shows that the amount is written as an integer.
        EXPECT_EQ(
            e[0].dump(),
            nlohmann::ordered_json::array({c.kind, "spend", "ooe_full_bar", "cls", "fam", "gen", -c.amount}).dump());
        EXPECT_EQ(updates, 1);
    }
    // Coins follow the same split: 2 paid coins go first, then 2 of the 5 bonus coins, which
    // leaves 3.
    wallet(0, 0, 2, 5);
    EXPECT_TRUE(ppm().spendCoinIfPossible(4, "bubble"));
    EXPECT_EQ(info().myCoins(), 0);
    EXPECT_EQ(info().myBonusCoins(), 3);
    EXPECT_EQ(economy().back()[0], "coins_mixed");
}

// Prices and amounts come from the server: nothing may take a balance below 0 or book an
// amount that is not a whole, finite, non-negative number.
TEST_F(WalletTest, NegativeAndNonFiniteAmountsAreRefusedAndBookNothing) {
    // The -0.5 matters on its own: cut to a whole number before the sign test it would become 0,
    // and a spend of 0 is accepted.
    const double bad[] = {-1, -0.5, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
    int n = 0;
    for (double amount : bad) {
        SCOPED_TRACE(amount);
        wallet(10, 10, 10, 10);
        StatsManager::resetForTests();
        updates = 0;
        EXPECT_FALSE(ppm().spendCashIfPossible(amount, "x"));
        EXPECT_FALSE(ppm().spendCoinIfPossible(amount, "x"));
        EXPECT_FALSE(ppm().grantCash(amount, "x"));
        EXPECT_FALSE(ppm().grantCoins(amount, "x"));
        // Each purchase gets a fresh index, so a refusal comes from the amount and not from a
        // repeated delivery id.
        EXPECT_FALSE(ppm().buyCash(amount, {"t-bad", ++n}));
        EXPECT_FALSE(ppm().buyCoins(amount, {"t-bad", ++n}));
        ppm().spinReward(amount, amount, -3);
        ppm().addCash(amount);
        ppm().addCoin(amount);
        // The manager's getters add the paid and the bonus part, so 10 and 10 read as 20.
        EXPECT_EQ(ppm().myCash(), 20);
        EXPECT_EQ(ppm().myCoins(), 20);
        EXPECT_EQ(info().myEnergy(), 15);
        EXPECT_TRUE(economy().empty());
    }
    // A grant of a fraction drops the fraction; a huge amount saturates instead of wrapping.
    wallet(0, 0);
    EXPECT_TRUE(ppm().grantCash(2.9, "x"));
    EXPECT_EQ(info().myBonusCash(), 2);
    EXPECT_TRUE(ppm().grantCash(1e300, "x"));
    EXPECT_EQ(info().myBonusCash(), std::numeric_limits<int32_t>::max());
    // The paid part is 0, so this spend comes out of the saturated bonus balance, which must still
    // be positive afterwards.
    EXPECT_TRUE(ppm().spendCashIfPossible(1, "x"));
    EXPECT_GT(info().myBonusCash(), 0);
}

// Taking 5 from a stock of 2 gives 0, not -3, and taking 1 from an empty stock leaves it at 0.
TEST_F(WalletTest, PowerUpStocksNeverGoBelowZero) {
    ppm().updatePowerupScrollPeak(2);
    ppm().updatePowerupScrollPeak(-5);
    EXPECT_EQ(ppm().myPowerupScrollPeak(), 0u);
    ppm().updatePowerupAddFriends(-1);
    EXPECT_EQ(ppm().myPowerupAddFriends(), 0u);
    // All three calls so far send an update, including the one that had nothing to take away.
    EXPECT_EQ(updates, 3);
    ppm().updatePowerupExtraBubbles(4);
    // A stock of 4 is kept in full; going above 3 is logged but does not cap the value.
    EXPECT_EQ(ppm().myPowerupExtraBubbles(), 4u);
    EXPECT_TRUE(capture->has("above 3"));
}

// The 150 coins go to the bonus part, from 1 to 151, and the 7 paid coins stay as they are.
TEST_F(WalletTest, AGrantCreditsTheBonusPartAndSavesAtOnce) {
    wallet(0, 0, 7, 1);
    int saved = store->savesStored();
    EXPECT_TRUE(ppm().grantCoins(150, "gameplay", "", "12"));
    EXPECT_EQ(info().myCoins(), 7);
    EXPECT_EQ(info().myBonusCoins(), 151);
    ASSERT_EQ(economy().size(), 1u);
    EXPECT_EQ(economy()[0].dump(), R"(["coins_free","earn","gameplay","","12","",150])");
    settle();
    // One grant leads to exactly one stored save, with no further call from the test to ask for
    // it.
    EXPECT_EQ(store->savesStored(), saved + 1);
    EXPECT_EQ(stored()["bonusCoin"], 151);
}

// Unlike a grant, a delivery raises the paid part: 5 becomes 45 while the bonus cash stays at 1.
// Its id is the transaction and the index joined by "#", and it reaches the blob in the same save
// as the money.
TEST_F(WalletTest, AStoreDeliveryIsCreditedToThePaidPartAndSavedWithItsId) {
    wallet(5, 1);
    ppm().setPurchaseType(PlayerProManager::CASHCOINS_PURCHASE);
    EXPECT_TRUE(ppm().buyCash(40, {"T1", 0}));
    EXPECT_EQ(info().myCash(), 45);
    EXPECT_EQ(info().myBonusCash(), 1);
    ASSERT_EQ(economy().size(), 1u);
    EXPECT_EQ(economy()[0].dump(), R"(["cash_true","qbill","","","user_buy","",40])");
    EXPECT_EQ(updates, 1);
    settle();
    EXPECT_EQ(stored()["cash"], 45);
    EXPECT_EQ(stored()["deliveryIds"].dump(), R"(["T1#0"])");
    EXPECT_TRUE(info().ledger().isUnfinished("T1")) << "until the store finishes it";

    // The same transaction with another index is a different delivery, so it is credited too.
    EXPECT_TRUE(ppm().buyCoins(3000, {"T1", 1}));
    settle();
    EXPECT_EQ(stored()["coins"], 3000);
    EXPECT_EQ(stored()["deliveryIds"].dump(), R"(["T1#0","T1#1"])");
}

TEST_F(WalletTest, ADeliveryIdSeenBeforeIsIgnored) {
    wallet(0, 0);
    EXPECT_TRUE(ppm().buyCash(12, {"T7", 0}));
    settle();
    int saves = store->savesAnswered();
    EXPECT_FALSE(ppm().buyCash(12, {"T7", 0}));
    // Ids are shared by both currencies: one used for cash cannot credit coins. An empty
    // transaction id is refused as well.
    EXPECT_FALSE(ppm().buyCoins(12, {"T7", 0}));
    EXPECT_FALSE(ppm().buyCash(12, {"", 0}));
    EXPECT_TRUE(capture->has("T7#0 was credited already"));
    EXPECT_EQ(info().myCash(), 12);
    EXPECT_EQ(info().myCoins(), 0);
    settle();
    // Refused deliveries ask for no save, so the count has not moved since the first credit.
    EXPECT_EQ(store->savesAnswered(), saves);
    // The ids survive a restart of the profile from the blob.
    ppm().fetchPlayerInfoData(blob());
    EXPECT_FALSE(ppm().buyCash(12, {"T7", 0}));
    EXPECT_EQ(info().myCash(), 12);
}

// Only finished deliveries age out: the ids of a transaction the store has not finished come
// back with it and must all be there (seventeen offline purchases credited once each).
TEST_F(WalletTest, TheDeliveryListKeepsUnfinishedIdsAndOnlyTheLatestFinishedOnes) {
    const int n = int(PlayerInfo::MAX_DELIVERY_IDS) + 3;
    for (int i = 0; i < n; ++i) EXPECT_TRUE(ppm().buyCoins(1, {"T" + std::to_string(i), 0}));
    settle();
    // Saves asked for while one is out wait for the model manager's next tick (this fixture
    // runs no save timer): the oldest queued one then sends the blob as it stands.
    loop().advance(4000);
    ModelManager::instance().processBlobSaveQueue();
    settle();
    auto ids = stored()["deliveryIds"];
    ASSERT_EQ(ids.size(), size_t(n)) << "none finished: none dropped";
    for (int i = 0; i < n; ++i)
        EXPECT_FALSE(ppm().buyCoins(1, {"T" + std::to_string(i), 0})) << "credited once: T" << i;
    EXPECT_EQ(info().myCoins(), n);
    // Finishing makes an entry eligible to be dropped, oldest first. With three more than the
    // bound, T0, T1 and T2 go and T3 becomes the front.
    for (int i = 0; i < n; ++i) ppm().finishTransaction("T" + std::to_string(i));
    ASSERT_EQ(info().deliveryIds().size(), PlayerInfo::MAX_DELIVERY_IDS);
    EXPECT_EQ(info().deliveryIds().front(), "T3#0");
    EXPECT_EQ(info().deliveryIds().back(), "T" + std::to_string(n - 1) + "#0");
    // A transaction still open keeps its ids past the bound, whatever came after it.
    EXPECT_TRUE(ppm().buyCash(5, {"open", 0}));
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(ppm().buyCoins(1, {"later" + std::to_string(i), 0}));
        ppm().finishTransaction("later" + std::to_string(i));
    }
    EXPECT_TRUE(info().hasDelivery("open#0"));
    // The list holds the bound's worth of finished ids plus the open one.
    EXPECT_EQ(info().deliveryIds().size(), PlayerInfo::MAX_DELIVERY_IDS + 1);
}

TEST_F(WalletTest, APurchaseReturnsToWhereItStartedOncePerDelivery) {
    struct Case {
        const char* type;
        const char* menu;
    };
    const Case cases[] = {{"cashCoins_purchase", "cashAndCoinMenu/CashCoins"},
                          {"promotion_purchase", "newBuyerPromotion/about_02"},
                          {"", nullptr}};
    for (const auto& c : cases) {
        // Both flags start true, so a false one afterwards was cleared by this completion. An
        // empty purchase type clears neither.
        CashCoinMenu::showTween = PromotionMenu::showTween = true;
        ppm().setPurchaseType(c.type);
        ppm().completePurchase();
        EXPECT_EQ(CashCoinMenu::showTween, std::string(c.type) != "cashCoins_purchase") << c.type;
        EXPECT_EQ(PromotionMenu::showTween, std::string(c.type) != "promotion_purchase") << c.type;
    }
    // A delivery itself reopens nothing: the store gives its screen back once per purchase.
    ppm().setPurchaseType(PlayerProManager::CASHCOINS_PURCHASE);
    int before = ppm().purchaseCompletions();
    EXPECT_TRUE(ppm().buyCash(5, {"T9", 0}));
    EXPECT_TRUE(ppm().buyCoins(500, {"T9", 1}));
    settle();
    EXPECT_EQ(ppm().purchaseCompletions(), before);
}

// The offer is named by what the running level lacks: the rack's holes first, then the shots.
TEST_F(WalletTest, TheDesperateBuyNamesWhatTheRunningLevelLacks) {
    // No holes left gives "poacher" even with 3 shots remaining; holes left but no shots gives
    // "postgame"; with both left it is "points". Without a running level the kind is "postgame"
    // too.
    struct Case {
        const char* level;
        int holes, shots;
        const char* kind;
    } cases[] = {{"", 0, 0, "postgame"}, {"7", 0, 3, "poacher"}, {"7", 8, 3, "points"}, {"7", 7, 0, "postgame"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " holes " + std::to_string(c.holes) + " shots " + std::to_string(c.shots));
        StatsManager::resetForTests();
        playertest::runLevel(c.level, c.holes, c.shots);
        wallet(100, 0);
        ppm().initDesperateBuyNeedCash();
        ASSERT_TRUE(ppm().onDesperateBuy());
        const StatsManager::Record* view = nullptr;
        // The size test guards the fixed positions read here and below, since records of other
        // statistics may be shorter.
        for (const auto& r : StatsManager::queue())
            if (r.values.size() > 4 && r.values[1] == "desperate_buy_view") view = &r;
        ASSERT_TRUE(view);
        EXPECT_EQ(view->values[3], c.kind);
        EXPECT_EQ(view->values[4], c.level);
        ASSERT_FALSE(economy().empty());
        EXPECT_EQ(economy().back()[3], c.kind);
        EXPECT_EQ(economy().back()[4], c.level);
    }
}

TEST_F(WalletTest, TheDesperateBuyPriceRisesWithinALevel) {
    RuntimeManager::instance().initializeWithRuntimes({{"MOBILE_DESPERATE_BUY_BASE_PRICE", "10"}});
    wallet(100, 0);
    ppm().initDesperateBuyNeedCash();
    std::vector<int> prices;
    for (int i = 0; i < 3; ++i) {
        prices.push_back(ppm().desperateBuyNeedCash());
        EXPECT_TRUE(ppm().onDesperateBuy());
    }
    // Each successful buy raises the price by 1 here, so three cost 10 + 11 + 12 = 33 and leave 67
    // of 100.
    EXPECT_EQ(prices, (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(info().myCash(), 67);
    wallet(5, 0);
    EXPECT_FALSE(ppm().onDesperateBuy());
    // A buy that cannot be paid leaves the price at 13; initialising again brings it back to the
    // base.
    EXPECT_EQ(ppm().desperateBuyNeedCash(), 13);
    ppm().initDesperateBuyNeedCash();
    EXPECT_EQ(ppm().desperateBuyNeedCash(), 10);
    // Every press is counted, also the one that fails.
    int views = 0;
    for (const auto& r : StatsManager::queue())
        if (r.statfunction == "count" && r.values[1] == "desperate_buy_view") ++views;
    EXPECT_EQ(views, 4);
}

TEST_F(WalletTest, EnergyForCashAndSlotPrizesStayWithinTheTop) {
    wallet(20, 0);
    struct Case {
        int energyBefore, bought;
        bool ok;
        int energyAfter, cashAfter;
    };
    // The cases share one wallet, so their order matters. 13 + 3 would pass the top of 15 and is
    // refused free of charge; 12 + 3 fits and takes cash from 20 to 17; 15 more costs 15 and
    // leaves 2; the last fits the energy but not the remaining cash.
    const Case cases[] = {{13, 3, false, 13, 20}, {12, 3, true, 15, 17}, {0, 15, true, 15, 2}, {5, 3, false, 5, 2}};
    for (const auto& c : cases) {
        energy().spendEnergy(energy().myEnergy());
        energy().energyPurchased(c.energyBefore);
        EXPECT_EQ(ppm().useCashBuyEnergy(c.bought, c.bought == 15 ? 15 : 3, "ooe_just_enough"), c.ok);
        EXPECT_EQ(info().myEnergy(), c.energyAfter);
        EXPECT_EQ(info().myCash(), c.cashAfter);
    }
    energy().energyPurchased(15);
    energy().spendEnergy(3);
    updates = 0;
    // From 12, a prize of 5 would reach 17, so none of it is credited, yet the update is still
    // sent. The later prize of 3 lands exactly on 15.
    ppm().spinReward(0, 0, 5);
    EXPECT_EQ(info().myEnergy(), 12);
    EXPECT_EQ(updates, 1);
    ppm().spinReward(5, 200, 3);
    EXPECT_EQ(info().myEnergy(), 15);
    EXPECT_EQ(info().myBonusCash(), 5);
    EXPECT_EQ(info().myBonusCoins(), 200);
}

} // namespace
