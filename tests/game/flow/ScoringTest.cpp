/*
 * Checks how a level's points, shot combo, coins, bird awards and stars react to game events. The
 * fixture starts a level, then keeps a copy of the score events the scene sends out. The helpers
 * send a popped or landed ball into that scene, and the tests compare the recorded events with
 * what scorer() holds. Combo and score carry over from step to step inside a test, so a table
 * either starts a new game for a case or compares with the score before it.
 */
#include "game/flow/FlowTestSupport.h"

#include "game/events/BallHitHummingbirdEvent.h"
#include "game/gamemode/GameMode.h"
#include "game/objects/Hummingbird.h"
#include "platform/display/TextField.h"

namespace {

using namespace pondaro;
using flowtest::FlowTest;
using flowtest::looseBall;

class ScoringTest : public FlowTest {
protected:
    std::vector<ScoreEvent> scores;
    void SetUp() override {
        FlowTest::SetUp();
        start();
        scene->addEventListener(ScoreEvent::SCORE,
                                [this](platform::Event& e) { scores.push_back(static_cast<ScoreEvent&>(e)); });
    }
    void pop(double x = 100, double y = 200) {
        auto b = looseBall(x, y);
        sendBall(BallEvent::EXPLODE, b.get());
    }
    // The x picks the basket, the name picks the kind of ball, and shotScore is what the ball has
    // gathered before landing. It has to be set before the event goes out, because the payout is
    // made from it.
    void land(double x, const std::string& name = "fruit", unsigned shotScore = 0) {
        auto b = looseBall(x, 900, Ball::PHYSICS_INACTIVE, name);
        b->accumulatedShotScore = shotScore;
        sendBall(BallEvent::BALL_IN_BASKET, b.get());
    }
};

TEST_F(ScoringTest, PopsScoreByShotComboAndNotInTheBonusModesOrAfterGameOver) {
    // The points follow 10 * (shots + 1): no hit pays 10, two hits pay 30, five pay 60.
    struct Case {
        int successfulShots;
        int mode;
        bool gameOver;
        int points; // 0: no score event
    } cases[] = {
        {0, GameMode::GM_PLAY, false, 10},
        // The combo already counts the shot when its pops score.
        {1, GameMode::GM_PLAY, false, 20},
        {2, GameMode::GM_PLAY, false, 30},
        {5, GameMode::GM_PLAY, false, 60},
        {1, GameMode::GM_BONUS, false, 0},
        {1, GameMode::GM_COIN_BONUS, false, 0},
        {1, GameMode::GM_END, false, 20},
        {1, GameMode::GM_PLAY, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.successfulShots << " shots, mode " << c.mode);
        // Clears the combo and the score of the case before, so the level score after one pop
        // equals that pop's points.
        send(GameEvent::NEW_GAME);
        world->setGameOverFlag(c.gameOver);
        for (int i = 0; i < c.successfulShots; ++i) sendBall(BallEvent::RACK_HIT_SUCCESS);
        GameGlobal::currentGameMode = c.mode;
        scores.clear();
        pop(120, 240);
        if (c.points == 0) {
            EXPECT_TRUE(scores.empty());
            EXPECT_EQ(scorer().levelScore(), 0);
        } else {
            ASSERT_EQ(scores.size(), 1u);
            EXPECT_EQ(scores[0].deltaScore, c.points);
            EXPECT_EQ(scores[0].levelScore, static_cast<unsigned>(c.points));
            EXPECT_EQ(scores[0].x, 120);
            EXPECT_EQ(scores[0].y, 240);
        }
    }
}

TEST_F(ScoringTest, SettingThePopScoreZeroesTheCombo) {
    sendBall(BallEvent::RACK_HIT_SUCCESS);
    sendBall(BallEvent::RACK_HIT_SUCCESS);
    // Two hits would make a pop worth three times the base. With the combo back at 0 the new base
    // of 20 is paid once, so 20 rather than 60.
    scorer().setBubblePopScore(20);
    EXPECT_EQ(scorer().numConsecutiveShots(), 0u);
    pop();
    EXPECT_EQ(scores.back().deltaScore, 20);
}

TEST_F(ScoringTest, BasketsScoreByTheBallsXWithExclusiveBorders) {
    // The paying ranges are 0 to 183 and 456 to 640 for 250 points, and 255 to 381 for 500. The
    // border values themselves pay nothing, so 182.9 scores and 183 does not.
    struct Case {
        double x;
        int points; // 0: nothing
    } cases[] = {{0, 0},       {0.5, 250}, {182.9, 250}, {183, 0},     {220, 0},     {255, 0}, {255.5, 500},
                 {380.9, 500}, {381, 0},   {456, 0},     {456.1, 250}, {639.9, 250}, {640, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        scores.clear();
        // The score runs on through the table, so the check is on the gain of this landing.
        int before = scorer().levelScore();
        land(c.x);
        if (c.points == 0) {
            EXPECT_TRUE(scores.empty());
        } else {
            ASSERT_EQ(scores.size(), 1u);
            EXPECT_EQ(scores[0].deltaScore, c.points);
        }
        EXPECT_EQ(scorer().levelScore(), before + c.points);
    }
}

TEST_F(ScoringTest, QuickLandingsInOneBasketAddUpInItsText) {
    land(320);
    // No time passes between the two landings, so the second one finds the text of the first still
    // up and raises it from 500 to 1000 instead of adding a second child.
    land(320);
    EXPECT_EQ(scorer().levelScore(), 1000);
    // The text of the centre basket is on the text layer, showing the sum.
    ASSERT_EQ(scene->txtEffectSprite->numChildren(), 1);
    auto text = std::dynamic_pointer_cast<platform::TextField>(scene->txtEffectSprite->getChildAt(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "1000");
    EXPECT_EQ(text->color(), 0x30F3D3u);
}

TEST_F(ScoringTest, ASpoiledFruitTakesPointsButNeverBelowZeroAndShowsRed) {
    land(320, "fruit");
    land(100, "spoiled_fruit", 100); // -(250 + 100)
    EXPECT_EQ(scorer().levelScore(), 150);
    land(320, "spoiled_fruit", 200); // -700
    EXPECT_EQ(scorer().levelScore(), 0);
    // The event carries the full loss, 500 + 200, even though only 150 points were left to take.
    EXPECT_EQ(scores.back().deltaScore, -700);
    auto text = std::dynamic_pointer_cast<platform::TextField>(
        scene->txtEffectSprite->getChildAt(scene->txtEffectSprite->numChildren() - 1));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->color(), 0xFF0000u);
}

TEST_F(ScoringTest, BirdBouncesAddToTheShotScoreAndPayOnLanding) {
    auto ball = looseBall(320, 900, Ball::PHYSICS_INACTIVE, "fruit");
    Hummingbird plain;
    plain.setName("hummingbird");
    Hummingbird doubler;
    doubler.setName("hummingbird_2x");
    // The totals are running ones for the same ball: the plain bird adds 25, 50, then 100, and the
    // doubling bird adds 200.
    struct Case {
        Hummingbird* bird;
        unsigned total;
    } bounces[] = {{&plain, 25}, {&plain, 75}, {&plain, 175}, {&doubler, 375}};
    for (const auto& b : bounces) {
        BallHitHummingbirdEvent e(ball.get(), b.bird);
        scene->dispatchEvent(e);
        EXPECT_EQ(ball->accumulatedShotScore, b.total);
    }
    EXPECT_EQ(scorer().levelScore(), 0) << "bounces pay only in a basket";
    sendBall(BallEvent::BALL_IN_BASKET, ball.get());
    EXPECT_EQ(scorer().levelScore(), 500 + 375);
}

TEST_F(ScoringTest, CoinBallsPayCoinsInsteadOfPoints) {
    settings->ints["coinBallAward"] = 7;
    land(100, "coin");
    world->setIsBonusRound(true);
    land(540, "coin");
    land(200, "coin"); // between baskets
    EXPECT_EQ(scorer().levelScore(), 0);
    EXPECT_TRUE(scores.empty());
    ASSERT_EQ(hooks->coinGrants.size(), 2u);
    EXPECT_EQ(hooks->coinGrants[0], nlohmann::json({7, "gameplay", "coins_drop", "5"}));
    EXPECT_EQ(hooks->coinGrants[1], nlohmann::json({7, "gameplay", "coins_bonus_round", "5"}));
    EXPECT_EQ(scorer().coinsFromBalls(), 14) << "the level keeps the coins its balls paid, for the result";
}

TEST_F(ScoringTest, TheAwardTableUpgradesBirdsAtItsCombos) {
    // Pairs the combo at the moment of the change with the suffix sent, which also shows that the
    // hit is counted before the event goes out.
    std::vector<std::pair<unsigned, std::string>> changes;
    int appears = 0;
    scene->addEventListener(GameEvent::BIRD_APPEAR, [&](platform::Event&) { ++appears; });
    scene->addEventListener(GameEvent::BIRD_CHANGE, [&](platform::Event& e) {
        changes.emplace_back(scorer().numConsecutiveShots(), static_cast<GameEvent&>(e).value().get<std::string>());
    });
    // Thirty hits run past the last entry at 24, so the list also shows that no change comes from
    // 25 to 30.
    for (int i = 0; i < 30; ++i) sendBall(BallEvent::RACK_HIT_SUCCESS);
    EXPECT_EQ(appears, 30);
    std::vector<std::pair<unsigned, std::string>> expected = {{4, "_2x"},        {6, "_splitter"}, {9, "_2x"},
                                                              {12, "_splitter"}, {15, "_2x"},      {18, "_splitter"},
                                                              {21, "_2x"},       {24, "_splitter"}};
    EXPECT_EQ(changes, expected);
    int gone = 0;
    scene->addEventListener(GameEvent::BIRD_DISAPPEAR, [&](platform::Event&) { ++gone; });
    sendBall(BallEvent::RACK_HIT_MISS);
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(scorer().numConsecutiveShots(), 0u);
}

// A score that reaches a threshold earns that star: the rank and the star level agree.
TEST_F(ScoringTest, StarsAroundEachThreshold) {
    struct Case {
        int score;
        unsigned stars;
    } cases[] = {{0, 0},     {22999, 0}, {23000, 1}, {23001, 1}, {27999, 1}, {28000, 2},
                 {28001, 2}, {32999, 2}, {33000, 3}, {33001, 3}, {99999, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        EXPECT_EQ(scorer().getStarLevel(static_cast<unsigned>(c.score)), c.stars);
        EXPECT_EQ(world->levelDef()->getRankFromScore(static_cast<unsigned>(c.score)), c.stars);
    }
    EXPECT_EQ(scorer().getPointsForLevelStars(0), 23000u);
    EXPECT_EQ(scorer().getPointsForLevelStars(3), 33000u);
}

TEST_F(ScoringTest, StarEventsOnRankChangesOnlyAndOneForTwoThresholds) {
    std::vector<std::string> events = record({GameEvent::STAR_EARNED, GameEvent::STAR_REMOVED});
    scorer().setLevelScore(22999);
    scorer().setLevelScore(23000);
    scorer().setLevelScore(27000);
    // From one star straight to three gives a single event with the new rank, 3, and none for 2.
    scorer().setLevelScore(34000); // across two thresholds
    // Losing all three stars gives one starRemoved; the drop to -5 after it is held at 0 and
    // changes no rank.
    scorer().setLevelScore(22000);
    scorer().setLevelScore(-5);
    EXPECT_EQ(scorer().levelScore(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"starEarned=1", "starEarned=3", "starRemoved"}));
}

TEST_F(ScoringTest, NewGameResetsScoreAndComboWithoutEvents) {
    scorer().setLevelScore(30000);
    sendBall(BallEvent::RACK_HIT_SUCCESS);
    // Recording begins after the score is set, so the log covers the new game alone. 30000 points
    // hold two stars, and setting the score to 0 by setLevelScore would report their loss; the
    // reset does not.
    record({GameEvent::STAR_REMOVED, ScoreEvent::SCORE});
    send(GameEvent::NEW_GAME);
    EXPECT_EQ(scorer().levelScore(), 0);
    EXPECT_EQ(scorer().numConsecutiveShots(), 0u);
    EXPECT_TRUE(log.empty());
}

} // namespace
