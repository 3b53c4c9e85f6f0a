// The login's account merges on the player services' own fixture, the guest's copy in the
// in-memory store: what moves comes from that copy, once.
#include <gtest/gtest.h>

#include "../player/PlayerTestSupport.h"
#include "manager/SNManager.h"
#include "manager/login/LoginBaseState.h"
#include "manager/login/LoginContext.h"
#include "manager/login/LoginStateManager.h"

using namespace pondaro;
using playertest::blobWith;

namespace {

const char* const GUEST = "900";

class MergeStateTest : public playertest::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        start();
    }
    void merge(LoginContext& context) {
        context.snid = SNManager::MODE_SN;
        native->calls.clear();
        GlobalValue::snManager->loginStateManager().state("mergeAccount").activate(context);
        settle();
    }
    // The device's guest account answers the merge's connect.
    void guestAnswers(const std::string& qid = GUEST) {
        for (const auto& c : native->calls)
            if (c.name == "kinloop_connectToSN" && c.args.size() > 1 && c.args[1] == SNManager::MODE_ANONYMOUS)
                native->deliver(c.args[0].get<std::string>(),
                                nlohmann::json({{"errorCode", 0}, {"data", {{"qid", qid}}}}).dump());
        settle();
    }
    void hint(int cash, int coins, int region = 0, int level = 0) {
        config->setInt("registerInfo", "anonymousCash", cash);
        config->setInt("registerInfo", "anonymousCoins", coins);
        config->setInt("registerInfo", "anonymousMaxRegionUnlocked", region);
        config->setInt("registerInfo", "anonymousMaxLevelInRegionUnlocked", level);
    }
    // A social login from a fresh start: its merge reads the guest's copy.
    void socialLoginWithMerge(const std::string& qid, const nlohmann::ordered_json& blob = nullptr) {
        login("1", qid, blob);
        LoginContext context;
        merge(context);
        guestAnswers();
    }
    nlohmann::ordered_json guestCopy() { return store->stored(GUEST, "mobileuser"); }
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
        store->storeCopy(GUEST, "mobileuser", blobWith({{"cash", c.anonymousCash}, {"coins", c.anonymousCoins}}));
        hint(c.anonymousCash, c.anonymousCoins);
        socialLoginWithMerge(std::to_string(100 + ++n),
                             blobWith({{"cash", c.accountCash}, {"coins", c.accountCoins}, {"hasLoggedSN", true}}));
        EXPECT_EQ(info().myCash(), c.cash);
        EXPECT_EQ(info().myCoins(), c.coins);
        EXPECT_EQ(config->getInt("registerInfo", "anonymousCash", -1), 0);
        EXPECT_EQ(blob()->cash(), c.cash) << "copied into the blob";
        EXPECT_EQ(stored()["cash"], c.cash) << "and saved";
    }
}

TEST_F(MergeStateTest, TheFullMergeAddsTheKeptPlayersPaidCurrencyOnce) {
    login("24", "200", blobWith({{"cash", 30}, {"coins", 40}}));
    LoginContext context;
    GlobalValue::snManager->loginStateManager().state("saveTempBlob").activate(context);
    ASSERT_TRUE(context.savedInfo);
    login("1", "300", blobWith({{"cash", 100}, {"coins", 100}, {"hasLoggedSN", true}}));
    merge(context);
    EXPECT_EQ(info().myCash(), 130);
    EXPECT_EQ(info().myCoins(), 140);
    // The anonymous account gave its currency away: its own blob says so.
    auto guest = store->stored("200", "mobileuser");
    EXPECT_EQ(guest["cash"], 0);
    EXPECT_EQ(guest["coins"], 0);
    EXPECT_EQ(guest["mergeOut"]["to"], "300");
    EXPECT_EQ(stored()["mergesIn"]["200"], 1);
    // The guest comes back and goes social again: nothing more.
    LoginContext again;
    login("24", "200");
    GlobalValue::snManager->loginStateManager().state("saveTempBlob").activate(again);
    login("1", "300");
    merge(again);
    EXPECT_EQ(info().myCash(), 130);
}

// A kill may come between any two writes of a merge; each replay pays what is due, never more.
TEST_F(MergeStateTest, AReplayedMergePaysOnce) {
    store->storeCopy(GUEST, "mobileuser", blobWith({{"cash", 10}}));
    hint(10, 0);
    // The account's save does not land (the game is killed): the guest's copy gave the cash up.
    login("1", "400", blobWith({{"hasLoggedSN", true}}));
    store->answerNextSaveWithCode1();
    LoginContext context;
    merge(context);
    guestAnswers();
    EXPECT_EQ(guestCopy()["cash"], 0);
    EXPECT_EQ(stored()["cash"], 0) << "the account's copy did not get it yet";
    EXPECT_EQ(config->getInt("registerInfo", "anonymousCash", -1), 10) << "the summary still points to the guest";
    // The next start: the move recorded on the guest's copy is applied now.
    socialLoginWithMerge("400");
    EXPECT_EQ(info().myCash(), 10);
    EXPECT_EQ(stored()["cash"], 10);
    // And once more, the summary back as a kill before the settings file was written leaves it.
    hint(10, 0);
    socialLoginWithMerge("400");
    EXPECT_EQ(info().myCash(), 10);
    EXPECT_EQ(stored()["cash"], 10);
    EXPECT_EQ(guestCopy()["mergeOut"]["done"], true);
}

TEST_F(MergeStateTest, AnEditedGuestSummaryPaysNothing) {
    store->storeCopy(GUEST, "mobileuser", blobWith({{"levelsInfo", playertest::levels({3, 0})}}));
    hint(999999, 999999, 8, 14);
    socialLoginWithMerge("500", blobWith({{"hasLoggedSN", true}}));
    EXPECT_EQ(info().myCash(), 0);
    EXPECT_EQ(info().myCoins(), 0);
    EXPECT_EQ(ppm().maxUnlockedLevelName(), 2) << "the guest's own reach, level 2";
    EXPECT_TRUE(capture->has("is not backed by the guest's saved copy"));
    EXPECT_EQ(config->getInt("registerInfo", "anonymousMaxRegionUnlocked", -1), 0);
}

} // namespace
