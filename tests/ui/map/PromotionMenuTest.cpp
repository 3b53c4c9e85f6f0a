// The promotion dialog on the real routers, opened by the map for a player at level 10: the served
// promotion with its shipped picture and its bundle bought with one press of its button, every
// other action of the button with what it grants and records, the close button and the back key.
#include "ui/map/MapTestSupport.h"

#include <functional>
#include <optional>
#include <vector>

#include "manager/ArtDialogManager.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "manager/PromoManager.h"
#include "manager/StatsManager.h"
#include "objects/PromoObject.h"
#include "pellix/display/ImageLoader.h"
#include "pellix/display/VffClip.h"
#include "platform/FakeHttpClient.h"
#include "scene/CommonScene.h"
#include "ui/ArtDialog.h"
#include "ui/PromotionMenu.h"
#include "ui/RegionMenu.h"

namespace {

using namespace maptest;
using namespace pondaro;

nlohmann::ordered_json playerAt(int levels) {
    auto blob = uitest::ScreenHarness::sampleBlob();
    auto list = nlohmann::ordered_json::array();
    for (int i = 0; i < levels; ++i) list.push_back({{"isLocked", false}, {"highScore", 1000}, {"stars", 1}});
    blob["levelsInfo"] = list;
    return blob;
}

// The served reply with the promotion record changed by `change` (nothing: as served).
nlohmann::json replyWith(const std::function<void(nlohmann::json&)>& change = nullptr) {
    auto reply = uitest::ScreenHarness::servedReply();
    auto record = nlohmann::json::parse(reply["runtimeData"]["MOBILE_PROMOTION"].get<std::string>());
    if (change) change(record);
    reply["runtimeData"]["MOBILE_PROMOTION"] = record.dump();
    return reply;
}

class PromotionMenuTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        if (IsSkipped()) return;
        RegionMenu::autoOpenSlotMachine = false;
    }
    // A fresh start of the game, for the next case of a table.
    void restart() {
        game.reset();
        game = std::make_unique<uitest::ScreenHarness>();
        pondaro::ServerSelection::Request offline;
        offline.offline = true;
        std::string why;
        ASSERT_TRUE(selection.choose(offline, &why)) << why;
        RegionMenu::autoOpenSlotMachine = false;
    }
    // Logs in, opens the map, and lets the map open the promotion and slide it in.
    std::shared_ptr<PromotionMenu> open(const nlohmann::json& reply) {
        game->login("1", "100000000000001", playerAt(10), reply);
        // The store, as a login through the title screen starts it.
        GlobalValue::initStoreKit("1");
        // What the dialog records stays queued, to be read here.
        StatsManager::disable();
        game->open(kMap);
        game->seconds(2.5);
        auto promotion = screenAs<PromotionMenu>(kPromotion);
        if (promotion) {
            EXPECT_EQ(game->currentMenu(), kPromotion);
        }
        return promotion;
    }
    // The dialog's statistics queued so far: the phyla of its "dialog" counts.
    static std::vector<std::string> recorded() {
        std::vector<std::string> out;
        for (const auto& r : StatsManager::queue())
            if (r.statfunction == "count" && r.values.size() > 2 && r.values[0] == "dialog" &&
                r.values[1] == "newyearbundle_promotion")
                out.push_back(r.values[2].get<std::string>());
        return out;
    }
    static PromoObject& promo() { return *GlobalValue::promoManager->getPromo(); }
};

TEST_F(PromotionMenuTest, TheServedPromotionShowsItsPictureAndOnePressBuysItsBundle) {
    // The risk check allows the purchase; the sandbox store approves it.
    auto http = std::make_shared<platform::FakeHttpClient>();
    http->setResponder([](const platform::HttpRequest& r) -> std::optional<platform::HttpResponse> {
        if (r.url.find("mobile_purchase.json") == std::string::npos) return std::nullopt;
        platform::HttpResponse answer;
        answer.status = 200;
        answer.body = R"({"allow":1})";
        return answer;
    });
    platform::HttpClient::setInstance(http);
    GlobalValue::serverPath = "https://promotion.invalid/";
    auto promotion = open(replyWith());
    ASSERT_TRUE(promotion);
    // The shipped picture ("imageLow": every desktop device counts as weak), centred in its area.
    ASSERT_TRUE(promotion->pictureLoaded());
    const auto& picture = promotion->loader();
    EXPECT_FLOAT_EQ(picture->width(), 510);
    EXPECT_FLOAT_EQ(picture->height(), 360);
    EXPECT_FLOAT_EQ(picture->x(), 62);
    EXPECT_FLOAT_EQ(picture->y(), 252.5f);
    // Drawn over the panel and the picture box, under the two buttons.
    ASSERT_TRUE(picture->parent());
    auto* holder = picture->parent();
    const int at = holder->getChildIndex(picture.get());
    EXPECT_EQ(holder->getChildIndex(promotion->component("button_purchase_ani").get()), at + 1);
    EXPECT_EQ(holder->getChildIndex(promotion->component("button_close").get()), at + 2);
    EXPECT_GT(at, 0) << "above the panel";
    EXPECT_NEAR(promotion->x(), 0, 1);
    EXPECT_EQ(recorded(), std::vector<std::string>{"dialog_show"});

    const double cash = GlobalValue::playerProManager->myCash(), coins = GlobalValue::playerProManager->myCoins();
    ASSERT_TRUE(game->tap("button_purchase_ani"));
    game->seconds(2);
    // 50 cash and 5,000 coins, and the dialog back in place, touchable, over the mask.
    EXPECT_EQ(GlobalValue::playerProManager->myCash(), cash + 50);
    EXPECT_EQ(GlobalValue::playerProManager->myCoins(), coins + 5000);
    auto action = promotion->componentAs<pellix::VffClip>("button_purchase_ani");
    ASSERT_TRUE(action);
    EXPECT_EQ(action->currentFrame(), 1) << "the button is up again";
    EXPECT_EQ(game->currentMenu(), kPromotion);
    EXPECT_FLOAT_EQ(promotion->x(), 0);
    EXPECT_TRUE(promotion->touchable());
    ASSERT_TRUE(promotion->parent());
    EXPECT_EQ(promotion->parent()->getChildIndex(promotion.get()), int(promotion->parent()->numChildren()) - 1);
    EXPECT_EQ(promo().lastAcceptedTime(), 1) << "the dialog records no acceptance of a bundle";
    EXPECT_EQ(recorded(), std::vector<std::string>{"dialog_show"});
    // It closes as usual.
    ASSERT_TRUE(game->tap("button_close"));
    game->seconds(1.5);
    EXPECT_EQ(game->currentMenu(), kMap);
}

// Without a server to ask whether the purchase may go ahead (played offline, nothing listens; or
// an address the game sends no session to: plain http off the machine) the retry offer shows,
// and when it is cancelled the dialog comes back in place instead of staying under the mask.
TEST_F(PromotionMenuTest, WithoutAServerToCheckThePurchaseTheDialogComesBack) {
    for (const char* server : {"", "http://example.com/"}) {
        SCOPED_TRACE(server);
        ASSERT_NO_FATAL_FAILURE(restart());
        auto promotion = open(replyWith());
        ASSERT_TRUE(promotion);
        if (*server) GlobalValue::serverPath = server;
        const double cash = GlobalValue::playerProManager->myCash();
        ASSERT_TRUE(game->tap("button_purchase_ani"));
        game->seconds(2);
        ASSERT_TRUE(ArtDialogManager::isShowing());
        EXPECT_EQ(ArtDialog::getInstance()->text(), GlobalValue::locString("$RetryInternet"));
        ArtDialog::getInstance()->press(1);
        game->seconds(1);
        EXPECT_EQ(GlobalValue::playerProManager->myCash(), cash);
        ASSERT_TRUE(promotion->parent());
        EXPECT_EQ(promotion->parent()->getChildIndex(promotion.get()), int(promotion->parent()->numChildren()) - 1)
            << "the dialog is over the mask again";
        ASSERT_TRUE(game->tap("button_close"));
        game->seconds(1.5);
        EXPECT_EQ(game->currentMenu(), kMap);
    }
}

TEST_F(PromotionMenuTest, EachActionGrantsItsPowerUpsRecordsAndLeadsBackToTheMap) {
    struct Case {
        const char* action;
        int addFriends, extendedGuide, extraBubbles;
        const char* stat; // nullptr: no action, the dialog stays
    };
    const Case cases[] = {
        {"progressive_bff_powerup", 2, 0, 0, "dialog_accepted"},
        {"welcome_screen", 0, 0, 0, "dialog_ws_accepted"},
        {"welcome_screen_ea", 0, 3, 0, "dialog_ws_accepted"},
        {"welcome_screen_eb", 0, 0, 3, "dialog_ws_accepted"},
        {"somethingElse", 0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        ASSERT_NO_FATAL_FAILURE(restart());
        auto promotion = open(replyWith([&](nlohmann::json& r) { r["actionButton"] = c.action; }));
        ASSERT_TRUE(promotion);
        auto& ppm = *GlobalValue::playerProManager;
        const int friends = ppm.myPowerupAddFriends(), guide = ppm.myPowerupExtendedGuide(),
                  bubbles = ppm.myPowerupExtraBubbles();
        const double seen = promo().lastSeenTime();
        ASSERT_TRUE(game->tap("button_purchase_ani"));
        game->seconds(1.5);
        EXPECT_EQ(ppm.myPowerupAddFriends(), friends + c.addFriends);
        EXPECT_EQ(ppm.myPowerupExtendedGuide(), guide + c.extendedGuide);
        EXPECT_EQ(ppm.myPowerupExtraBubbles(), bubbles + c.extraBubbles);
        if (c.stat) {
            EXPECT_EQ(game->currentMenu(), kMap);
            EXPECT_EQ(recorded(), (std::vector<std::string>{"dialog_show", c.stat}));
            EXPECT_GT(promo().lastAcceptedTime(), 1);
        } else {
            EXPECT_EQ(game->currentMenu(), kPromotion);
            EXPECT_EQ(recorded(), std::vector<std::string>{"dialog_show"});
            EXPECT_EQ(promo().lastAcceptedTime(), 1);
        }
        EXPECT_EQ(promo().lastSeenTime(), seen);
    }
}

TEST_F(PromotionMenuTest, TheCloseButtonRecordsTheDialogIgnoredAndTheBackKeyNothing) {
    for (bool back : {false, true}) {
        SCOPED_TRACE(back ? "back key" : "close button");
        ASSERT_NO_FATAL_FAILURE(restart());
        auto promotion = open(replyWith());
        ASSERT_TRUE(promotion);
        const double seen = promo().lastSeenTime();
        game->seconds(2); // the clock moves on: a new "seen" is a later time
        if (back)
            game->backKey();
        else
            ASSERT_TRUE(game->tap("button_close"));
        game->seconds(1.5);
        EXPECT_EQ(game->currentMenu(), kMap);
        if (back) {
            EXPECT_EQ(recorded(), std::vector<std::string>{"dialog_show"});
            EXPECT_EQ(promo().lastSeenTime(), seen);
        } else {
            EXPECT_EQ(recorded(), (std::vector<std::string>{"dialog_show", "dialog_ignored"}));
            EXPECT_GT(promo().lastSeenTime(), seen);
        }
        EXPECT_EQ(promo().lastAcceptedTime(), 1);
    }
}

} // namespace
