// The login's account merges on the player services' own fixture.
#include <gtest/gtest.h>

#include "../player/PlayerTestSupport.h"
#include "manager/SNManager.h"
#include "manager/login/LoginBaseState.h"
#include "manager/login/LoginContext.h"
#include "manager/login/LoginStateManager.h"

using namespace pondaro;
using playertest::blobWith;

namespace {

class MergeStateTest : public playertest::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        start();
    }
    void merge(LoginContext& context) {
        context.snid = SNManager::MODE_SN;
        GlobalValue::snManager->loginStateManager().state("mergeAccount").activate(context);
    }
};

TEST_F(MergeStateTest, TheShallowMergeNeverLowersTheAccountsPaidCurrency) {
    struct Case {
        int anonymousCash, anonymousCoins, accountCash, accountCoins;
        int cash, coins;
    };
    const Case cases[] = {
        {20, 30, 100, 200, 120, 230}, // replacing would destroy paid currency
        {150, 0, 100, 200, 250, 200},
        {0, 0, 100, 200, 100, 200},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        login("1", std::to_string(100 + ++n), blobWith({{"cash", c.accountCash}, {"coins", c.accountCoins}, {"hasLoggedSN", true}}));
        config->setInt("registerInfo", "anonymousCash", c.anonymousCash);
        config->setInt("registerInfo", "anonymousCoins", c.anonymousCoins);
        LoginContext context;
        merge(context);
        EXPECT_EQ(info().myCash(), c.cash);
        EXPECT_EQ(info().myCoins(), c.coins);
        EXPECT_EQ(config->getInt("registerInfo", "anonymousCash", -1), 0);
        EXPECT_EQ(blob()->cash(), c.cash) << "copied into the blob";
    }
}

TEST_F(MergeStateTest, TheFullMergeAddsTheKeptPlayersPaidCurrencyOnce) {
    login("24", "200", blobWith({{"cash", 30}, {"coins", 40}}));
    LoginContext context;
    GlobalValue::snManager->loginStateManager().state("saveTempBlob").activate(context);
    ASSERT_TRUE(context.savedInfo);
    auto anonymousBlob = context.savedBlob;
    ASSERT_TRUE(anonymousBlob);
    login("1", "300", blobWith({{"cash", 100}, {"coins", 100}, {"hasLoggedSN", true}}));
    merge(context);
    EXPECT_EQ(info().myCash(), 130);
    EXPECT_EQ(info().myCoins(), 140);
    // The anonymous account gave its currency away: its own blob says so.
    EXPECT_EQ(anonymousBlob->cash(), 0);
    EXPECT_EQ(anonymousBlob->coins(), 0);
}

} // namespace
