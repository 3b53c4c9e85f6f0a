/*
 * Checks when a promotion may be shown and what is stored and logged about it. The promotion
 * record arrives as text in the login's runtime data, the experiments in the same reply gate it,
 * and the player's blob supplies the times it was last seen and accepted. play() sets all three up
 * and returns the object that getPromo() yields, whose canShow() weighs them. That check can
 * itself change the object, so the number and order of canShow() calls matter in these tests.
 */
#include "manager/outreach/OutreachTestSupport.h"

#include "engine/models/Promotion.h"
#include "manager/PromoManager.h"
#include "objects/PromoObject.h"

using namespace pondaro;
using outreachtest::Json;

namespace {

class PromotionsTest : public outreachtest::OutreachTest {
protected:
    // Logged in with that promotion record and these experiments; the promotion object of the run.
    std::shared_ptr<PromoObject>
    play(const Json& promo,
         Json experiments = Json::array({Json{{"name", "pondaro_mobile_promotion_bundle"}, {"variant", 1}}}),
         Json blobChanges = Json::object()) {
        startOn();
        // The promotion is dumped to a string first: the runtime data holds JSON text inside JSON,
        // not a nested record.
        nlohmann::json reply{{"experiments", experiments}, {"runtimeData", {{"MOBILE_PROMOTION", promo.dump()}}}};
        login("1", "100", playertest::blobWith(std::move(blobChanges)), reply);
        settle();
        return GlobalValue::promoManager->getPromo();
    }
    double now() const { return PromoObject::now(); }
    // Times are seconds, stored as strings under the promotion's key. "Bundle" has to match the
    // promoKey of the record under test, or the times would not belong to it. Passing 1 puts a
    // time just after the epoch, so long ago that it holds nothing back.
    static Json stored(double seen, double accepted) {
        return Json{{"promotionHash",
                     {{"Bundle",
                       {{"key", "Bundle"},
                        {"lastSeenTime", platform::script::numberToString(seen)},
                        {"lastAcceptedTime", platform::script::numberToString(accepted)}}}}}};
    }
};

TEST_F(PromotionsTest, TheWindowsTheGateAndTheStoredTimes) {
    // Taken once, before the cases rebuild the fixture. The cases with a waiting time stay at
    // least a minute from the edge: 3660 s is 61 minutes against 60 and shows, 3540 s is 59
    // minutes and does not.
    const double t = PromoObject::now();
    const Json gateOn = Json::array({Json{{"name", "pondaro_mobile_promotion_bundle"}, {"variant", 2}}});
    struct Case {
        std::string name;
        Json promo;
        Json experiments;
        Json blob;
        bool show;
    };
    // Frequencies are given both as numbers and as numeric strings, and both forms must count. The
    // two cases without a usable experiment set no times, so the gate alone explains their false.
    // A seen time in the future holds the promotion back even without a show frequency, yet the
    // same future time does not when the frequency is not a number.
    const Case cases[] = {
        {"a new player",
         {{"promoKey", "Bundle"}, {"allowFrequencyMinutes", 60}, {"showFrequencyMinutes", "60"}},
         gateOn,
         Json::object(),
         true},
        {"seen 30 minutes ago, 60 to wait",
         {{"promoKey", "Bundle"}, {"showFrequencyMinutes", "60"}},
         gateOn,
         stored(t - 1800, 1),
         false},
        {"seen 61 minutes ago",
         {{"promoKey", "Bundle"}, {"allowFrequencyMinutes", 60}, {"showFrequencyMinutes", 60}},
         gateOn,
         stored(t - 3660, 1),
         true},
        {"accepted 59 minutes ago",
         {{"promoKey", "Bundle"}, {"allowFrequencyMinutes", "60"}},
         gateOn,
         stored(1, t - 3540),
         false},
        {"not in the experiment", {{"promoKey", "Bundle"}}, Json::array(), Json::object(), false},
        {"variant 0",
         {{"promoKey", "Bundle"}},
         Json::array({Json{{"name", "pondaro_mobile_promotion_bundle"}, {"variant", 0}}}),
         Json::object(),
         false},
        {"no show frequency, seen just now", {{"promoKey", "Bundle"}}, gateOn, stored(t, 1), true},
        {"seen time in the future, no show frequency", {{"promoKey", "Bundle"}}, gateOn, stored(t + 600, 1), false},
        {"a frequency that is not a number",
         {{"promoKey", "Bundle"}, {"showFrequencyMinutes", "soon"}},
         gateOn,
         stored(t + 600, 1),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto promo = play(c.promo, c.experiments, c.blob);
        ASSERT_TRUE(promo);
        // canShow() is asked once per freshly built object, because a check may move a future seen
        // time and so alter the next answer.
        EXPECT_EQ(promo->canShow(), c.show);
    }
}

TEST_F(PromotionsTest, AFutureSeenTimeHoldsForOneWindowCountedFromTheCheck) {
    const double t = PromoObject::now();
    auto promo =
        play({{"promoKey", "Bundle"}, {"showFrequencyMinutes", 10}},
             Json::array({Json{{"name", "pondaro_mobile_promotion_bundle"}, {"variant", 1}}}), stored(t + 86400, 1));
    EXPECT_FALSE(promo->canShow());
    EXPECT_TRUE(capture->has("Promo object Bundle last seen time is in the future!"));
    // The check replaced the future time with the moment of the check, t, but in the object alone.
    // Exact equality needs the test clock to stand still between reading t and the check.
    EXPECT_DOUBLE_EQ(promo->lastSeenTime(), t);
    EXPECT_EQ(GlobalValue::playerProManager->getPromotion("Bundle")->lastSeenTime(),
              platform::script::numberToString(t + 86400))
        << "the blob keeps what it had";
    // The window is 10 minutes from t: after 540 s it still holds, and another 61 s make 601 s,
    // just past 600. Counted from the stored time, the wait would have lasted more than a day.
    loop().advance(9 * 60 * 1000);
    EXPECT_FALSE(promo->canShow());
    loop().advance(61 * 1000);
    EXPECT_TRUE(promo->canShow());
}

TEST_F(PromotionsTest, ThePreviewShowsOncePerRunWhateverItsWindows) {
    const double t = PromoObject::now();
    startOn();
    // Both records are present, and the preview experiment makes the preview one win. The reply
    // has no bundle experiment and the blob says the promotion was seen at t with 60 minutes to
    // wait, so the ordinary rules could not give the first true.
    nlohmann::json reply{{"experiments", Json::array({Json{{"name", "pondaro_mobile_ws_preview"}, {"variant", 1}}})},
                         {"runtimeData",
                          {{"MOBILE_PROMOTION", R"({"promoKey":"Regular"})"},
                           {"MOBILE_PROMOTION_PREVIEW", R"({"promoKey":"Bundle","showFrequencyMinutes":60})"}}}};
    login("1", "100", playertest::blobWith(stored(t, 1)), reply);
    auto promo = GlobalValue::promoManager->getPromo();
    ASSERT_TRUE(promo);
    EXPECT_EQ(promo->promoKey(), "Bundle");
    EXPECT_EQ(GlobalValue::promoManager->getPromotionRuntimeData()["promoKey"], "Bundle");
    EXPECT_TRUE(promo->canShow()) << "the first check of the run";
    EXPECT_FALSE(promo->canShow()) << "then the seen window holds it";
}

TEST_F(PromotionsTest, SeenAndAcceptedAreWrittenToTheBlobAndTheStatisticsUseTheLowerCaseKey) {
    auto promo = play({{"promoKey", "Bundle"}, {"allowFrequencyMinutes", 30}});
    EXPECT_EQ(promo->experimentName(), "pondaro_mobile_promotion_bundle");
    promo->setLastSeenAsNow();
    promo->setLastAcceptedAsNow();
    auto record = GlobalValue::playerProManager->getPromotion("Bundle");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->lastSeenTime(), platform::script::numberToString(now()));
    EXPECT_EQ(record->lastAcceptedTime(), platform::script::numberToString(now()));
    // The accepted time is what holds here: the record has an allow frequency of 30 minutes but no
    // show frequency, and without that a promotion seen just now may show again.
    EXPECT_FALSE(promo->canShow());
    StatsManager::resetForTests();
    struct Case {
        std::string action, phylum;
    };
    const Case cases[] = {{PromoObject::STAT_PROMO_SHOW, "dialog_show"},
                          {PromoObject::STAT_PROMO_ACCEPTED, "dialog_accepted"},
                          {PromoObject::STAT_PROMO_IGNORED, "dialog_ignored"},
                          {PromoObject::STAT_WS_ACCEPTED, "dialog_ws_accepted"}};
    for (const auto& c : cases) promo->sendStat(c.action);
    // An unknown action logs nothing, so five calls leave four records.
    promo->sendStat("SOMETHING_ELSE");
    const auto& q = StatsManager::queue();
    ASSERT_EQ(q.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const std::string v = q[i].values.dump();
        EXPECT_NE(v.find("\"dialog\""), std::string::npos) << v;
        // The statistics name is the key in lower case with a suffix, "Bundle" becoming
        // "bundle_promotion", while the blob keeps the key as written.
        EXPECT_NE(v.find("\"bundle_promotion\""), std::string::npos) << v;
        EXPECT_NE(v.find("\"" + cases[i].phylum + "\""), std::string::npos) << v;
    }
}

TEST_F(PromotionsTest, AMissingOrDamagedRecordMakesNoPromotion) {
    startOn();
    // Asked before any getPromo() call, the runtime data is null and the early use is logged.
    EXPECT_TRUE(GlobalValue::promoManager->getPromotionRuntimeData().is_null());
    EXPECT_TRUE(capture->has("attempt to get promotion runtime data before using getPromo() function"));
    // Covers an absent record (the key is left out below), text that does not parse, and valid
    // JSON that is not a record.
    for (const std::string& value : {std::string(), std::string("{not json"), std::string("42")}) {
        SCOPED_TRACE(value);
        nlohmann::json runtime = nlohmann::json::object();
        if (!value.empty()) runtime["MOBILE_PROMOTION"] = value;
        ASSERT_EQ(OfflineLogin::applyReply({{"runtimeData", runtime}}), "");
        EXPECT_EQ(GlobalValue::promoManager->getPromo(), nullptr);
        EXPECT_TRUE(GlobalValue::promoManager->getPromotionRuntimeData().is_null());
    }
}

} // namespace
