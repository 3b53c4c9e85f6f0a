// The level result: its won and lost views, the ask-friends button, the friends' board check
// that decides the rank-and-brag dialog, and where it leads when it leaves.
#include "manager/MenuSession.h"
#include "ui/results/ResultTestSupport.h"

#include "engine/classes/DeltaBlobHandler.h"
#include "game/events/BallEvent.h"
#include "game/objects/Ball.h"
#include "manager/GlobalValue.h"
#include "manager/SNManager.h"
#include "ui/LeaderBoardBragMenu.h"
#include "ui/OutroMenu.h"

namespace {

using namespace resulttest;

// Opens the level result after a win or a loss and checks its texts, its buttons and the menu it
// leads to. SetUp() replaces the source of the friends' board with a recorder, so a test sees each
// request in board.asked and decides when, and with what, board.answer replies. That reply settles
// bragDecision() and the static rank and list of LeaderBoardBragMenu, which in turn decide whether
// leaving leads to the brag or to an intro. Hence the order is player(), enter(), open(), the
// reply, then the tap that leaves.
class OutroMenuTest : public ResultTest {
protected:
    // The board requests made, and a way to answer the last one.
    struct Board {
        // The level and the amount of each request, in the order they were made.
        std::vector<std::pair<std::string, uint32_t>> asked;
        // Holds the callback of the latest request only and is empty until there is one. A test
        // that replies late keeps its own copy.
        std::function<void(const nlohmann::ordered_json&)> answer;
    };
    void SetUp() override {
        ResultTest::SetUp();
        // A skip in the base SetUp() does not end this function by itself, so it has to return
        // here.
        if (IsSkipped()) return;
        // Tests with several cases call SetUp() again on the same fixture, so the requests of the
        // case before must be dropped.
        board = {};
        OutroMenu::topListSource = [this](const std::string& level, uint32_t amount,
                                          std::function<void(const nlohmann::ordered_json&)> cb) {
            board.asked.emplace_back(level, amount);
            board.answer = std::move(cb);
        };
    }
    // The result as the scene opens it after a win (view 1) or a loss (view 0).
    std::shared_ptr<OutroMenu> open(bool won, int points, const std::any& data = {}) {
        // The score and the view type are in place before changeMenu() creates the result. The
        // data is the number of stars, or empty to leave the counting to the dialog.
        score(points);
        OutroMenu::VIEW_TYPE = won ? 1 : 0;
        scene->changeMenu(OutroMenu::MENU_ID, data);
        auto outro = shown<OutroMenu>(OutroMenu::MENU_ID);
        EXPECT_TRUE(outro);
        run(1);
        return outro;
    }
    // Reads the frames of the three stars from left to right: 1 is a star won, 2 an empty one. Two
    // stars give 1, 1, 2.
    static std::vector<int> stars(OutroMenu& o) {
        std::vector<int> f;
        for (int i = 1; i <= 3; ++i) f.push_back(frameOf(child(o.component("star_big" + std::to_string(i)), "star")));
        return f;
    }
    // Builds a successful board reply, with error code 0 and the records in the order given. A
    // value may be a number or a string.
    static nlohmann::ordered_json records(std::vector<std::pair<std::string, nlohmann::ordered_json>> r) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (auto& [qid, value] : r) list.push_back({{"qid", qid}, {"value", value}});
        return {{"errorCode", 0}, {"records", list}};
    }
    // Makes friends with the qids f1 to fn, the same ids that the board records use.
    static nlohmann::ordered_json friends(int n) {
        nlohmann::ordered_json f = nlohmann::ordered_json::object();
        for (int i = 1; i <= n; ++i) f["f" + std::to_string(i)] = {{"firstName", "Friend" + std::to_string(i)}};
        return f;
    }
    Board board;
};

TEST_F(OutroMenuTest, AWinShowsStarsScoreBestAndRewards) {
    player("1", 10);
    enter(3);
    auto o = open(true, 30000, 2u);
    EXPECT_EQ(text(o->component("outroTitle_txt")), "Level 3");
    EXPECT_EQ(text(o->component("outro_comapleted_txt")), "Level Complete!");
    EXPECT_EQ(text(o->component("score_number")), "30,000");
    EXPECT_EQ(o->shownScore(), 30000);
    EXPECT_EQ(stars(*o), (std::vector<int>{1, 1, 2})) << "the stars the scene handed over";
    EXPECT_EQ(frameOf(o->component("monkey")), 1);
    EXPECT_EQ(frameOf(child(o->component("button_next"), "button_next_ani")), 1);
    EXPECT_EQ(text(o->component("highScore_txt")), "Best");
    EXPECT_EQ(text(o->component("highScore_number")), "1,000") << "the level's stored best";
    EXPECT_EQ(text(o->component("bonuse_energy")), "+3");
    EXPECT_EQ(text(o->component("bonuse_coin")), "+0");
    // The coin reward stays on view even though its amount is +0.
    for (const char* part : {"reward_txt", "bonuse_energy", "bonuse_coin", "power", "coin"})
        EXPECT_TRUE(o->component(part)->visible()) << part;
    EXPECT_FALSE(o->component("starless_txt")->visible());
    EXPECT_FALSE(o->component("SN_bonus")->visible());
    EXPECT_FALSE(o->component("newHighScore")->visible());
}

TEST_F(OutroMenuTest, ALossShowsEmptyStarsTheTargetAndNoRewardsAndNeverAsksTheBoard) {
    struct Case {
        const char* mode;
        bool starless, connectBonus;
    };
    // The two modes differ only in the extra part: mode "1" shows the starless text, mode "24" the
    // bonus for connecting.
    for (const Case& c : {Case{"1", true, false}, Case{"24", false, true}}) {
        SCOPED_TRACE(c.mode);
        TearDown();
        SetUp();
        player(c.mode, 10);
        enter(3);
        auto o = open(false, 40000);
        // 40,000 points are above every star value of the level, but a loss shows no stars
        // whatever the score.
        EXPECT_EQ(stars(*o), (std::vector<int>{2, 2, 2}));
        EXPECT_EQ(text(o->component("outro_comapleted_txt")), "Level Failed");
        EXPECT_EQ(text(o->component("highScore_txt")), "Target");
        EXPECT_EQ(text(o->component("highScore_number")), "23,000") << "the one-star score";
        EXPECT_EQ(frameOf(o->component("monkey")), 2);
        EXPECT_EQ(frameOf(child(o->component("button_next"), "button_next_ani")), 2);
        for (const char* part : {"reward_txt", "bonuse_energy", "bonuse_coin", "power", "coin", "newHighScore"})
            EXPECT_FALSE(o->component(part)->visible()) << part;
        EXPECT_EQ(o->component("starless_txt")->visible(), c.starless);
        EXPECT_EQ(o->component("SN_bonus")->visible(), c.connectBonus);
        if (c.connectBonus) {
            EXPECT_EQ(text(child(o->component("SN_bonus"), "fb_bonus_txt")), "Connect and get:");
            EXPECT_EQ(text(child(o->component("SN_bonus"), "txt_fb_bonus_cashCoins")), "12 Cash\n2,000 Coins");
        }
        EXPECT_TRUE(board.asked.empty());
    }
}

// The coins a win paid add up on the result: the star bonus, and beside it the coin bubbles the
// baskets caught (which the wallet got during the level).
TEST_F(OutroMenuTest, AWinShowsTheCoinsOfTheCoinBubblesBesideTheStarBonus) {
    player("1", 10);
    enter(3);
    // The catches are reported to the scene while the level is still on, because the result only
    // shows what was collected by then.
    for (double x : {100.0, 540.0, 300.0}) {
        auto coin = std::make_shared<Ball>();
        coin->setName("coin");
        coin->setPosition2D(x, 900);
        BallEvent e(BallEvent::BALL_IN_BASKET, coin.get());
        scene->dispatchEvent(e);
    }
    auto o = open(true, 30000, 2u);
    // 3 x 5 = 15, kept apart from the star bonus in bonuse_coin.
    EXPECT_EQ(text(o->component("bonuse_coinBalls")), "+15") << "three coin bubbles at 5 coins";
    for (const char* part : {"coin_balls", "bonuse_coinBalls", "reward_stars_txt", "reward_balls_txt"})
        EXPECT_TRUE(o->component(part)->visible()) << part;
    EXPECT_FALSE(o->component("lose_reason_txt")->visible());
}

// A lost level says why, in the words of the loss offer before it.
TEST_F(OutroMenuTest, ALossSaysWhyTheLevelWasLost) {
    for (int reason : {1, 2, 3}) {
        SCOPED_TRACE(reason);
        TearDown();
        SetUp();
        player("1", 10);
        enter(3);
        GameGlobal::world->setBubbleCounter(0);
        // The reason enters through showOutro(), as open() has no way to pass it; the result
        // opened next must still know it.
        scene->showOutro(120, false, reason);
        auto o = open(false, 120);
        EXPECT_TRUE(o->component("lose_reason_txt")->visible());
        // The reason's number is the end of the text's key, so reason 2 reads "$lose_describe2".
        EXPECT_EQ(text(o->component("lose_reason_txt")),
                  GlobalValue::locString("$lose_describe" + std::to_string(reason)));
        for (const char* part : {"coin_balls", "bonuse_coinBalls", "reward_balls_txt"})
            EXPECT_FALSE(o->component(part)->visible()) << part;
    }
}

TEST_F(OutroMenuTest, AWinOpenedWithoutDataCountsTheStarsOfTheFinalScore) {
    // Star values 23000, 28000, 33000: as after the send-bonus dialog.
    player("24", 10);
    enter(3);
    // Reaching a value exactly is enough for its star: 22,999 gives none and 23,000 gives one.
    // 28,001 gives two and 40,000 all three.
    const std::pair<int, std::vector<int>> cases[] = {
        {22999, {2, 2, 2}}, {23000, {1, 2, 2}}, {28001, {1, 1, 2}}, {40000, {1, 1, 1}}};
    for (const auto& [points, want] : cases) {
        SCOPED_TRACE(points);
        // No data is passed, so the stars can only come from the score.
        auto o = open(true, points);
        EXPECT_EQ(stars(*o), want);
    }
}

TEST_F(OutroMenuTest, TheAskButtonFollowsTheModeTheUnlockLevelAndAnEarlierRequest) {
    struct Case {
        const char* mode;
        int reached;
        bool askedBefore;
        int frame;
        bool touchable, lock;
    };
    // In mode "1" the button is locked either by a reached level of 6 or by an earlier request,
    // and both look the same. Mode "24" shows frame 1 and ignores both conditions: with level 3
    // reached and a request made, it can still be touched.
    const Case cases[] = {{"1", 10, false, 2, true, false},
                          {"1", 6, false, 2, false, true},
                          {"1", 10, true, 2, false, true},
                          {"24", 3, true, 1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.reached));
        TearDown();
        SetUp();
        player(c.mode, c.reached);
        enter(3);
        // Set before the result opens, since the button's state is checked right after opening.
        GlobalValue::askBubbleFromFriendsUsed = c.askedBefore;
        auto o = open(true, 100, 0u);
        auto button = o->component("button_bff_ani");
        EXPECT_EQ(frameOf(child(button, "button_bff")), c.frame);
        EXPECT_EQ(button->touchable(), c.touchable);
        EXPECT_EQ(o->component("ask_lock")->visible(), c.lock);
    }
}

TEST_F(OutroMenuTest, AConfirmedRequestLocksTheButtonUntilTheDialogLeaves) {
    player("1", 10);
    enter(3);
    auto o = open(true, 100, 0u);
    auto button = o->component("button_bff_ani");
    tap(button);
    // The confirmation is the modal's; the player's yes sends "bubbleSent".
    platform::Event sent(SNManager::SN_BUBBLE_SENT);
    // Sending the event directly takes the place of the player's yes, so the test needs no modal.
    GlobalValue::snManager->dispatchEvent(sent);
    EXPECT_FALSE(button->touchable());
    EXPECT_TRUE(o->component("ask_lock")->visible());
    EXPECT_TRUE(GlobalValue::askBubbleFromFriendsUsed);
    // Replay is one way out of the result; leaving clears the flag, so the request blocks the
    // button for this result only.
    tap(o->component("button_replay"));
    run(1);
    EXPECT_FALSE(GlobalValue::askBubbleFromFriendsUsed) << "cleared when the result leaves";
}

TEST_F(OutroMenuTest, TheBoardIsAskedOnlyInSocialModeForAScoreAboveTheIntrosBest) {
    struct Case {
        const char* mode;
        double introBest;
        size_t asks;
    };
    // The score must be above the intro's best: 30,000 against 29,999 asks, 30,000 against 30,000
    // does not. Mode "24" does not ask even with a best of 0.
    for (const Case& c : {Case{"1", 29999, 1}, Case{"1", 30000, 0}, Case{"24", 0, 0}}) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.introBest));
        TearDown();
        SetUp();
        player(c.mode, 10, friends(2));
        enter(3);
        MenuSession::get().introMenuScore = c.introBest;
        open(true, 30000, 3u);
        // An ASSERT, because the next check reads the first request.
        ASSERT_EQ(board.asked.size(), c.asks);
        if (c.asks) {
            // The level goes out as the bare number "3", and the amount is the largest signed
            // 32-bit value, so in practice the board is not cut short.
            EXPECT_EQ(board.asked[0], (std::pair<std::string, uint32_t>{"3", 2147483647u}));
        }
    }
}

TEST_F(OutroMenuTest, TheBoardCheckCountsFriendsBelowTheScoreInTheBoardsOrder) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, nlohmann::ordered_json>> board;
        int rank;
        std::vector<std::string> beaten;
    };
    // The rank is the place of the first beaten friend, counting friends only. In the first case
    // f1 and f2 are not below 30,000, so f3 gives rank 3, and its value counts although it is a
    // string. In the third case the player and the stranger are skipped, f1 is first and f2 gives
    // rank 2. With nobody beaten the rank is 0. The list stops at five friends.
    const Case cases[] = {
        {"an equal value is not beaten", {{"f1", 40000}, {"f2", 30000}, {"f3", "29999"}}, 3, {"f3"}},
        {"seven below: the first five",
         {{"f1", 1}, {"f2", 2}, {"f3", 3}, {"f4", 4}, {"f5", 5}, {"f6", 6}, {"f7", 7}},
         1,
         {"f1", "f2", "f3", "f4", "f5"}},
        {"the player and strangers are not counted",
         {{"100", 10}, {"stranger", 10}, {"f1", 50000}, {"f2", 10}},
         2,
         {"f2"}},
        {"nobody below", {{"f1", 30001}}, 0, {}},
    };
    player("1", 10, friends(7));
    // Makes the record "100" in the third case the player's own.
    GlobalEngine::qid = "100";
    enter(3);
    // The cases share one level without a new SetUp(), so each reply must replace the rank and
    // list of the one before. The last case proves it by ending with 0 and an empty list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto o = open(true, 30000, 3u);
        // Calling an empty std::function throws, so the case stops here if no request was made.
        ASSERT_TRUE(board.answer);
        board.answer(records(c.board));
        EXPECT_EQ(o->bragDecision(), !c.beaten.empty());
        EXPECT_EQ(LeaderBoardBragMenu::currentLevelRank, c.rank);
        std::vector<std::string> got;
        for (const auto& r : LeaderBoardBragMenu::friendsBeaten) got.push_back(r["qid"].get<std::string>());
        EXPECT_EQ(got, c.beaten);
    }
    EXPECT_EQ(LeaderBoardBragMenu::levelName, "LEVEL_3");
}

TEST_F(OutroMenuTest, AnErrorReplyOrOneAfterLeavingGivesNoBrag) {
    player("1", 10, friends(2));
    enter(3);
    auto o = open(true, 30000, 3u);
    board.answer({{"errorCode", 5}, {"errorStr", "down"}});
    EXPECT_FALSE(o->bragDecision());
    // Asked again, answered only once the result has gone: the next intro opens.
    o = open(true, 30000, 3u);
    // Copied before leaving, so that the reply can still be delivered when the result is gone.
    auto late = board.answer;
    tap(o->component("button_next"));
    run(1);
    // f1 with 10 points would count as beaten in time; only the lateness of the reply keeps the
    // brag away.
    late(records({{"f1", 10}}));
    EXPECT_FALSE(o->bragDecision());
    EXPECT_EQ(current(), "introMenu/Intro");
}

TEST_F(OutroMenuTest, LeavingOpensTheIntroOfTheNextOrTheSameLevelOrTheBrag) {
    struct Case {
        const char* name;
        bool won;
        const char* button; // "" the back key
        bool beatFriend;
        const char* next;
        const char* level;
        bool replay;
    };
    // Only "next" moves on to LEVEL_4. The back key acts like replay, also after a win. A beaten
    // friend changes the menu that opens but not the level selected.
    const Case cases[] = {
        {"next after a win", true, "button_next", false, "introMenu/Intro", "LEVEL_4", false},
        {"replay", true, "button_replay", false, "introMenu/Intro", "LEVEL_3", true},
        {"back key", true, "", false, "introMenu/Intro", "LEVEL_3", true},
        {"beaten friends", true, "button_next", true, "leaderBoardBrag/leaderboard02", "LEVEL_4", false},
        {"replay after a loss", false, "button_replay", false, "introMenu/Intro", "LEVEL_3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        player("1", 10, friends(1));
        enter(3);
        auto o = open(c.won, 30000, c.won ? std::any(3u) : std::any());
        // The reply has to come before the tap, because leaving uses the decision made by then.
        if (c.beatFriend) board.answer(records({{"f1", 10}}));
        if (*c.button) {
            tap(o->component(c.button));
        } else {
            backKey();
        }
        run(1);
        EXPECT_EQ(current(), c.next);
        EXPECT_EQ(MenuSession::get().selectLevelObj->name, c.level);
        EXPECT_EQ(MenuSession::get().replayGame, c.replay);
        EXPECT_FALSE(scene->outroShow());
        EXPECT_FALSE(ppm().BFFFull());
        // The session is shared and reached through get(), so the flag is put back for the cases
        // that follow.
        MenuSession::get().replayGame = false;
    }
}

TEST_F(OutroMenuTest, AReplyAfterTheDialogIsDisposedIsDropped) {
    player("1", 10, friends(1));
    enter(3);
    auto o = open(true, 30000, 3u);
    auto late = board.answer;
    // The variable o still holds the dialog, so the object is alive when the reply comes, and it
    // is the disposal that must make it drop the reply.
    scene->dispose();
    scene.reset();
    late(records({{"f1", 10}}));
    // A reply let through would have given rank 1 and one beaten friend, since f1's 10 points are
    // below 30,000.
    EXPECT_EQ(LeaderBoardBragMenu::currentLevelRank, 0);
    EXPECT_TRUE(LeaderBoardBragMenu::friendsBeaten.empty());
}

TEST_F(OutroMenuTest, TheResultOpensTheNetworkSoFriendsGiftsComeInBetweenLevels) {
    player("1", 10);
    auto& deltas = DeltaBlobHandler::instance();
    enter(3);
    GlobalEngine::setDisableNetwork(true); // as in play
    // Shows that the timer is stopped during play, so that finding it running below is the work of
    // the result.
    EXPECT_FALSE(deltas.timerRunning());
    open(true, 100, 0u);
    EXPECT_FALSE(GlobalEngine::disableNetwork());
    EXPECT_TRUE(deltas.timerRunning()) << "the incoming friend deltas are pulled again";
}

} // namespace
