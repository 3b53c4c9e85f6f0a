/*
 * Checks when the ad manager starts the native ad system and when it shows or hides the banner, by
 * reading the calls a recording extension receives. The ad ids and the switch arrive in a login
 * reply, begin() starts a retry that waits for them, and time moves only in virtual frames.
 * Spending, play state and network changes are then fed in through the shared game state, which
 * each test starts afresh.
 */
#include "manager/outreach/OutreachTestSupport.h"

#include "app/GameTestSupport.h"
#include "manager/AdManager.h"
#include "qdk/managers/NetworkManager.h"

using namespace pondaro;
using outreachtest::Json;

namespace {

class AdsTest : public outreachtest::OutreachTest {
protected:
    // The threshold of 2 is what the spending rows are measured against. Calls made during
    // start-up are dropped so that the counts begin at zero.
    void SetUp() override {
        OutreachTest::SetUp();
        startOn();
        GlobalValue::thresholdForHidingAd = 2;
        native->calls.clear();
    }
    AdManager& ads() { return *GlobalValue::adManager; }
    // An empty toggle leaves the switch out of the reply, which is not the same as sending
    // "false". Without the publisher id the Amazon one is still present.
    static nlohmann::json reply(const std::string& toggle, bool withPubId = true) {
        nlohmann::json rt{{"MOBILE_ADNET_ANDROID_BANNER_ID", "banner"},
                          {"MOBILE_ADNET_ANDROID_INTERSTITIAL_ID", "full"},
                          {"MOBILE_ADNET_AMAZON_PUB_ID", "amazon"}};
        if (!toggle.empty()) rt["MOBILE_ADNET_ENABLE_ANDROID"] = toggle;
        if (withPubId) rt["MOBILE_ADNET_ANDROID_PUB_ID"] = "pub";
        return {{"runtimeData", rt}};
    }
    void arrive(const nlohmann::json& r) {
        ASSERT_EQ(OfflineLogin::applyReply(r), "");
        settle();
    }
    // Frames across ms of time on the virtual clock.
    void pass(int64_t ms) {
        // Time is rounded up to whole frames: 9050 ms runs 91 of them, 9100 ms in all, just past
        // the third run of a three-second retry.
        for (int64_t t = 0; t < ms; t += 100) gametest::frameAfter(100);
    }
    size_t count(const std::string& call) const { return calls(call).size(); }
};

TEST_F(AdsTest, TheRetryRunsEveryThreeSecondsUntilTheValuesArriveAndStartsTheAdsOnce) {
    ads().begin();
    // The second begin() must add neither another retry nor another set of listeners; the single
    // start call checked below depends on it.
    ads().begin();
    EXPECT_TRUE(ads().retrying());
    pass(9050);              // three runs of the retry, each before the values exist
    setWallBy(-3600 * 1000); // the wall clock set back does not touch the retry
    pass(3000);
    EXPECT_FALSE(AdManager::isInit);
    // No further pass() follows: the reply and its settling are enough to start the ads and end
    // the retry.
    arrive(reply(""));
    EXPECT_TRUE(AdManager::isInit);
    EXPECT_FALSE(ads().retrying());
    const auto start = calls("adnet_startWithApplicationIds");
    ASSERT_EQ(start.size(), 1u) << "the listeners went on once, however often the retry ran";
    EXPECT_EQ(start[0].args, (std::vector<platform::NativeValue>{"pub", "banner", "full"}));
    EXPECT_EQ(count("adnet_showAdView"), 1u);
    // A renewal of the values starts the ad system again with the current ids.
    arrive(reply("yes"));
    // The calls were not cleared in between, so 2 is the first start plus one for the renewal.
    EXPECT_EQ(count("adnet_startWithApplicationIds"), 2u);
}

TEST_F(AdsTest, TheSwitchTheIdsAndTheSpending) {
    struct Case {
        std::string name;
        std::string toggle;
        bool pubId;
        double spent;
        bool kindle;
        size_t starts;
        std::string startedWith;
    };
    // The switch is read without regard to case, and a missing one counts as on. Spending must
    // stay below the threshold: 1.98 < 2 starts the ads, exactly 2 does not.
    const Case cases[] = {
        {"switch FALSE", "FALSE", true, 0, false, 0, ""}, {"switch no", "No", true, 0, false, 0, ""},
        {"switch on", "true", true, 0, false, 1, "pub"},  {"no switch", "", true, 0, false, 1, "pub"},
        {"no publisher id", "", false, 0, false, 0, ""},  {"Kindle ids", "", true, 0, true, 1, "amazon"},
        {"spent 1.98", "", true, 1.98, false, 1, "pub"},  {"spent exactly 2", "", true, 2, false, 0, ""},
        {"spent 4.99", "", true, 4.99, false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        GlobalValue::consumingMoney = c.spent;
        GlobalValue::isKindle = c.kindle;
        // Here the values arrive before begin(), the reverse of the test above, so one retry run
        // within 3100 ms settles the outcome.
        arrive(reply(c.toggle, c.pubId));
        ads().begin();
        pass(3100);
        const auto start = calls("adnet_startWithApplicationIds");
        ASSERT_EQ(start.size(), c.starts);
        if (c.starts) {
            EXPECT_EQ(start[0].args.at(0), c.startedWith);
        }
        EXPECT_FALSE(ads().retrying()) << "the retry stops at its first run once the values exist";
        EXPECT_EQ(capture->has("No pubId"), !c.pubId);
    }
}

TEST_F(AdsTest, TheBannerFollowsPlayTheNetworkAndSpending) {
    arrive(reply("true"));
    ads().begin();
    pass(3100);
    ASSERT_TRUE(AdManager::isInit);
    native->calls.clear();
    // Opening the level intro and entering the level hide it; leaving the level shows it again.
    ads().pause();
    // The banner is already hidden by pause(), yet entering the level sends a second hide:
    // repeated hides are passed on to the extension.
    GlobalValue::playerProManager->setInGamePlay(true);
    GlobalValue::playerProManager->setInGamePlay(false);
    EXPECT_EQ(callNames("adnet_"),
              (std::vector<std::string>{"adnet_hideAdView", "adnet_hideAdView", "adnet_showAdView"}));
    // The network switch turning on resumes the banner.
    native->calls.clear();
    qdk::NetworkManager::setNetworkEnabled(false);
    qdk::NetworkManager::setNetworkEnabled(true);
    EXPECT_EQ(count("adnet_showAdView"), 1u);
    // A purchase of 4.99 hides it, and no later resume shows it.
    native->calls.clear();
    // The sum is 6.97, above the threshold of 2, so neither the resume nor leaving the level may
    // show the banner.
    GlobalValue::consumingMoney = 0.99 + 0.99 + 4.99;
    ads().hideAd();
    ads().resume();
    GlobalValue::playerProManager->setInGamePlay(true);
    GlobalValue::playerProManager->setInGamePlay(false);
    EXPECT_EQ(count("adnet_showAdView"), 0u);
    // A renewal that switches ads off hides the banner and keeps them off.
    GlobalValue::consumingMoney = 0;
    // With spending back at 0 this resume brings the banner back, so the renewal has something to
    // hide.
    ads().resume();
    native->calls.clear();
    arrive(reply("false"));
    EXPECT_EQ(callNames("adnet_"), (std::vector<std::string>{"adnet_hideAdView"}));
    EXPECT_FALSE(ads().enabled());
    ads().resume();
    EXPECT_EQ(count("adnet_showAdView"), 0u);
}

TEST_F(AdsTest, FullScreenAdsNeedAStartedAdSystem) {
    ads().showInterstitialAd();
    EXPECT_EQ(count("adnet_showFullScreenAdView"), 0u);
    arrive(reply(""));
    ads().begin();
    pass(3100);
    // A count of 1 rather than 2 shows that the request made before the start was dropped, not
    // kept for later.
    ads().showInterstitialAd();
    EXPECT_EQ(count("adnet_showFullScreenAdView"), 1u);
}

} // namespace
