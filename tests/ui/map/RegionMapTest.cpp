// The region map through the real routers: snapping by the last drag step, taps against drags,
// locked regions, the screens it opens by itself (the promotion at most once per map object,
// and never asked below its level).
#include "manager/MenuSession.h"
#include "ui/map/MapTestSupport.h"

#include "manager/PlayerProManager.h"
#include "manager/PromoManager.h"
#include "objects/PromoObject.h"
#include "objects/RegionObject.h"
#include "ui/PromotionMenu.h"
#include "ui/RegionHolder.h"
#include "ui/RegionHolderGroup.h"
#include "ui/RegionMenu.h"
#include "ui/StateMenu.h"

namespace {

using namespace maptest;
using namespace pondaro;

// The served reply with a promotion record of our own (welcome screen, no pictures, no windows).
nlohmann::json replyWithPromotion(nlohmann::json record, bool preview = false) {
    auto reply = uitest::ScreenHarness::servedReply();
    reply["runtimeData"]["MOBILE_PROMOTION"] = record.dump();
    if (preview) {
        reply["runtimeData"]["MOBILE_PROMOTION_PREVIEW"] = record.dump();
        reply["experiments"].push_back({{"name", "pondaro_mobile_ws_preview"}, {"variant", 1}});
    }
    return reply;
}

// The served reply without its promotion, which would open over the map from level 7 on.
nlohmann::json replyWithoutPromotion() {
    auto reply = uitest::ScreenHarness::servedReply();
    reply["runtimeData"].erase("MOBILE_PROMOTION");
    reply["runtimeData"].erase("MOBILE_PROMOTION_PREVIEW");
    return reply;
}

nlohmann::json welcomeRecord() {
    return {{"promoKey", "NewYearBundle"},
            {"allowFrequencyMinutes", "0"},
            {"showFrequencyMinutes", "0"},
            {"headerText", "Welcome!"},
            {"btnOverText", "Thanks"},
            {"btnUpText", "Thanks"},
            {"imageHigh", ""},
            {"imageLow", ""},
            {"actionButton", "welcome_screen"}};
}

// A player who reached levels 1 to n.
nlohmann::ordered_json playerAt(int levels) {
    auto blob = uitest::ScreenHarness::sampleBlob();
    auto list = nlohmann::ordered_json::array();
    for (int i = 0; i < levels; ++i) list.push_back({{"isLocked", false}, {"highScore", 1000}, {"stars", 1}});
    blob["levelsInfo"] = list;
    return blob;
}

class RegionMapTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        // The sample has a free spin waiting: keep the slot machine from opening by itself.
        RegionMenu::autoOpenSlotMachine = false;
    }
    std::shared_ptr<RegionMenu> openMap() {
        game->open(kMap);
        game->seconds(1);
        return screenAs<RegionMenu>(kMap);
    }
    float stripX(const RegionMenu& map) const { return map.strip()->x(); }
};

TEST_F(RegionMapTest, TheLastDragStepChoosesTheRegionAndATapEndingADragOpensNothing) {
    game->login("1", "100000000000001", playerAt(10), replyWithoutPromotion());
    auto map = openMap();
    ASSERT_TRUE(map);
    const int u = GlobalValue::playerProManager->unlockRegionIndex();
    ASSERT_EQ(u, 2);
    EXPECT_EQ(map->current(), u);
    EXPECT_FLOAT_EQ(stripX(*map), -500);
    ASSERT_GE(map->regionCount(), 4);

    // A flick of 40 px to the left: one region on.
    ASSERT_TRUE(game->press("regionHolder2"));
    game->drag(-80, 0, 2);
    EXPECT_EQ(map->lastStep(), -40);
    game->release();
    game->seconds(1);
    EXPECT_EQ(map->current(), 3);
    EXPECT_FLOAT_EQ(stripX(*map), -1000);
    EXPECT_EQ(opened(kLevels), 0) << "the lifted finger of a drag is no tap";

    // 95 px to the right would be three back: held at region 1.
    ASSERT_TRUE(game->press("regionHolder3"));
    game->drag(190, 0, 2);
    game->release();
    game->seconds(1);
    EXPECT_EQ(map->current(), 1);
    EXPECT_FLOAT_EQ(stripX(*map), 0);

    // A slow drag across a page that comes to rest: back where it was.
    ASSERT_TRUE(game->press("regionHolder1"));
    game->drag(-300, 0, 10);
    game->drag(0, 0, 2);
    game->release();
    game->seconds(1);
    EXPECT_EQ(map->current(), 1);
}

TEST_F(RegionMapTest, ALockedRegionSlidesBackAndAnOpenOneEntersItsLevels) {
    game->login("1", "100000000000001", playerAt(10), replyWithoutPromotion());
    auto map = openMap();
    ASSERT_TRUE(map);
    // Over to region 4, which is locked.
    ASSERT_TRUE(game->press("regionHolder2"));
    game->drag(-130, 0, 2); // last step 65: two regions on
    game->release();
    game->seconds(1);
    ASSERT_EQ(map->current(), 4);
    ASSERT_TRUE(map->holders()[3]->locked());
    EXPECT_EQ(map->holders()[3]->pictureName(), "MapNavigation_level_lock");
    game->sounds().clearPlays();
    ASSERT_TRUE(game->tap("regionHolder4"));
    EXPECT_EQ(game->sounds().count("sfx_buttonPress"), 1);
    game->seconds(1);
    EXPECT_EQ(map->current(), 2);
    EXPECT_EQ(opened(kLevels), 0);

    ASSERT_TRUE(game->tap("regionHolder2"));
    EXPECT_EQ(game->currentMenu(), kLevels);
    ASSERT_TRUE(MenuSession::get().selectRegionObj);
    EXPECT_EQ(MenuSession::get().selectRegionObj->regionIndex, 2);
    game->seconds(1.5);
    // Shown again (the state bar's back), the map opens on the highest unlocked region.
    map->navigateToUnlockedRegion();
    game->open(kMap);
    game->seconds(1);
    EXPECT_EQ(map->current(), 2);
    // Only the unlocked regions have a star counter.
    EXPECT_TRUE(map->starCounter(1));
    EXPECT_TRUE(map->starCounter(2));
    EXPECT_FALSE(map->starCounter(3));
}

TEST_F(RegionMapTest, ThePromotionOpensByItselfOncePerMapEvenWithoutWindows) {
    game->login("1", "100000000000001", playerAt(10), replyWithPromotion(welcomeRecord()));
    game->open(kMap);
    game->seconds(0.4);
    EXPECT_EQ(opened(kPromotion), 0);
    game->seconds(0.3);
    ASSERT_EQ(opened(kPromotion), 1);
    // Without a picture it slides in at once instead of waiting under the mask.
    game->seconds(1.5);
    auto promotion = screenAs<PromotionMenu>(kPromotion);
    ASSERT_TRUE(promotion);
    EXPECT_TRUE(promotion->pictureGivenUp());
    EXPECT_NEAR(promotion->x(), 0, 40);
    ASSERT_TRUE(game->tap("button_close"));
    game->seconds(1.5);
    EXPECT_EQ(game->currentMenu(), kMap);
    // Windows of 0 minutes would let it show at once: the map does not open it again.
    game->seconds(3);
    EXPECT_EQ(opened(kPromotion), 1);
    game->open(kMap);
    game->seconds(2);
    EXPECT_EQ(opened(kPromotion), 1);
}

TEST_F(RegionMapTest, BelowLevel7ThePromotionIsNotAskedSoAPreviewIsNotUsedUp) {
    auto blob = playerAt(5);
    // Seen a minute ago: only the one-time preview lets it show.
    blob["promotionHash"] = {{"NewYearBundle",
                              {{"key", "NewYearBundle"},
                               {"lastSeenTime", std::to_string(int64_t(PromoObject::now()) - 60)},
                               {"lastAcceptedTime", "1"}}}};
    auto record = welcomeRecord();
    record["showFrequencyMinutes"] = "240";
    game->login("1", "100000000000001", blob, replyWithPromotion(record, true));
    ASSERT_LT(GlobalValue::playerProManager->maxUnlockedLevelName(), RegionMenu::PROMOTION_LEVEL);
    game->open(kMap);
    game->seconds(2);
    EXPECT_EQ(opened(kPromotion), 0);
    auto promo = GlobalValue::promoManager->getPromo();
    ASSERT_TRUE(promo);
    EXPECT_TRUE(promo->canShow()) << "the map used up the preview below the promotion's level";
    EXPECT_FALSE(promo->canShow());
}

TEST_F(RegionMapTest, TheStateBarShowsTheWalletAndLeadsBack) {
    game->login("1", "100000000000001", playerAt(10), replyWithoutPromotion());
    openMap();
    auto bar = screenAs<StateMenu>("stateMenu/stateUI");
    ASSERT_TRUE(bar);
    auto& ppm = GlobalValue::playerProManager;
    auto shown = [&](const char* holder) {
        auto part = game->find(std::string(holder) + "/starlevel_txt_top");
        return part ? BaseUI::partText(part.get()) : std::string();
    };
    EXPECT_EQ(shown("addCash_mc"), GlobalValue::transformNumber(ppm->myCash()));
    EXPECT_EQ(shown("addCoin_mc"), "12,500");
    // Level 10 reached and the slot machine offered: the button shakes.
    ASSERT_TRUE(bar->slotButton());
    EXPECT_TRUE(bar->shaking());
    ASSERT_TRUE(game->tap("regionHolder2"));
    game->seconds(1.5);
    ASSERT_EQ(game->currentMenu(), kLevels);
    ASSERT_TRUE(game->tap("button_back", bar.get()));
    EXPECT_EQ(game->currentMenu(), kMap);
    ASSERT_TRUE(game->tap("button_back", bar.get()));
    EXPECT_EQ(game->currentMenu(), kTitle);
    EXPECT_FALSE(bar->shaking()) << "the bar left the stage with the title";
}

} // namespace
