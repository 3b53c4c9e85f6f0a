// The rank-and-brag dialog: the rank as an English ordinal, the cups, the row of beaten friends
// with their names at once, the brag's cool-down and the way on.
#include "ui/results/ResultTestSupport.h"

#include "manager/PushNotificationManager.h"
#include "ui/LeaderBoardBragMenu.h"
#include "ui/components/LeaderboardBragFriendItem.h"

namespace {

using namespace resulttest;

// Checks what the rank-and-brag dialog shows and what its buttons do. The dialog takes its input
// from the static members currentLevelRank, levelName and friendsBeaten, so a test fills those
// first and then calls setData() or opens the menu through the scene. The display tests use a
// dialog built by make(), without entering a level; the tests of the buttons enter level 3 and
// follow the scene to the next menu.
class LeaderBoardBragMenuTest : public ResultTest {
protected:
    std::shared_ptr<LeaderBoardBragMenu> make() {
        return BaseDisplayObject::create<LeaderBoardBragMenu>(shared, LeaderBoardBragMenu::MENU_ID);
    }
    // The list is static and outlives a single dialog, so it is emptied before it is filled. The
    // order of the qids is the order of the row.
    static void beaten(std::vector<std::string> qids) {
        LeaderBoardBragMenu::friendsBeaten.clear();
        for (auto& q : qids) LeaderBoardBragMenu::friendsBeaten.push_back({{"qid", q}, {"value", 10}});
    }
    // Counts the pushes asked for so far, or 0 without a manager. Tests compare it with a count
    // taken before the tap, so earlier pushes do not matter.
    size_t pushes() const {
        auto* push = GlobalValue::pushNotificationManager.get();
        return push ? push->asked().size() : 0;
    }
};

TEST_F(LeaderBoardBragMenuTest, RanksReadAsEnglishOrdinals) {
    // 11, 12 and 13 take "th" although they end in 1, 2 and 3, and so do 111 and 112, while 21 and
    // 101 follow their last digit. Rank 0 has no ordinal and reads "Last".
    const std::pair<int, const char*> cases[] = {{0, "Last"},    {1, "1st"},     {2, "2nd"},    {3, "3rd"},
                                                 {4, "4th"},     {5, "5th"},     {11, "11th"},  {12, "12th"},
                                                 {13, "13th"},   {21, "21st"},   {22, "22nd"},  {23, "23rd"},
                                                 {101, "101st"}, {111, "111th"}, {112, "112th"}};
    player("1", 10);
    auto m = make();
    for (const auto& [rank, want] : cases) {
        LeaderBoardBragMenu::currentLevelRank = rank;
        // setData() reads the static rank again, so one dialog serves all the cases.
        m->setData({});
        EXPECT_EQ(text(m->component("txt_rank")), want) << rank;
    }
}

TEST_F(LeaderBoardBragMenuTest, TheFirstThreePlacesWinACup) {
    struct Case {
        int rank;
        bool cup;
        int frame;
        const char* caption;
    };
    // Rank 4 comes last on purpose of order: the same dialog has just shown the bronze cup, so the
    // cup must be hidden, its frame set back to 1 and the caption emptied.
    const Case cases[] = {
        {1, true, 1, "Gold Cup!"}, {2, true, 2, "Silver Cup!"}, {3, true, 3, "Bronze Cup!"}, {4, false, 1, ""}};
    player("1", 10);
    auto m = make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        LeaderBoardBragMenu::currentLevelRank = c.rank;
        m->setData({});
        auto cup = m->component("jiangbei");
        EXPECT_EQ(cup->visible(), c.cup);
        EXPECT_EQ(frameOf(cup), c.frame);
        EXPECT_EQ(text(m->component("txt")), c.caption);
    }
}

TEST_F(LeaderBoardBragMenuTest, BeatenFriendsFillARowThatStaysCentredWithTheirNamesAtOnce) {
    player("1", 10,
           {{"a", {{"firstName", "Annabella"}}},  // 9: cut
            {"b", {{"firstName", "Bettina"}}},    // 7: whole
            {"c", {{"firstName", "Çağlayan"}}}}); // 8 characters, more bytes
    auto m = make();
    ASSERT_TRUE(m->group());
    EXPECT_FALSE(m->component("friendsItem")) << "the template is gone once copied";
    // Taken before any data is set, as the resting place of the group that the shifts below are
    // measured from.
    const float x0 = m->group()->x();
    const float firstX = m->items()[0]->getChildAt(0)->x();
    // Five items stand 83 apart, so the fifth is 332 to the right of the first.
    EXPECT_FLOAT_EQ(m->items()[4]->getChildAt(0)->x() - firstX, 4 * 83);
    LeaderBoardBragMenu::currentLevelRank = 2;
    beaten({"a", "b", "c"});
    m->setData({});
    size_t inRow = 0;
    // Items without a friend are taken out of the group, so the parent tells which ones are in the
    // row.
    for (auto& item : m->items()) inRow += item->parent() == m->group().get();
    EXPECT_EQ(inRow, 3u);
    EXPECT_FLOAT_EQ(m->group()->x() - x0, 83) << "moved right by 83 x (5 - 3) / 2";
    // No picture has arrived: the names show all the same.
    EXPECT_EQ(text(m->items()[0]->component("txt_name")), "Annab..");
    EXPECT_EQ(text(m->items()[1]->component("txt_name")), "Bettina");
    // The name is cut after five characters, not five bytes: "Ç" and "ğ" take two bytes each, so
    // five bytes would end at "Çağ".
    EXPECT_EQ(text(m->items()[2]->component("txt_name")), "Çağla..");
    beaten({"a", "b", "c", "a", "b"});
    m->setData({});
    // A full row has no shift, 83 x (5 - 5) / 2 = 0, so the group must return to its start and not
    // add to the earlier shift.
    EXPECT_FLOAT_EQ(m->group()->x(), x0);
}

TEST_F(LeaderBoardBragMenuTest, TellingTheFriendsWaitsForTheCoolDown) {
    struct Case {
        int64_t secondsSinceLast;
        bool sent;
    };
    // The wait is 18 hours, or 64,800 seconds, and must be exceeded: exactly 64,800 still sends
    // nothing, 64,801 sends.
    for (const Case& c : {Case{10 * 3600, false}, Case{18 * 3600, false}, Case{18 * 3600 + 1, true}}) {
        SCOPED_TRACE(c.secondsSinceLast);
        TearDown();
        SetUp();
        player("1", 10, {{"a", {{"firstName", "A"}}}, {"b", {{"firstName", "B"}}}});
        enter(3);
        LeaderBoardBragMenu::levelName = "LEVEL_3";
        LeaderBoardBragMenu::currentLevelRank = 1;
        // The statics are filled before changeMenu() opens the dialog.
        beaten({"a", "b"});
        scene->changeMenu(LeaderBoardBragMenu::MENU_ID);
        auto m = shown<LeaderBoardBragMenu>(LeaderBoardBragMenu::MENU_ID);
        ASSERT_TRUE(m);
        run(1);
        const size_t before = pushes();
        const int64_t tapped = nowSeconds();
        const int64_t last = tapped - c.secondsSinceLast;
        // Set just before the tap, so that the time passed is exactly the case's number of
        // seconds.
        ppm().setLastBragTime(last);
        tap(m->component("button_tellFriends_ani"));
        run(1);
        auto* push = GlobalValue::pushNotificationManager.get();
        ASSERT_EQ(pushes(), before + (c.sent ? 1 : 0));
        if (c.sent) {
            EXPECT_EQ(push->asked().back().first, (std::vector<std::string>{"a", "b"}));
            // Compared character by character, including the space at the start and the two spaces
            // after the level name.
            EXPECT_EQ(push->asked().back().second,
                      " just crushed your score on LEVEL_3  in Pondaro! Are you going to take that?");
            EXPECT_EQ(ppm().lastBragTime(), tapped);
        } else {
            // A refused brag leaves the stored time alone, so tapping during the wait does not
            // prolong it.
            EXPECT_EQ(ppm().lastBragTime(), last);
        }
        EXPECT_EQ(current(), "introMenu/Intro") << "the level the result advanced to";
    }
}

TEST_F(LeaderBoardBragMenuTest, ContinueAndTheBackKeyGoOnWithoutTelling) {
    for (bool viaBackKey : {false, true}) {
        SCOPED_TRACE(viaBackKey);
        TearDown();
        SetUp();
        player("1", 10, {{"a", {{"firstName", "A"}}}});
        enter(3);
        beaten({"a"});
        LeaderBoardBragMenu::currentLevelRank = 1;
        scene->changeMenu(LeaderBoardBragMenu::MENU_ID);
        auto m = shown<LeaderBoardBragMenu>(LeaderBoardBragMenu::MENU_ID);
        run(1);
        // Counted once the dialog is open, so the comparison below covers only the way out.
        const size_t before = pushes();
        if (viaBackKey) {
            backKey();
        } else {
            tap(m->component("button_continueOnly"));
        }
        run(1);
        EXPECT_EQ(pushes(), before);
        EXPECT_EQ(current(), "introMenu/Intro");
    }
}

} // namespace
