// The level's intro: its slots priced from the runtime values as served (and locked where the
// table is missing or damaged), buying, Play; and its friends' strip: order, fillers, names cut
// by characters, the fallback portrait address, drift and drag, answers after disposal.
#include "manager/MenuSession.h"
#include "ui/intro/IntroFixture.h"

#include "engine/GlobalEngine.h"
#include "manager/EnergyManager.h"
#include "objects/PlayerInfo.h"
#include "pellix/Pellix.h"
#include "pellix/display/ImageLoader.h"
#include "pellix/display/text/TextField.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/Stage.h"
#include "ui/CashCoinMenu.h"
#include "ui/components/IntroItem.h"
#include "ui/components/LeaderBoardInfoGroup.h"
#include "ui/components/LeaderBoardInfoItem.h"
#include <cmath>

namespace introtest {
namespace {

// Menus made by build() belong to no scene, so the class keeps them in built_ and disposes them
// itself.
class IntroTest : public IntroFixture {
protected:
    // A fresh intro on the shared pack, outside any scene (prices are read when it is built).
    std::shared_ptr<IntroMenu> build() {
        // Call installPrices before build(): a table replaced later would not reach the slots of
        // an intro that already stands.
        auto pack = GlobalValue::resManager->getReferenceAs<pellix::VffResource>("sharedMenus_vff");
        auto intro = BaseUI::create<IntroMenu>(pack, "introMenu/Intro");
        built_.push_back(intro);
        return intro;
    }
    // The intros go before the base tears down the game, while the managers they were built on
    // still stand. A test that disposes its intro itself clears built_, so that it isn't disposed
    // again here.
    void TearDown() override {
        for (auto& i : built_) i->dispose();
        built_.clear();
        IntroFixture::TearDown();
    }
    // A tap on the middle of a part, where the stage shows it.
    void tapOn(const std::shared_ptr<platform::DisplayObject>& part) {
        // A part off the stage has no place to tap. The assertion leaves this helper alone and the
        // calling test runs on, so its next check fails as well.
        ASSERT_TRUE(part && part->stage());
        // Bounds are taken in stage coordinates, the ones tap() works in: a part at x 100 with
        // width 40 is tapped at x 120.
        auto r = part->getBounds(part->stage());
        tap(r.x + r.width / 2, r.y + r.height / 2);
    }
    std::vector<std::shared_ptr<IntroMenu>> built_;
};

TEST_F(IntroTest, TheIntroStandsBeforePlayWithItsSlotsAndPlayStartsTheLevel) {
    // A null pointer keeps the served price table, while a pointer to a JSON null removes it.
    installPrices(nullptr);
    auto intro = openIntro(1);
    ASSERT_TRUE(intro);
    EXPECT_EQ(BaseUI::partText(intro->component("introTitle_txt").get()),
              GlobalValue::locString("$intro_outro_title") + " 1");
    EXPECT_EQ(BaseUI::partText(intro->component("highScore_txt").get()), "0");
    EXPECT_EQ(MenuSession::get().introMenuScore, 0);
    for (int s = 1; s <= 3; ++s) EXPECT_EQ(frameOf(intro->clip(), "star_big" + std::to_string(s) + "/star"), 2);
    // A guest: the call-out in place of the strip, the ask button reads as connect.
    EXPECT_TRUE(intro->component("txt_SN_callout")->visible());
    EXPECT_FALSE(intro->component("leaderBoard")->visible());
    EXPECT_EQ(frameOf(intro->component("button_bff_ani02"), "button_bff"), 1);
    // Priced as served, all locked below the unlock level.
    struct Want {
        const char* currency;
        int price;
    };
    // The rows follow the slot numbers, with slot k at index k - 1, so slot 3 costs 5 cash.
    const Want want[] = {{"coins", 1500}, {"coins", 1000}, {"cash", 5}, {"coins", 500}};
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        auto* slot = intro->item(k);
        ASSERT_TRUE(slot);
        // Having a price and being open are separate: at level 1 the slot knows its price, yet
        // takes no tap and shows the lock frame.
        EXPECT_TRUE(slot->hasPrice());
        EXPECT_EQ(slot->currency(), want[k - 1].currency);
        EXPECT_EQ(slot->price(), want[k - 1].price);
        EXPECT_FALSE(slot->tapEnabled());
        EXPECT_EQ(frameOf(slot->component("button_buy"), "cash_coin"), IntroItem::LOCK_ITEM_FRAME);
    }
    shot("intro_guest");
    auto& energy = *GlobalValue::energyManager;
    // Read before play(), since starting the level takes energyRefillAmount() from it.
    const int before = energy.myEnergy();
    play();
    EXPECT_EQ(energy.myEnergy(), before - energy.energyRefillAmount());
    EXPECT_EQ(GameGlobal::world->levelName(), "1");
    EXPECT_FALSE(IntroMenu::isPopup);
}

// Play sends "-3" up from the price button; its dark glow keeps it readable over the yellow.
TEST_F(IntroTest, TheEnergyFlyUpReadsTheCostWithADarkGlow) {
    installPrices(nullptr);
    auto intro = openIntro(1);
    ASSERT_TRUE(intro);
    tap(455, 789);
    // A few frames are enough for the text to appear; the check has to come while the intro is
    // still on show.
    frames(4);
    auto fly = intro->flyText();
    ASSERT_TRUE(fly);
    // rfind with position 0 can match at the start alone, so this is a "starts with" test: it
    // gives 0 for a text beginning "-3" and npos for others. Text after the cost is allowed.
    EXPECT_EQ(fly->text().rfind("-" + std::to_string(GlobalValue::energyManager->energyRefillAmount()), 0), 0u)
        << fly->text();
    const auto& filters = fly->inner()->filters();
    ASSERT_EQ(filters.size(), 1u);
    auto glow = std::dynamic_pointer_cast<platform::GlowFilter>(filters[0]);
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->color, 0x000000u);
    EXPECT_DOUBLE_EQ(glow->alpha, 0.8);
    EXPECT_DOUBLE_EQ(glow->blurX, 6);
    EXPECT_DOUBLE_EQ(glow->strength, 4);
    shot("intro_energy_fly_up");
}

TEST_F(IntroTest, AMissingOrDamagedPriceLocksItsSlotsWithAWarningAndPlayStillWorks) {
    // Level locks and the social network lock of slot 2 are lifted first, so that a slot found
    // locked below is locked by its price.
    GlobalValue::playerProManager->unlockAllLevels();
    GlobalValue::snManager->curMode = SNManager::MODE_SN;
    const nlohmann::json served = servedReply()["runtimeData"]["MOBILE_POWERUP_PRICES"];
    struct Case {
        const char* name;
        std::function<nlohmann::json()> prices; // null: no table at all
        std::vector<int> locked;
        const char* warning;
    };
    // Builds a maker of damaged tables. A discarded value erases the whole member, and another
    // value replaces one key: with("extra_bubbles", "cost", -1) leaves the currency and the other
    // three slots as served. A nullptr value is a JSON null, not a discarded one, so the key stays
    // with null in it. The inner lambda captures by copy because it outlives this call.
    auto with = [served](const char* member, const char* key, nlohmann::json value) {
        return [=] {
            nlohmann::json p = served;
            if (value.is_discarded())
                p.erase(member);
            else
                p[member][key] = value;
            return p;
        };
    };
    const std::vector<Case> cases = {
        {"as served", [served] { return served; }, {}, ""},
        {"no table", [] { return nlohmann::json(); }, {1, 2, 3, 4}, "MOBILE_POWERUP_PRICES is missing"},
        {"not JSON",
         [] { return nlohmann::json("{\"extra_bubbles\":"); },
         {1, 2, 3, 4},
         "MOBILE_POWERUP_PRICES is not JSON"},
        {"a member missing",
         with("scroll_peak", "", nlohmann::json(nlohmann::json::value_t::discarded)),
         {4},
         "\"scroll_peak\": missing"},
        {"negative cost", with("extra_bubbles", "cost", -1), {1}, "\"extra_bubbles\": the cost"},
        {"fraction", with("add_friends", "cost", 2.5), {2}, "\"add_friends\": the cost"},
        {"cost as text", with("extended_guide", "cost", "5"), {3}, "\"extended_guide\": no cost"},
        {"no currency", with("extra_bubbles", "currency", nullptr), {1}, "\"extra_bubbles\": no currency"},
    };
    // The cases share one game, but each starts again from the served table, so damage doesn't add
    // up from case to case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a warning from the case before could satisfy this one, or fail "as
        // served", which wants none.
        logs->lines.clear();
        nlohmann::json prices = c.prices();
        // The maker of "no table" gives a JSON null, which installPrices turns into a reply
        // without the key.
        installPrices(&prices);
        auto intro = build();
        // Level 8 is high enough for all four slots, as the served case shows by locking none.
        intro->setData(std::string("8"));
        for (int k = 1; k <= 4; ++k) {
            // Slots outside the list must stay open, so one bad entry may not lock its neighbours.
            const bool locked = std::find(c.locked.begin(), c.locked.end(), k) != c.locked.end();
            EXPECT_EQ(intro->item(k)->tapEnabled(), !locked) << "slot " << k;
            if (locked) {
                EXPECT_EQ(frameOf(intro->item(k)->component("button_buy"), "cash_coin"), IntroItem::LOCK_ITEM_FRAME);
                EXPECT_EQ(text(intro->item(k)->component("button_buy"), "cash_coin/txt_cash_coin"), "")
                    << "no price shown";
            }
        }
        // An empty warning text means that the table must not be mentioned in the log at all.
        if (*c.warning)
            EXPECT_TRUE(logs->has(c.warning)) << "warned: " << c.warning;
        else
            EXPECT_FALSE(logs->has("MOBILE_POWERUP_PRICES"));
    }
    // The run's own intro without a table opens and plays.
    installPrices(nullptr);
    // A default JSON value is null, so this removes the table for the intro opened next.
    nlohmann::json none;
    installPrices(&none);
    // Back to a guest, after the cases that ran as a connected player.
    GlobalValue::snManager->curMode = SNManager::MODE_ANONYMOUS;
    auto intro = openIntro(1);
    ASSERT_TRUE(intro);
    EXPECT_FALSE(intro->item(1)->hasPrice());
    play();
    EXPECT_TRUE(GameGlobal::gameScene);
}

TEST_F(IntroTest, BuyingAddsTheUsesAndTooLittleCurrencyOpensTheStoreAtItsPage) {
    installPrices(nullptr);
    auto& profile = *GlobalValue::playerProManager;
    profile.unlockAllLevels();
    auto intro = openIntro(1);
    ASSERT_TRUE(intro);
    const int coins = profile.myCoins();
    // Slot 1 costs 1500 coins; with less, the first purchase would open the store instead.
    ASSERT_GE(coins, 1500);
    EXPECT_FALSE(intro->item(2)->tapEnabled()) << "friend bubbles need the social network";
    // The tap lands on a locked button, so no use may be added.
    tapOn(intro->item(2)->component("button_buy"));
    EXPECT_EQ(profile.myPowerupAddFriends(), 0u);

    tapOn(intro->item(1)->component("button_buy"));
    // One purchase gives three uses for its 1500 coins, and the text checked below counts the same
    // 3.
    EXPECT_EQ(profile.myPowerupExtraBubbles(), 3u);
    EXPECT_EQ(profile.myCoins(), coins - 1500);
    EXPECT_FALSE(intro->item(1)->component("button_buy")->visible()) << "owned: no second purchase";
    EXPECT_EQ(frameOf(intro->clip(), "outro_reward_bg01"), 2);
    EXPECT_EQ(text(intro->clip(), "outro_reward_bg01/txt_use"), "3 " + GlobalValue::locString("$item_use1"));
    shot("intro_bought");

    // Short of coins: nothing is spent, the store opens at the coins page.
    ASSERT_TRUE(profile.spendCoinIfPossible(profile.myCoins(), "test"));
    // Slot 4 costs 500 coins and the purse was just emptied, so the purchase has to fail for want
    // of coins, not because of a lock.
    tapOn(intro->item(4)->component("button_buy"));
    EXPECT_EQ(profile.myPowerupScrollPeak(), 0u);
    EXPECT_EQ(profile.myCoins(), 0);
    EXPECT_EQ(GameMain::getInstance().currentMenuID(), "cashAndCoinMenu/CashCoins");
    EXPECT_EQ(CashCoinMenu::VIEW_TYPE, 1);
    EXPECT_TRUE(IntroMenu::outOfCashCoins);
}

// The strip's entries by rank: name and score text.
std::vector<std::string> strip(const IntroMenu& intro) {
    std::vector<std::string> out;
    // Entries are numbered from 1 in the order of rank, so index 0 of the result is the first
    // place.
    for (int k = 1; k <= 5; ++k) {
        auto info = intro.leaderboardGroup()->item(k)->component("leaderbord_info");
        // A missing part reads as "?", which makes the comparison fail with a readable text
        // instead of a null access.
        auto get = [&](const char* p) {
            auto part = ClipPath::find(info.get(), p);
            return part ? BaseUI::partText(part.get()) : std::string("?");
        };
        // One entry reads like "1st Amy 60".
        out.push_back(get("txt_friend_rank") + " " + get("txt_friend_name") + " " + get("txt_friend_score"));
    }
    return out;
}

TEST_F(IntroTest, TheStripOrdersFriendsAndThePlayerAndFillsUpWithMadeUpPlayers) {
    auto& info = *GlobalValue::playerProManager->playerInfo();
    // As long as "Christopher", but the player's own name is shown whole, where the friend's
    // becomes "Chris...".
    info.firstName = "Bartholomew";
    // The player's own id, different from those of the five friends below.
    GlobalEngine::qid = "900";
    info.inGameFriends = nlohmann::ordered_json::object();
    info.inGameFriends["11"] = {{"firstName", "Amy"}, {"picSquare", "assets/NPC_Image/image_01.png"}};
    info.inGameFriends["12"] = {{"firstName", "Christopher"}, {"picSquare", "assets/NPC_Image/image_02.png"}};
    // The cut keeps five characters, here "Zoë Å". Counted in UTF-8 bytes, five would end after
    // the space, since ë takes two.
    info.inGameFriends["13"] = {{"firstName", "Zoë Ångström"}, {"picSquare", "assets/NPC_Image/image_03.png"}};
    info.inGameFriends["14"] = {{"firstName", "Rosalie"}, {"picSquare", "assets/NPC_Image/image_04.png"}};
    // This friend has no firstName, and the strip falls back to name.
    info.inGameFriends["15"] = {{"name", "Ed"}, {"picSquare", "assets/NPC_Image/image_05.png"}};
    auto intro = build();
    GameMain* main = GameMain::instanceOrNull();
    // The fillers are built on the level's one-star score, so the wanted texts are worked out from
    // it instead of being written as fixed numbers.
    const double S = main->commonScene()->getCurrentLevelOneStarScore();
    auto n = [](double v) { return GlobalValue::transformNumber(v); };
    // Below real entries the fillers step down from the larger of the last score and S to S.
    auto filler = [&](double last, int k) {
        // Steps are cut down to whole tens. Were S 1000 and the last score 5000, rank 3 would get
        // 1000 + 4000 / 5 * 2 = 2600 and rank 4 would get 1800. With a last score not above S, the
        // steps are 10000 each, so rank 4 gets S + 10000. Rank 5 would come to S either way.
        const double bound = std::max(last, S);
        return n(bound > S ? S + 10 * std::floor(((bound - S) / 5 * (5 - k)) / 10) : S + 10000.0 * (5 - k));
    };
    auto rec = [](const char* qid, int value) { return nlohmann::json{{"qid", qid}, {"value", value}}; };
    struct Case {
        const char* name;
        // A score of 0 leaves the player out of the strip, as the first and fourth cases show.
        double own;
        nlohmann::json records; // null: no answer
        std::vector<std::string> want;
    };
    const std::vector<Case> cases = {
        {"nothing at all",
         0,
         nullptr,
         {"1st Tom " + n(S + 40000), "2nd Luke " + n(S + 30000), "3rd Joe " + n(S + 20000), "4th John " + n(S + 10000),
          "5th Mia " + n(S)}},
        {"the player above every friend",
         9000,
         nlohmann::json::array({rec("11", 5000), rec("14", 100)}),
         {"1st Bartholomew 9,000", "2nd Amy 5,000", "3rd Rosalie 100", "4th John " + filler(100, 4),
          "5th Mia " + n(S)}},
        {"an equal score stays above the player",
         5000,
         nlohmann::json::array({rec("11", 5000)}),
         {"1st Amy 5,000", "2nd Bartholomew 5,000", "3rd Joe " + filler(5000, 3), "4th John " + filler(5000, 4),
          "5th Mia " + n(S)}},
        {"names cut by characters",
         0,
         nlohmann::json::array({rec("12", 300), rec("13", 200), rec("15", 100)}),
         {"1st Chris... 300", "2nd Zoë Å... 200", "3rd Ed 100", "4th John " + filler(100, 4), "5th Mia " + n(S)}},
        {"five friends above: the player is sixth",
         10,
         nlohmann::json::array({rec("11", 60), rec("12", 50), rec("13", 40), rec("14", 30), rec("15", 20)}),
         {"1st Amy 60", "2nd Chris... 50", "3rd Zoë Å... 40", "4th Rosalie 30", "5th Ed 20"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The player's score comes from the session and not from the records, so it is set before
        // updateInfo merges the two. One intro serves all cases, so an entry that kept its old
        // text would show up here.
        MenuSession::get().introMenuScore = c.own;
        intro->leaderboardGroup()->updateInfo(c.records.is_null() ? nullptr : &c.records);
        EXPECT_EQ(strip(*intro), c.want);
    }
    // The profile keeps the whole names and gets no scores; a cup only for the first three.
    EXPECT_EQ(info.inGameFriends["12"]["firstName"], "Christopher");
    // Scores are merged outside the profile; written into it, they would stay with the friend
    // after the strip was gone.
    EXPECT_FALSE(info.inGameFriends["12"].contains("score"));
    EXPECT_TRUE(
        ClipPath::find(intro->leaderboardGroup()->item(3)->component("image_jiangbei").get(), "jiangbei")->visible());
    EXPECT_FALSE(
        ClipPath::find(intro->leaderboardGroup()->item(4)->component("image_jiangbei").get(), "jiangbei")->visible());
    // Each friend's portrait goes through the picture loader.
    EXPECT_EQ(intro->leaderboardGroup()->item(1)->loader()->url(), "assets/NPC_Image/image_01.png");
}

// The ask button reads as what it does: a guest's connects, a connected player's asks.
TEST_F(IntroTest, TheAskButtonShowsConnectToAGuestAndAskFriendsWhenConnected) {
    GlobalValue::playerProManager->unlockAllLevels();
    auto intro = build();
    // Both parts are looked up at each call, because the text lies inside the button clip, whose
    // frame setData changes.
    auto label = [&] {
        auto ask = intro->component("button_bff_ani02");
        auto frame = ClipPath::find(ask.get(), "button_bff");
        auto txt = frame ? ClipPath::find(frame.get(), "button_txt") : nullptr;
        return txt ? BaseUI::partText(txt.get()) : std::string("?");
    };
    struct Case {
        const char* mode;
        int frame;
        const char* label;
    };
    // The connected mode stands between two guest modes, so the last round shows that the button
    // also turns back.
    for (const Case& c : {Case{"24", 1, "$button_connect_name"}, Case{"1", 2, "$button_bff_name"},
                          Case{"0", 1, "$button_connect_name"}}) {
        SCOPED_TRACE(c.mode);
        GlobalValue::snManager->curMode = c.mode;
        // The mode is set first and setData then brings the button in line with it, on the same
        // intro each time.
        intro->setData(std::string("8"));
        EXPECT_EQ(frameOf(intro->component("button_bff_ani02"), "button_bff"), c.frame);
        EXPECT_EQ(label(), GlobalValue::locString(c.label));
    }
    // If both names gave the same text, the label checks above could not tell the two buttons
    // apart.
    EXPECT_NE(GlobalValue::locString("$button_connect_name"), GlobalValue::locString("$button_bff_name"));
}

// A friend without a picture shows the empty portrait frame, never the picture that entry held
// before (the strip's made-up players fill every entry first).
TEST_F(IntroTest, AnEntryWithoutAPictureShowsNoneRatherThanThePictureBefore) {
    auto& info = *GlobalValue::playerProManager->playerInfo();
    GlobalEngine::qid = "900";
    info.inGameFriends = nlohmann::ordered_json::object();
    info.inGameFriends["11"] = {{"firstName", "Amy"}, {"picSquare", ""}};
    info.inGameFriends["12"] = {{"firstName", "Ben"}, {"picSquare", "assets/NPC_Image/image_05.png"}};
    // With no score the player stays out, so Amy and Ben take entries 1 and 2.
    MenuSession::get().introMenuScore = 0;
    auto intro = build();
    frames(3);
    auto* first = intro->leaderboardGroup()->item(1);
    // The entry must hold a picture beforehand, or the check for Amy would pass without proving
    // anything.
    ASSERT_TRUE(first->loader()->loaded()) << "the made-up player's portrait";
    const nlohmann::json records =
        nlohmann::json::array({{{"qid", "11"}, {"value", 500}}, {{"qid", "12"}, {"value", 400}}});
    intro->leaderboardGroup()->updateInfo(&records);
    frames(3);
    // Either a hidden loader or one without an image will do; a visible old picture fails.
    EXPECT_FALSE(first->loader()->visible() && first->loader()->image()) << "Amy has no picture";
    auto* second = intro->leaderboardGroup()->item(2);
    EXPECT_TRUE(second->loader()->visible() && second->loader()->loaded());
    EXPECT_EQ(second->loader()->url(), "assets/NPC_Image/image_05.png");
}

TEST_F(IntroTest, TheFallbackPortraitNeedsADigitsOnlyIdAndAnHttpsHostFromTheSettings) {
    struct Case {
        const char* host;
        const char* snid;
        const char* want;
    };
    // A closing slash on the host is not doubled. A host that is empty or not https gives an empty
    // address, and so does an id that is empty or holds anything but digits, such as "../../me",
    // which would change the path.
    const Case cases[] = {
        {"", "12345", ""},
        {"https://graph.example.com", "12345", "https://graph.example.com/12345/picture?type=square"},
        {"https://graph.example.com/", "12345", "https://graph.example.com/12345/picture?type=square"},
        {"http://graph.example.com", "12345", ""},
        {"https://graph.example.com", "../../me", ""},
        {"https://graph.example.com", "12a45", ""},
        {"https://graph.example.com", "", ""},
        {"file:///etc", "1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " " + c.snid);
        // The host is a static setting shared by all entries, so it is set anew for each case.
        LeaderBoardInfoItem::snPictureHost = c.host;
        EXPECT_EQ(LeaderBoardInfoItem::fallbackPicture(c.snid), c.want);
    }
    // An entry without a picture of its own and without a usable host loads nothing.
    LeaderBoardInfoItem::snPictureHost.clear();
    auto intro = build();
    LeaderBoardInfoItem::Entry e;
    e.firstName = "Kim";
    e.snid = "12345";
    auto* item = intro->leaderboardGroup()->item(2);
    // The entry may already hold a made-up player's address, so the check is that the address
    // doesn't change, not that it is empty.
    const std::string before = item->loader()->url();
    item->updateInfo(&e, 2);
    EXPECT_EQ(item->loader()->url(), before) << "no new picture asked for";
    LeaderBoardInfoItem::snPictureHost = "https://graph.example.com";
    // The same entry again, now with a usable host: the address is built from its snid.
    item->updateInfo(&e, 2);
    EXPECT_EQ(item->loader()->url(), "https://graph.example.com/12345/picture?type=square");
}

TEST_F(IntroTest, TheStripDriftsBetweenItsBoundsAndADragPastThemIsIgnored) {
    auto intro = build();
    auto& group = *intro->leaderboardGroup();
    GameMain::getInstance().addChild(intro); // the drift runs on the stage only
    auto* first = group.item(1);
    const float start = first->bgPositionX();
    EXPECT_FLOAT_EQ(start, -40);
    // Twice the step on a weak device (the desktop build counts as one).
    const bool weak = pellix::Pellix::current() && pellix::Pellix::current()->isWeakDevice;
    // The sign of the step is the direction of the drift, positive to the right at first.
    EXPECT_DOUBLE_EQ(group.driftStep(), LeaderBoardInfoGroup::AUTO_MOVE_SPEED * (weak ? 2 : 1));
    // Right until the first entry would pass -30, then back.
    int steps = 0;
    // The limit of 100 steps keeps a drift that never turns from hanging the test; the check after
    // the loop then fails.
    while (group.driftStep() > 0 && steps < 100) {
        group.drift();
        ++steps;
    }
    EXPECT_LT(group.driftStep(), 0);
    // trunc drops the fraction towards zero, so -30.4 counts as -30 and passes, while -29.5 counts
    // as -29 and fails.
    EXPECT_LE(std::trunc(first->bgPositionX()), -30);
    // A drag that would pass the bound does nothing and leaves the drift as it was.
    const float at = first->bgPositionX();
    // The entry stands near -30, so 50 more would carry it far past the bound, and the whole move
    // is refused instead of being shortened.
    group.swipping(50);
    EXPECT_FLOAT_EQ(first->bgPositionX(), at);
    EXPECT_LT(group.driftStep(), 0);
    // Even a refused drag counts as a drag under way, which holds the drift until endSwipe.
    EXPECT_TRUE(group.swiping());
    group.drift();
    EXPECT_FLOAT_EQ(first->bgPositionX(), at) << "no drift while dragging";
    // To the left there is room, so this move is applied in full.
    group.swipping(-100);
    EXPECT_FLOAT_EQ(first->bgPositionX(), at - 100);
    group.endSwipe();
    group.drift();
    // The drift goes on from where the drag left the entry, with the step it had before.
    EXPECT_FLOAT_EQ(first->bgPositionX(), at - 100 + static_cast<float>(group.driftStep()));
    // Taken off the stage here; TearDown disposes it afterwards.
    intro->removeFromParent();
}

TEST_F(IntroTest, ATopListAnswerForADisposedIntroIsDropped) {
    // Answers are kept instead of given at once, so the test decides when each arrives, even after
    // the intro is gone.
    std::vector<std::function<void(const nlohmann::json&)>> answers;
    IntroMenu::topListSource = [&answers](const std::string& level, unsigned amount, auto answer) {
        EXPECT_EQ(level, "3");
        EXPECT_EQ(amount, 5u);
        answers.push_back(answer);
    };
    GlobalValue::snManager->curMode = SNManager::MODE_SN;
    GlobalEngine::qid = "900";
    MenuSession::get().introMenuScore = 700;
    GlobalValue::playerProManager->playerInfo()->firstName = "Pat";
    // Watches the intro without keeping it alive.
    std::weak_ptr<IntroMenu> weak;
    {
        auto intro = build();
        weak = intro;
        intro->setData(std::string("3"));
        // A connected player's setData asks for the list once, and the strip shows without waiting
        // for the answer.
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_TRUE(intro->component("leaderBoard")->visible());
        EXPECT_FALSE(intro->component("txt_SN_callout")->visible());
        // A stranger is dropped before the merge; the player's record is the player's entry.
        answers[0](nlohmann::json{
            {"errorCode", 0},
            {"records", nlohmann::json::array({{{"qid", "77"}, {"value", 99999}}, {{"qid", "900"}, {"value", 700}}})}});
        // Had the stranger's 99999 been merged, it would stand above Pat's 700.
        EXPECT_EQ(strip(*intro)[0], "1st Pat 700");
        // Asks a second time and leaves that answer open while the intro is disposed.
        intro->setData(std::string("3"));
        intro->dispose();
        // Drops the fixture's reference; the local one ends with the block, so nothing in the test
        // holds the intro any more.
        built_.clear();
    }
    // The second answer is still waiting here, so this also proves that a waiting answer doesn't
    // keep the intro alive.
    EXPECT_TRUE(weak.expired());
    ASSERT_EQ(answers.size(), 2u);
    answers[1](nlohmann::json{{"errorCode", 0}, {"records", nlohmann::json::array()}}); // dropped, no crash
    // The error answer takes another form than the list, and it too must find no intro and do
    // nothing.
    answers[1](nlohmann::json{{"errorCode", 3}, {"errorStr", "down"}});
}

} // namespace
} // namespace introtest
