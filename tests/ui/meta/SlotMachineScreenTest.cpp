// The slot machine: its data, the reward list of a row and its credit, the reels and the lever,
// and the screen's spins through the menu router, with the rewards credited at the draw.
#include "ui/meta/MetaScreensSupport.h"

#include <set>

#include "manager/ConfigManager.h"
#include "manager/SlotMachineManager.h"
#include "pellix/Pellix.h"
#include "platform/display/Image.h"
#include "ui/CashCoinMenu.h"
#include "ui/PayoutTableMenu.h"
#include "ui/ReelGroup.h"
#include "ui/SlotMachineLever.h"
#include "ui/SlotMachineScreen.h"
#include "ui/SpinningReel.h"

namespace {

using namespace metatest;
using SM = SlotMachineManager;
using Reward = SlotMachineScreen::Reward;

// Every reel name of the shipped tables is a reel symbol or a picture of the payout table, and
// every reward is one the rules pay.
TEST(SlotMachineData, ReelNamesAndRewardsMatchTheSymbolsAndTheRules) {
    const std::set<std::string> powerUps = {SM::REWARD_ADD_FRIEND_BUBBLE, SM::REWARD_EXTRA_BUBBLE,
                                            SM::REWARD_SPEED_SLOT};
    for (const fs::path& file :
         {kSource / "server/runtime_data.json", kSource / "content/data/SlotMachineConfig.json"}) {
        SCOPED_TRACE(file.string());
        auto doc = nlohmann::json::parse(readText(file));
        // The login reply nests the table under its runtime data, while the config file is the
        // table itself; after this line both go through the same checks.
        const auto& table = doc.contains("runtimeData") ? doc["runtimeData"]["MOBILE_SLOT_MACHINE"] : doc;
        ASSERT_TRUE(table["payout"].is_array());
        int reelSymbols = 0;
        for (const auto& row : table["payout"]) {
            for (const char* reel : {"FirstReel", "SecondReel", "ThirdReel"}) {
                ASSERT_TRUE(row[reel].is_string()) << row.dump();
                const std::string name = row[reel];
                EXPECT_FALSE(PayoutTableMenu::pictureOf(name).empty()) << name << " has no picture";
                // A name without a reel symbol gives a negative index and adds 0, so this counts
                // the reel cells that can really be shown on a reel.
                reelSymbols += ReelGroup::symbolOfName(name) >= 0;
            }
            // The rewards are optional, so contains() is asked first: operator[] on a const JSON
            // object must not be given a missing key.
            for (const char* key : {"Cash", "Coin", "Energy"})
                if (row.contains(key)) {
                    EXPECT_TRUE(row[key].is_number_integer() && row[key].get<int>() > 0) << row.dump();
                }
            if (row.contains("PowerUp")) {
                EXPECT_TRUE(powerUps.count(row["PowerUp"].get<std::string>())) << row.dump();
            }
            EXPECT_FALSE(SlotMachineScreen::rewardsOf(row).empty()) << "a winning row pays something: " << row.dump();
            // The spin kinds double as keys of the row, so each row has to carry a number for all
            // three.
            for (const auto& kind : {SM::NORMAL_SPIN_FREE, SM::NORMAL_SPIN_PAY, SM::MEGA_SPIN_PAY})
                EXPECT_TRUE(row[kind].is_number()) << kind << " " << row.dump();
        }
        // Sixteen rows of three reels are 48 cells; less the three cells of the one row without
        // reel symbols, at least 45 must be found.
        EXPECT_GE(reelSymbols, 16 * 3 - 3) << "only the ten-cash row names a picture the reels lack";
    }
}

// The order is cash, coins, energy, then the power-up, whatever order the row names them in. A
// speed shot is paid as 100 coins: it joins a coin reward already there, 200 + 100 = 300, but a
// coin amount of 0 keeps its own entry and the 100 follows at the end. An unknown power-up or a
// null row gives an empty list.
TEST(SlotMachineRewards, TheRowsRewardListInItsOrder) {
    struct Case {
        const char* row;
        std::vector<std::pair<std::string, int>> want;
    };
    const Case cases[] = {
        {R"({"Energy":1,"Coin":200})", {{"Coin", 200}, {"Energy", 1}}},
        {R"({"Coin":1000,"Cash":5})", {{"Cash", 5}, {"Coin", 1000}}},
        {R"({"PowerUp":"speed shot"})", {{"Coin", 100}}},
        {R"({"PowerUp":"speed shot","Coin":200})", {{"Coin", 300}}},
        {R"({"PowerUp":"speed shot","Coin":0,"Energy":2})", {{"Coin", 0}, {"Energy", 2}, {"Coin", 100}}},
        {R"({"PowerUp":"+2 friend bubble"})", {{"+2 friend bubble", 1}}},
        {R"({"PowerUp":"+6 extra bubbles","Cash":3})", {{"Cash", 3}, {"+6 extra bubbles", 1}}},
        {R"({"PowerUp":"something else"})", {}},
        {R"(null)", {}},
    };
    for (const auto& c : cases) {
        // Copied into plain pairs, which can be compared with the wanted list in one step, order
        // included.
        std::vector<std::pair<std::string, int>> got;
        for (const auto& r : SlotMachineScreen::rewardsOf(nlohmann::json::parse(c.row)))
            got.emplace_back(r.type, r.amount);
        EXPECT_EQ(got, c.want) << c.row;
    }
}

class SlotMachineScreenTest : public MetaScreensTest {
protected:
    // A table whose one row wins every spin.
    void onlyRow(const nlohmann::json& rewards, const std::string& symbol = "purple grape") {
        nlohmann::json row = {{"Id", 1},
                              {"State", "win"},
                              {"FirstReel", symbol},
                              {"SecondReel", symbol},
                              {"ThirdReel", symbol},
                              {"NormalSpinFreeSpin", 1},
                              {"NormalSpinPaySpin", 1},
                              {"MegaSpinPaySpin", 1}};
        // The rewards become keys of the row itself, beside the reels, as in the shipped tables. A
        // reward named like one of the fixed keys would replace it.
        for (auto it = rewards.begin(); it != rewards.end(); ++it) row[it.key()] = it.value();
        // Call this after login(), whose reply carries a table of its own. The prices set here, 10
        // for a normal spin and 30 for a mega spin, are what the cash sums in the tests rest on.
        GlobalValue::configManager->loadVirtualFile(
            ConfigManager::SLOT_MACHINE_CONFIG,
            {{"calloutMessage", "Win big!"}, {"normalSpinCost", 10}, {"megaSpinCost", 30}, {"payout", {row}}});
    }
    // Always goes by way of the map, so that the map is the menu the screen returns to.
    std::shared_ptr<SlotMachineScreen> openSlot() {
        main().changeMenu("regionNavigation/regionMenu");
        settle();
        open(SlotMachineScreen::MENU_ID);
        auto s = menu<SlotMachineScreen>(SlotMachineScreen::MENU_ID);
        EXPECT_TRUE(s && shown(s));
        return s;
    }
    // Until the spin (reels and reward displays) is over.
    void spinOut(const std::shared_ptr<SlotMachineScreen>& s, int maxFrames = 1200) {
        for (int i = 0; i < maxFrames && s->isSpinning(); ++i) frames(1);
        EXPECT_FALSE(s->isSpinning());
    }
    // toY is a lever position, not a stage position: the pointer travels the distance from the
    // lever's rest, BUTTON_START_Y, to toY, starting 30 px below the top of the lever's bounds.
    void pullLever(const std::shared_ptr<SlotMachineScreen>& s, float toY) {
        auto lever = s->lever();
        ASSERT_TRUE(lever);
        auto b = lever->getBounds(lever->stage());
        const float x = b.x + b.width / 2, y = b.y + 30;
        pointer(platform::TouchPhase::Began, x, y);
        frames(1);
        // Slowly, 2 px at a time: no flick at the release.
        for (float at = y; at < y + (toY - SlotMachineLever::BUTTON_START_Y); at += 2) {
            pointer(platform::TouchPhase::Moved, x, at);
            frames(1);
        }
        // The loop stops short of the target, so this move lands exactly on it, at most 2 px
        // further. The lever test needs that precision to tell 400 from 401.
        pointer(platform::TouchPhase::Moved, x, y + (toY - SlotMachineLever::BUTTON_START_Y));
        frames(1);
        pointer(platform::TouchPhase::Ended, x, y + (toY - SlotMachineLever::BUTTON_START_Y));
        frames(1);
    }
};

TEST_F(SlotMachineScreenTest, ANewGroupPutsTheMonkeyInSlotZeroAndEverySymbolOnceAndRestsOnIt) {
    ASSERT_NO_FATAL_FAILURE(login());
    auto s = openSlot();
    ASSERT_TRUE(s);
    const auto& ring = s->reels()->itemIndexConfig();
    EXPECT_EQ(ring[0], 0);
    std::set<int> rest(ring.begin() + 1, ring.end());
    // Fifteen different whole numbers with 1 as the smallest and 15 as the largest can only be 1
    // to 15, so each symbol is there once, in any order.
    EXPECT_EQ(rest.size(), 15u);
    EXPECT_EQ(*rest.begin(), 1);
    EXPECT_EQ(*rest.rbegin(), 15);
    for (int n = 1; n <= 3; ++n) {
        auto shown = s->reels()->reelGroup(n)->shownSlots();
        // Pairs of slot and y. Slot 0 rests in the middle at 53 with its neighbours 95 px away: 53
        // - 95 = -42 and 53 + 95 = 148. The ring wraps, so slot 15 stands above slot 0.
        EXPECT_EQ(shown, (std::vector<std::pair<int, float>>{{15, -42.f}, {0, 53.f}, {1, 148.f}})) << "reel " << n;
    }
    screenshot("slot_machine_rest");
}

TEST_F(SlotMachineScreenTest, AFreeSpinCreditsTheWholeRowAtTheDrawAndSavesIt) {
    // With no last slot time in the blob the free spin is available, and with no cash a paid one
    // could not be covered. Starting the refill clock now keeps refilled energy out of the sums.
    ASSERT_NO_FATAL_FAILURE(
        login(blobWith({{"cash", 0}, {"energy", 10}, {"refillEnergyStartTime", EnergyManager::nowSeconds()}})));
    onlyRow({{"Energy", 1}, {"Coin", 200}});
    auto s = openSlot();
    ASSERT_TRUE(s);
    const int coins = ppm().myCoins();
    EXPECT_EQ(s->machineState(), SM::NORMAL_SPIN_FREE);
    const int savesBefore = store_->savesStored();
    // No frame runs between this call and the wallet checks below, so the price sign and the
    // credit must all be settled inside the call.
    s->startNormalReelSpinning();
    EXPECT_EQ(s->spinKind(), SM::NORMAL_SPIN_FREE);
    EXPECT_GT(ppm().lastSlotTime(), 0) << "the free spin is used up before the reels start";
    EXPECT_EQ(s->machineState(), SM::NORMAL_SPIN_PAY) << "the sign shows the normal price at once";
    EXPECT_EQ(std::dynamic_pointer_cast<pellix::VffClip>(s->component("free_ani"))->currentFrame(),
              SlotMachineScreen::UI_NORMAL_SPIN_FRAME);
    // Credited before any reel stopped.
    EXPECT_EQ(ppm().myCoins(), coins + 200);
    // 10 from the blob and 1 from the row.
    EXPECT_EQ(energy().myEnergy(), 11);
    frames(10);
    EXPECT_GT(store_->savesStored(), savesBefore) << "saved at the draw";
    auto saved = store_->stored(GlobalEngine::qid, "mobileuser");
    // The stored wallet keeps coins in two fields; only their sum is compared, so the test does
    // not depend on how a reward is split between them.
    EXPECT_EQ(saved["coins"].get<int>() + saved["bonusCoin"].get<int>(), coins + 200);
    screenshot("slot_machine_spinning");
    spinOut(s);
    EXPECT_EQ(ppm().myCoins(), coins + 200) << "the display pays nothing more";
    EXPECT_EQ(energy().myEnergy(), 11);
    // Every reel stopped on the row's symbol in the middle row.
    const int grape = s->reels()->slotOfName("purple grape");
    for (int n = 1; n <= 3; ++n) {
        bool middle = false;
        for (auto [slot, y] : s->reels()->reelGroup(n)->shownSlots())
            middle = middle || (slot == grape && std::abs(y - 52) < 1);
        EXPECT_TRUE(middle) << "reel " << n;
        // At least as many items as the ring has slots, so a reel cannot just hop to its symbol.
        EXPECT_GE(s->reels()->reelGroup(n)->itemsEntered(), 16);
    }
    EXPECT_TRUE(shown(s)) << "back above the mask";
    EXPECT_EQ(currentMenu(), SlotMachineScreen::MENU_ID);
}

TEST_F(SlotMachineScreenTest, MegaSpinCountsThreeTimesAndEnergyPastTheTopTurnsIntoCoins) {
    // The last slot time is now, so the free spin is spent; energy stands one below the top of 15.
    ASSERT_NO_FATAL_FAILURE(login(blobWith({{"cash", 100},
                                            {"energy", 14},
                                            {"lastSlotTime", EnergyManager::nowSeconds()},
                                            {"refillEnergyStartTime", EnergyManager::nowSeconds()}})));
    onlyRow({{"Energy", 1}});
    auto s = openSlot();
    ASSERT_TRUE(s);
    const int coins = ppm().myCoins();
    EXPECT_EQ(s->machineState(), SM::NORMAL_SPIN_PAY);
    ASSERT_NO_FATAL_FAILURE(tap(s->component("button_Mega_spin_ani")));
    EXPECT_EQ(s->spinKind(), SM::MEGA_SPIN_PAY);
    // The spin costs 30, so 100 becomes 70. The row's 1 energy counts three times: the first lifts
    // 14 to 15, and the other two find it full and turn into 100 coins each, which makes the 200.
    EXPECT_EQ(ppm().myCash(), 70);
    EXPECT_EQ(energy().myEnergy(), 15);
    EXPECT_EQ(ppm().myCoins(), coins + 200);
    // The display shows the row's amount with the mark.
    bool shownWithMark = false;
    for (int i = 0; i < 600 && s->isSpinning(); ++i) {
        frames(1);
        auto mc = s->component("reward_mc");
        if (mc && mc->stage() && mc->visible()) {
            auto clip = std::dynamic_pointer_cast<pellix::VffClip>(mc);
            // Assigned anew in each frame that shows the reward, so the last such frame decides.
            // The text stays at the row's own 1, although three were credited.
            shownWithMark = BaseUI::partText(clip->getProperty("txt_reward_amount").get()) == "+ 1" &&
                            clip->getProperty("txt_reward_multiple")->visible();
            if (shownWithMark) screenshot("slot_machine_energy_reward");
        }
    }
    EXPECT_TRUE(shownWithMark);
    spinOut(s);
    // A lever pull after a mega spin is a normal paid spin.
    s->startNormalReelSpinning();
    EXPECT_EQ(s->spinKind(), SM::NORMAL_SPIN_PAY);
    EXPECT_EQ(ppm().myCash(), 60);
    EXPECT_EQ(ppm().myCoins(), coins + 200 + 100) << "at full energy the energy reward is 100 coins";
}

TEST_F(SlotMachineScreenTest, PowerUpRewardsShowNoAmountAndAMegaSpinCreditsThree) {
    ASSERT_NO_FATAL_FAILURE(login(blobWith({{"cash", 100}, {"lastSlotTime", EnergyManager::nowSeconds()}})));
    // Two different vocabularies: the first name is the reward that is paid, the second the symbol
    // on the reels. They look alike but cannot be swapped.
    onlyRow({{"PowerUp", "+2 friend bubble"}}, "+2 friends bubbles");
    auto s = openSlot();
    ASSERT_TRUE(s);
    const uint32_t before = ppm().myPowerupAddFriends();
    s->startMegaSpinning();
    EXPECT_EQ(ppm().myPowerupAddFriends(), before + 3);
    bool sawEmpty = false;
    for (int i = 0; i < 900 && s->isSpinning(); ++i) {
        frames(1);
        auto ani = s->rewardAnimation();
        if (ani && ani->stage()) {
            auto mc = std::dynamic_pointer_cast<pellix::VffClip>(ani->getProperty("reward_mc"));
            // Unlike the energy reward, a power-up shows neither an amount nor the multiple mark,
            // even though this is a mega spin.
            sawEmpty = mc && BaseUI::partText(mc->getProperty("txt_reward_amount").get()).empty() &&
                       !mc->getProperty("txt_reward_multiple")->visible();
            // Only on every tenth pass, since a screenshot costs time and runs a frame of its own;
            // each one replaces the last under the same name.
            if (sawEmpty && i % 10 == 0) screenshot("slot_machine_powerup_reward");
        }
    }
    EXPECT_TRUE(sawEmpty);
    // Asked again after the display, which must not add to the three credited at the draw.
    EXPECT_EQ(ppm().myPowerupAddFriends(), before + 3);
}

TEST_F(SlotMachineScreenTest, ShortOfCashOpensTheStoreAndClosingItReturnsInPlace) {
    ASSERT_NO_FATAL_FAILURE(login(blobWith({{"cash", 5}, {"lastSlotTime", EnergyManager::nowSeconds()}})));
    auto s = openSlot();
    ASSERT_TRUE(s);
    EXPECT_EQ(SlotMachineScreen::backMenuId, "regionNavigation/regionMenu");
    // 5 cash does not cover the price, so the spin must not start and nothing may be taken; the
    // store opens on its cash view instead.
    s->startNormalReelSpinning();
    settle();
    EXPECT_FALSE(s->isSpinning());
    EXPECT_EQ(ppm().myCash(), 5);
    EXPECT_EQ(currentMenu(), CashCoinMenu::MENU_ID);
    EXPECT_EQ(CashCoinMenu::VIEW_TYPE, CashCoinMenu::CASH_VIEW);
    auto store = menu<CashCoinMenu>(CashCoinMenu::MENU_ID);
    ASSERT_TRUE(store);
    ASSERT_NO_FATAL_FAILURE(tap(store->component("button_close")));
    settle();
    EXPECT_EQ(currentMenu(), SlotMachineScreen::MENU_ID);
    EXPECT_TRUE(shown(s));
    EXPECT_FLOAT_EQ(s->x(), 0) << "in place, no slide";
    // If coming back from the store made the store the origin, the close button below would lead
    // into it again.
    EXPECT_EQ(SlotMachineScreen::backMenuId, "regionNavigation/regionMenu") << "the first origin is kept";
    ASSERT_NO_FATAL_FAILURE(tap(s->component("button_close")));
    settle();
    EXPECT_FALSE(shown(s));
    EXPECT_EQ(currentMenu(), "regionNavigation/regionMenu");
}

TEST_F(SlotMachineScreenTest, TheLeverStartsASpinOnlyPastItsMiddle) {
    ASSERT_NO_FATAL_FAILURE(login(blobWith({{"cash", 100}, {"lastSlotTime", EnergyManager::nowSeconds()}})));
    onlyRow({{"Cash", 5}});
    auto s = openSlot();
    ASSERT_TRUE(s);
    // Exactly 400 does not count as past the middle; the second pull, at 401, does.
    ASSERT_NO_FATAL_FAILURE(pullLever(s, 400));
    EXPECT_TRUE(s->lever()->moving());
    EXPECT_FALSE(s->isSpinning());
    // While the lever travels back, the close button does nothing.
    ASSERT_NO_FATAL_FAILURE(tap(s->component("button_close")));
    EXPECT_TRUE(shown(s));
    // The lever has to be back at rest before the next pull, because pullLever() measures its
    // distance from there.
    for (int i = 0; i < 60 && s->lever()->moving(); ++i) frames(1);
    EXPECT_EQ(s->lever()->position(), SlotMachineLever::BUTTON_START_Y);
    EXPECT_EQ(ppm().myCash(), 100) << "no spin at 400";
    ASSERT_NO_FATAL_FAILURE(pullLever(s, 401));
    // The spin does not have to start in the frame of the release, so it is waited for.
    for (int i = 0; i < 60 && !s->isSpinning(); ++i) frames(1);
    EXPECT_TRUE(s->isSpinning());
    // The price of 10 and the reward of 5 are both booked while the reels still turn.
    EXPECT_EQ(ppm().myCash(), 100 - 10 + 5);
    // The back key is ignored while the spin runs.
    backKey();
    frames(30);
    EXPECT_TRUE(shown(s));
    spinOut(s);
    EXPECT_EQ(s->lever()->position(), SlotMachineLever::BUTTON_START_Y);
}

// Leaving the menu scene mid-display disposes the screen: nothing is lost, nothing paid twice,
// and a restart finds the same wallet on the server.
TEST_F(SlotMachineScreenTest, DisposalMidDisplayNeitherLosesNorRepeatsARewardAcrossARestart) {
    ASSERT_NO_FATAL_FAILURE(login(blobWith({{"cash", 50}, {"lastSlotTime", EnergyManager::nowSeconds()}})));
    // Two currencies in one row, so both halves of the wallet are checked for loss and for double
    // pay.
    onlyRow({{"Coin", 1000}, {"Cash", 5}}, "small chest");
    auto s = openSlot();
    ASSERT_TRUE(s);
    const int coins = ppm().myCoins();
    s->startNormalReelSpinning();
    for (int i = 0; i < 900 && !s->showingRewards(); ++i) frames(1);
    ASSERT_TRUE(s->showingRewards());
    // 50 - 10 + 5: the reward is in the wallet before its display has ended, so the display can be
    // cut off without losing it.
    EXPECT_EQ(ppm().myCash(), 45);
    EXPECT_EQ(ppm().myCoins(), coins + 1000);
    // Into a level: the menu scene and its screens go.
    main().changeMenu("", GameMain::GAME_SCENE);
    frames(120);
    main().changeMenu("regionNavigation/regionMenu", GameMain::GAME_MENU_SCENE);
    frames(120);
    // The same sums as before the scene change: neither the disposal nor the return to the map may
    // pay again.
    EXPECT_EQ(ppm().myCash(), 45);
    EXPECT_EQ(ppm().myCoins(), coins + 1000);
    frames(30);
    // Read from the store and not from the running game, because this is what a later login would
    // be given. Cash, like coins, is the sum of two fields.
    auto saved = store_->stored(GlobalEngine::qid, "mobileuser");
    EXPECT_EQ(saved["cash"].get<int>() + saved["bonusCash"].get<int>(), 45);
    EXPECT_EQ(saved["coins"].get<int>() + saved["bonusCoin"].get<int>(), coins + 1000);
}

} // namespace

namespace {

// The payout table from the shipped login reply: one line per row, two columns.
TEST_F(SlotMachineScreenTest, ThePayoutTableLaysEachRowOutInItsPlaces) {
    // Does not call onlyRow(), so the rows are those of the login reply.
    ASSERT_NO_FATAL_FAILURE(login());
    main().changeMenu("regionNavigation/regionMenu");
    settle();
    open(PayoutTableMenu::MENU_ID);
    auto table = menu<PayoutTableMenu>(PayoutTableMenu::MENU_ID);
    ASSERT_TRUE(table && shown(table));
    const auto rows = GlobalValue::slotMachineManager->getList();
    ASSERT_EQ(table->lineCount(), int(rows.size()));
    using V = std::vector<std::string>;
    struct Case {
        int row;
        V places;
    };
    // Each list holds the three reel pictures, then a picture and an amount for each reward in the
    // order cash, coins, energy. A power-up, as in row 6, adds a picture without an amount, and
    // thousands get a comma, as in row 12.
    const Case cases[] = {
        {0, {"fruit_purple.png", "fruit_purple.png", "fruit_purple.png", "coins_big.png", "200", "power.png", "1"}},
        {12, {"small_chest.png", "small_chest.png", "small_chest.png", "money_big.png", "5", "coins_big.png", "1,000"}},
        {8, {"100_pondaro_coins.png", "100_pondaro_coins.png", "100_pondaro_coins.png", "coins_big.png", "100"}},
        {6,
         {"powerup_extra_bubbles.png", "powerup_extra_bubbles.png", "powerup_extra_bubbles.png",
          "powerup_extra_bubbles.png"}},
        {10, {"100_pondaro_coins.png", "100_pondaro_coins.png", "100_pondaro_coins.png", "money_big.png", "10"}},
    };
    for (const auto& c : cases) EXPECT_EQ(table->line(c.row)->placed(), c.places) << "row " << c.row;
    for (int i = 0; i < table->lineCount(); ++i) {
        auto line = table->line(i);
        EXPECT_FLOAT_EQ(line->x(), float(PayoutTableMenu::ITEM_START_X + (i % 2) * PayoutTableMenu::ITEM_OFFSET_X))
            << i;
        EXPECT_FLOAT_EQ(line->y(), float(PayoutTableMenu::ITEM_START_Y + (i / 2) * PayoutTableMenu::ITEM_OFFSET_Y - 50))
            << i;
    }
    screenshot("payout_table");
    ASSERT_NO_FATAL_FAILURE(tap(table->component("button_close")));
    settle();
    EXPECT_FALSE(shown(table));
}

} // namespace
