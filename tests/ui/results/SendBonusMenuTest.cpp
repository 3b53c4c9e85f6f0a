// The send-bonus dialog: each used friend's running total on its bar, the names, the send and
// the close, and the points of a shot still pending when the level ended.
#include "ui/results/ResultTestSupport.h"

#include "game/factory/BallFactory.h"
#include "manager/DeltaManager.h"
#include "ui/OutroMenu.h"
#include "ui/SendBonusMenu.h"

namespace {

using namespace resulttest;

// Checks of what the dialog shows use a menu made on its own, while checks of what it leads to put
// one into an entered scene or let the scene open it.
class SendBonusMenuTest : public ResultTest {
protected:
    // Built directly from the pack, bypassing the registered factories, so it works without a
    // scene.
    std::shared_ptr<SendBonusMenu> make() {
        return BaseDisplayObject::create<SendBonusMenu>(inGame, SendBonusMenu::MENU_ID);
    }
    // Turns short tuples of id, colour and points into the list type the dialog takes from the
    // scene; the remaining fields keep their defaults.
    static std::vector<GameScene::FriendBubble> used(std::vector<std::tuple<std::string, std::string, int>> list) {
        std::vector<GameScene::FriendBubble> out;
        for (auto& [qid, color, points] : list) {
            GameScene::FriendBubble f;
            f.qid = qid;
            f.color = color;
            f.points = points;
            out.push_back(f);
        }
        return out;
    }
    // Slots count from 1, so n = 4 gives friend04.
    std::shared_ptr<platform::DisplayObject> slot(SendBonusMenu& m, int n) {
        return m.component("friend0" + std::to_string(n));
    }
    // The width is that of the picture inside the bar clip, the part that grows with the total.
    static float barWidth(const std::shared_ptr<platform::DisplayObject>& s) {
        return child(child(s, "bar"), "bbf_bar_03.png")->width();
    }
    size_t queued() const { return GlobalValue::deltaManager ? GlobalValue::deltaManager->queueLength() : 0; }
};

// The text is the recorded score plus this level's points: 2000 + 500 gives +2,500. The bar runs
// from 33 at nothing to 260 at 5,000, so 2,500 lies halfway, (33 + 260) / 2 = 146.5, and 7,000
// stays at 260. The ball column is the clip frame for the bubble; fire_ball and navy share frame
// 8.
TEST_F(SendBonusMenuTest, EachSlotShowsTheRunningTotalOnABarTowardTheFullMark) {
    struct Case {
        const char* qid;
        const char* bubble;
        int points, recordScore;
        const char* shown;
        float bar;
        int ball;
    };
    const Case cases[] = {
        {"a", "pink", 0, 0, "+0", 33, 3},
        {"b", "fire_ball", 1000, 4000, "+5,000", 260, 8},
        {"c", "navy", 7000, 0, "+7,000", 260, 8},
        {"d", "coconut", 500, 2000, "+2,500", 146.5f, 7},
    };
    nlohmann::ordered_json friends = nlohmann::ordered_json::object();
    for (const Case& c : cases) friends[c.qid] = {{"firstName", std::string("Name") + c.qid}};
    player("1", 10, friends);
    std::vector<std::tuple<std::string, std::string, int>> list;
    for (const Case& c : cases) {
        friendBubble(c.qid, "0", c.recordScore);
        list.emplace_back(c.qid, c.bubble, c.points);
    }
    auto m = make();
    m->setData(used(list));
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.qid);
        auto s = slot(*m, i + 1);
        EXPECT_EQ(text(child(s, "txt01")), c.shown);
        EXPECT_FLOAT_EQ(barWidth(s), c.bar);
        EXPECT_TRUE(child(s, "ball")->visible());
        EXPECT_EQ(frameOf(child(s, "ball")), c.ball);
        EXPECT_EQ(text(child(s, "friend_name_txt")), std::string("Name") + c.qid);
        // Frame 2 belongs to a slot in use; an empty one stays on frame 1, as the next test
        // checks.
        EXPECT_EQ(frameOf(child(s, "social_image")), 2);
        EXPECT_FALSE(m->component("gray_bbf0" + std::to_string(i + 1))->visible());
    }
}

// Up to 14 characters stay whole. From 15 on, the first 12 are kept and three dots follow, so the
// result is 15 long. The third name has two-byte letters: counting bytes would cut it sooner and
// could split a letter.
TEST_F(SendBonusMenuTest, EmptySlotsAreCoveredAndNamesAreCutByCharacters) {
    player("1", 10,
           {{"a", {{"firstName", "Abcdefghijklmn"}}},    // 14: whole
            {"b", {{"firstName", "Abcdefghijklmno"}}},   // 15: cut
            {"c", {{"firstName", "Zoë Åsa Ørnulfå"}}}}); // 15 characters, more bytes
    auto m = make();
    m->setData(used({{"a", "blue", 10}, {"b", "green", 10}, {"c", "orange", 10}}));
    EXPECT_EQ(text(child(slot(*m, 1), "friend_name_txt")), "Abcdefghijklmn");
    EXPECT_EQ(text(child(slot(*m, 2), "friend_name_txt")), "Abcdefghijkl...");
    EXPECT_EQ(text(child(slot(*m, 3), "friend_name_txt")), "Zoë Åsa Ørnu...");
    auto empty = slot(*m, 4);
    EXPECT_TRUE(m->component("gray_bbf04")->visible());
    EXPECT_FALSE(child(empty, "ball")->visible());
    EXPECT_EQ(text(child(empty, "friend_name_txt")), "");
    EXPECT_EQ(text(child(empty, "txt01")), "");
    // An empty slot has no bar at all, unlike a used one with a total of 0, which still shows 33.
    EXPECT_FLOAT_EQ(barWidth(empty), 0);
    EXPECT_EQ(frameOf(child(empty, "social_image")), 1);
}

// Friend b scored 0 and has no record set up, yet still gets an update, so the queue grows by two
// and not by one.
TEST_F(SendBonusMenuTest, SendingQueuesOneUpdatePerFriendThenTheResultOpens) {
    player("1", 10, {{"a", {{"firstName", "A"}}}, {"b", {{"firstName", "B"}}}});
    friendBubble("a", "0", 100);
    enter(3);
    const size_t before = queued();
    auto m = make();
    // The dialog is added by hand, but the scene around it is live, so the result that opens after
    // sending is a real menu change.
    scene->addChild(m);
    m->setData(used({{"a", "blue", 300}, {"b", "pink", 0}}));
    m->toTop();
    run(1);
    tap(m->component("button_SendBonusBubbles"));
    run(1);
    EXPECT_EQ(queued(), before + 2);
    EXPECT_TRUE(m->entries().empty());
    EXPECT_EQ(ppm().getFriendBubble("a")->score(), 100) << "the record grows only on delivery";
    EXPECT_EQ(current(), OutroMenu::MENU_ID);
}

TEST_F(SendBonusMenuTest, CloseOrTheDebugFlagSendsNothingAndTheResultStillOpens) {
    for (bool debugFlag : {false, true}) {
        SCOPED_TRACE(debugFlag);
        // Each pass needs its own player, queue and scene. The first pass also discards the setup
        // the framework has just made.
        TearDown();
        SetUp();
        player("1", 10, {{"a", {{"firstName", "A"}}}});
        friendBubble("a", "0", 100);
        enter(3);
        const size_t before = queued();
        ppm().setBFFFull(debugFlag);
        auto m = make();
        scene->addChild(m);
        m->setData(used({{"a", "blue", 300}}));
        m->toTop();
        run(1);
        // With the debug flag on, Send itself is tapped and must still queue nothing; without it,
        // the close button is used.
        tap(m->component(debugFlag ? "button_SendBonusBubbles" : "button_close"));
        run(1);
        EXPECT_EQ(queued(), before);
        // In the second pass the flag was on before the tap, so this shows it is used up and does
        // not carry over to a later level.
        EXPECT_FALSE(ppm().BFFFull());
        EXPECT_TRUE(ppm().getFriendBubble("a")->active()) << "offered again in a later level";
        EXPECT_EQ(current(), OutroMenu::MENU_ID);
    }
}

TEST_F(SendBonusMenuTest, PointsOfAShotStillPendingAreSettledAndNeverNegative) {
    player("1", 10, {{"a", {{"firstName", "A"}}}, {"b", {{"firstName", "B"}}}});
    friendBubble("a", "0", 0);
    enter(3);
    run(1);
    // The score at the launch is the baseline: 1000 now and 1750 when the level ends make the shot
    // worth 750.
    score(1000);
    scene->useFriendBubble(GameGlobal::ballFactory->getBallColorsInUse()[0], "a");
    ASSERT_EQ(scene->bffFriends().size(), 1u) << "the friend's bubble is on the launcher";
    ASSERT_TRUE(scene->launchBall(true));
    // -1 marks a shot whose points are not known yet; it is not a score and must not reach the
    // dialog's total.
    ASSERT_EQ(scene->bffFriends()[0].points, -1) << "pending from its launch";
    score(1750);
    // The level is lost with the shot still pending: the dialog takes the points since the launch.
    scene->changeMenu(SendBonusMenu::MENU_ID);
    auto m = shown<SendBonusMenu>(SendBonusMenu::MENU_ID);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->entries().size(), 1u);
    EXPECT_EQ(m->entries()[0].points, 750);
    EXPECT_EQ(text(child(slot(*m, 1), "txt01")), "+750");
    // A list the scene cannot settle still gives whole points of 0 or more.
    m->setData(used({{"b", "blue", -1}}));
    EXPECT_EQ(m->entries()[0].points, 0);
}

} // namespace
