// The level pages through the real routers: cards and pages, the loading screen's rules, one
// region atlas at a time, and a region atlas that fails to load.
#include "manager/MenuSession.h"
#include "scene/CommonScene.h"
#include "ui/map/MapTestSupport.h"

#include <algorithm>

#include "manager/PlayerProManager.h"
#include "objects/LevelObject.h"
#include "objects/RegionObject.h"
#include "pellix/display/VffClip.h"
#include "pellix/resource/ImageResource.h"
#include "pellix/resource/ResourceManager.h"
#include "ui/GameLoading.h"
#include "ui/LevelCard.h"
#include "ui/LevelNavigationMenu.h"
#include "ui/RegionMenu.h"

namespace {

using namespace maptest;
using namespace pondaro;

// The tests choose a region, open the level page and step the game's time to see the loading
// screen, the cards and the atlas. Regions come either from the logged-in sample profile or from
// madeUpRegion(), whose atlas can't be loaded. The session holds both the chosen region and the
// atlas in use, so it is where the tests look for the outcome.
class LevelNavigationTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        if (IsSkipped()) return;
        // Switched off before the login, along with the promotion taken out of the reply below, so
        // that neither comes up over the pages the tests tap.
        RegionMenu::autoOpenSlotMachine = false;
        auto reply = uitest::ScreenHarness::servedReply();
        reply["runtimeData"].erase("MOBILE_PROMOTION");
        game->login("1", "100000000000001", uitest::ScreenHarness::sampleBlob(), reply);
    }
    // Counts as shown only while it is on the stage, since the object may exist without being
    // displayed. Without a game or a common scene the answer is false.
    bool loadingShown() const {
        auto* main = GameMain::instanceOrNull();
        auto loading = main && main->commonScene() ? main->commonScene()->gameLoading() : nullptr;
        return loading && loading->stage();
    }
    // The region has to be in the session before the page opens, because opening passes only the
    // menu's id.
    std::shared_ptr<LevelNavigationMenu> show(const std::shared_ptr<RegionObject>& region) {
        MenuSession::get().selectRegionObj = region;
        game->open(kLevels);
        return screenAs<LevelNavigationMenu>(kLevels);
    }
    // Regions are counted from 1, so region(1) is element 0. The index isn't checked: it must lie
    // between 1 and the number of regions.
    std::shared_ptr<RegionObject> region(int index) const {
        return GlobalValue::playerProManager->myRegionData()[size_t(index - 1)];
    }
    bool registered(const std::string& id) const {
        for (const auto& r : GlobalValue::resManager->dynamicResources())
            if (r->id == id) return true;
        return false;
    }
    // A region of n open levels whose background atlas does not exist.
    static std::shared_ptr<RegionObject> madeUpRegion(int index, int n) {
        auto r = std::make_shared<RegionObject>();
        // The index is what the atlas name is made from, so an index without a picture makes the
        // load fail. The name only borrows the text key of an existing region.
        r->regionIndex = index;
        r->regionName = "$region_01_name";
        r->regionLocked = false;
        for (int i = 1; i <= n; ++i) {
            auto level = std::make_shared<LevelObject>();
            level->name = "LEVEL_" + std::to_string(i);
            level->levelIndex = i;
            level->locked = false;
            // Runs through all star counts from 0 to 3: levels 1 to 5 get 1, 2, 3, 0 and 1.
            level->starNum = i % 4;
            r->levelVect.push_back(level);
        }
        return r;
    }
    // The page keeps twelve cards whatever the region holds and hides those it doesn't need, so
    // only the visible ones are counted.
    static std::vector<int> shownLevels(const LevelNavigationMenu& page) {
        std::vector<int> out;
        for (const auto& card : page.cards())
            if (card->visible()) out.push_back(card->levelNumber());
        return out;
    }
};

TEST_F(LevelNavigationTest, TheLoadingScreenStaysASecondAndTheSameRegionShowsAgainWithoutIt) {
    auto page = show(region(1));
    ASSERT_TRUE(page);
    EXPECT_TRUE(loadingShown());
    // The two waits lie on either side of the 1000 ms limit: still shown at 0.9 seconds, gone at
    // 1.2.
    game->seconds(0.9);
    EXPECT_TRUE(loadingShown()) << "the loading screen stays at least 1000 ms";
    game->seconds(0.3);
    EXPECT_FALSE(loadingShown());
    ASSERT_TRUE(page->background());
    EXPECT_EQ(shownLevels(*page), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(page->dots().empty()) << "a region of one page shows no dot";
    const std::string name = LevelNavigationMenu::atlasName(1);
    EXPECT_EQ(name, "Region_1256"); // the desktop is a weak device
    ASSERT_TRUE(MenuSession::get().selectedRegionImageResource);
    EXPECT_EQ(MenuSession::get().selectedRegionImageResource->id, name);
    EXPECT_TRUE(registered(name));

    game->open(kMap);
    game->seconds(1);
    show(region(1));
    // Asked right after opening, with no time in between: on the first showing the loading screen
    // was already up at this point, so here it was not put up at all.
    EXPECT_FALSE(loadingShown());
    EXPECT_EQ(page->page(), 1);
}

TEST_F(LevelNavigationTest, AnotherRegionSwapsTheAtlasAndTheOldOneIsUnregisteredAndDisposed) {
    show(region(1));
    game->seconds(1.5);
    // This reference keeps the old atlas object alive past the swap, so that its id and its
    // disposed state can still be read.
    auto first = MenuSession::get().selectedRegionImageResource;
    ASSERT_TRUE(first);
    auto page = show(region(2));
    EXPECT_TRUE(loadingShown());
    game->seconds(1.5);
    EXPECT_FALSE(loadingShown());
    ASSERT_TRUE(MenuSession::get().selectedRegionImageResource);
    EXPECT_EQ(MenuSession::get().selectedRegionImageResource->id, LevelNavigationMenu::atlasName(2));
    EXPECT_TRUE(first->isDisposed());
    EXPECT_FALSE(registered(first->id));
    // Exactly one is left: the new atlas was registered and the old one taken out, so atlases
    // don't pile up as regions change.
    EXPECT_EQ(GlobalValue::resManager->dynamicResources().size(), 1u);
    // Region 2 of the sample: its first five levels open, the rest locked.
    ASSERT_EQ(page->cards().size(), 12u);
    // Cards are counted from 0, so index 4 is level 5, the last open one, and index 5 is level 6,
    // the first locked one.
    EXPECT_FALSE(page->cards()[4]->locked());
    EXPECT_TRUE(page->cards()[5]->locked());
}

TEST_F(LevelNavigationTest, AnAtlasThatFailsHidesTheLoadingScreenLogsItAndIsTriedAgainNextTime) {
    auto page = show(madeUpRegion(42, 5));
    // Half a second is less than the 1000 ms a successful load keeps the screen up, so a failure
    // must end it early and not wait out the minimum.
    game->seconds(0.5);
    EXPECT_FALSE(loadingShown()) << "the screen must not wait for a picture that will not come";
    EXPECT_TRUE(errorLogged(LevelNavigationMenu::atlasName(42)));
    // Neither the session nor the resource manager may keep the failed atlas, or the next showing
    // could take it for loaded. The cards are filled in all the same.
    EXPECT_FALSE(MenuSession::get().selectedRegionImageResource);
    EXPECT_FALSE(registered(LevelNavigationMenu::atlasName(42)));
    EXPECT_FALSE(page->background());
    EXPECT_EQ(shownLevels(*page), (std::vector<int>{1, 2, 3, 4, 5}));
    // The next showing tries again.
    capture->events.clear();
    // A new region object with the same index, and the log was emptied just before, so the error
    // found below belongs to this second try.
    show(madeUpRegion(42, 5));
    game->seconds(0.5);
    EXPECT_TRUE(errorLogged(LevelNavigationMenu::atlasName(42)));
    EXPECT_FALSE(loadingShown());
}

TEST_F(LevelNavigationTest, FifteenLevelsMakeTwoPagesAndACardOfPage2SelectsLevel13) {
    auto page = show(madeUpRegion(43, 15));
    game->seconds(1.5);
    // Twelve cards fit on a page, so 15 levels need two: 1 to 12 on the first and 13 to 15 on the
    // second.
    EXPECT_EQ(page->pageCount(), 2);
    EXPECT_EQ(shownLevels(*page), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    ASSERT_EQ(page->dots().size(), 2u);
    // Frame 2 marks the dot of the page in view, frame 1 the others.
    EXPECT_EQ(page->dots()[0]->currentFrame(), 2);
    EXPECT_EQ(page->dots()[1]->currentFrame(), 1);
    // A swipe to the right on the first page does nothing; one to the left turns the page.
    ASSERT_TRUE(game->press("level5"));
    game->drag(120, 0, 3);
    game->release();
    game->seconds(1);
    EXPECT_EQ(page->page(), 1);
    EXPECT_EQ(opened("introMenu/Intro"), 0) << "a drag's end is no tap";
    ASSERT_TRUE(game->press("level5"));
    game->drag(-120, 0, 3);
    game->release();
    game->seconds(1);
    EXPECT_EQ(page->page(), 2);
    EXPECT_EQ(shownLevels(*page), (std::vector<int>{13, 14, 15}));
    EXPECT_EQ(page->dots()[1]->currentFrame(), 2);
    // Further left on the last page: nothing.
    ASSERT_TRUE(game->press("level1"));
    game->drag(-120, 0, 3);
    game->release();
    game->seconds(1);
    EXPECT_EQ(page->page(), 2);
    game->sounds().clearPlays();
    // The names belong to the card places and not to the levels: on page 2 the place "level1"
    // holds level 13. The plays were cleared just before, so the one sound counted is this tap's.
    ASSERT_TRUE(game->tap("level1"));
    ASSERT_TRUE(MenuSession::get().selectLevelObj);
    EXPECT_EQ(MenuSession::get().selectLevelObj->name, "LEVEL_13");
    EXPECT_EQ(game->sounds().count("sfx_buttonPress"), 1);
    EXPECT_EQ(opened("introMenu/Intro"), 1);
    // Back to a region of one page: no dot.
    game->open(kMap);
    game->seconds(1);
    show(region(1));
    game->seconds(1.5);
    // Read through the pointer from the first showing: the same page object is filled again for
    // the new region and must drop the two dots it had.
    EXPECT_TRUE(page->dots().empty());
}

TEST_F(LevelNavigationTest, ALockedCardTakesTheTapWithoutSoundOrEffect) {
    auto page = show(region(2));
    game->seconds(1.5);
    ASSERT_TRUE(page->cards()[6]->locked());
    game->sounds().clearPlays();
    // The tap must still find the card and be taken by it; only what follows is missing: no sound,
    // no intro, and the level page stays open.
    ASSERT_TRUE(game->tap("level7"));
    EXPECT_EQ(game->sounds().count("sfx_buttonPress"), 0);
    EXPECT_EQ(opened("introMenu/Intro"), 0);
    EXPECT_EQ(game->currentMenu(), kLevels);
}

} // namespace
