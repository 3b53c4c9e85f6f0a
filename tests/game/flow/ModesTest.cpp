/*
 * Drives the game modes through a level's turns, its end and its bonus rounds, using events on the
 * scene in place of real play. A test sets the bubble counter, score, holes and live balls first,
 * then sends the event that makes the mode decide, because the decision reads that state when the
 * event arrives. The results show up in the hooks as outros, launches and coins, and in the
 * current game mode. Most timing is stepped with seconds() and frame(). The last two tests use the
 * real scene's outro guard and check that destroyed modes leave no listeners.
 */
#include "game/flow/FlowTestSupport.h"

#include "game/events/ScreenShakeEvent.h"
#include "game/gamemode/GMBonus.h"
#include "game/gamemode/GMCoinBonus.h"
#include "game/gamemode/GMEnd.h"
#include "game/gamemode/GMFire.h"
#include "game/gamemode/GMPlay.h"
#include "game/gamemode/GMScreenShake.h"
#include "ui/LevelProfile.h"

namespace {

using namespace pondaro;
using flowtest::FlowTest;
using flowtest::looseBall;
using flowtest::Outro;

class ModesTest : public FlowTest {
protected:
    // The turn closes with `fruit` released; `falling` balls are still in the air.
    void turnClose(unsigned fruit, int falling) {
        // The ball list is replaced before the events go out, since the mode looks at the balls in
        // motion while it handles them. The fruit count is sent before the popped count.
        hooks->live.clear();
        hooks->live.push_back(looseBall(300, 500));
        for (int i = 0; i < falling; ++i) hooks->live.push_back(looseBall(300, 600, Ball::PHYSICS_DROPPING));
        send(GameEvent::FRUIT_DROPPED_THIS_TURN, fruit);
        send(GameEvent::BUBBLES_POPPED_THIS_TURN, fruit ? 3 : 0);
    }
    // The last falling ball of the scene's list lands.
    void lastDropEnds() {
        // The ball has to be in the list before its mode changes, because that change sends the
        // event at once.
        hooks->live.clear();
        auto b = looseBall(300, 900, Ball::PHYSICS_DROPPING);
        hooks->live.push_back(b);
        b->setPhysicsMode(Ball::PHYSICS_INACTIVE); // sends "finishedDropping"
    }
};

TEST_F(ModesTest, PlayBeginsTheLevelAndAnnouncesItself) {
    // Recording begins before start(), as these events are sent while the level starts.
    record({GameEvent::NEW_GAME, GameEvent::SHOW_GUIDE, GameEvent::GAME_MODE_CHANGED});
    start();
    EXPECT_EQ(log, (std::vector<std::string>{"newGame", "showGuide", "gameModeChanged=2"}));
    EXPECT_EQ(GameGlobal::currentGameMode, GameMode::GM_PLAY);
    ASSERT_TRUE(GameGlobal::GamePlay);
    EXPECT_TRUE(GameGlobal::gameModeFire) << "the play mode runs On Fire as a sub-task";
}

TEST_F(ModesTest, TurnCloseOrderAndCombos) {
    start();
    record({GameEvent::FRUIT_DROP_COMBO_CHANGE, GameEvent::TURN_COMPLETE, GameEvent::BUBBLE_POPPED_COMBO_CHANGE});
    turnClose(4, 2);
    turnClose(2, 1);
    EXPECT_EQ(GameGlobal::GamePlay->numConsecutiveFruitDrops(), 2);
    EXPECT_EQ(GameGlobal::GamePlay->numConsecutiveSuccessfulPoppedTurns(), 2);
    // A turn that pops but lets nothing fall leaves no ball dropping: the fruit combo ends.
    turnClose(0, 0);
    EXPECT_EQ(GameGlobal::GamePlay->numConsecutiveFruitDrops(), 0);
    // A combo that falls back to 0 is logged without a value. In each turn the fruit combo comes
    // first, then "turnComplete", then the popped combo.
    EXPECT_EQ(log, (std::vector<std::string>{"fruitDropComboChange=1", "turnComplete", "bubblePoppedComboChange=1",
                                             "fruitDropComboChange=2", "turnComplete", "bubblePoppedComboChange=2",
                                             "fruitDropComboChange", "turnComplete", "bubblePoppedComboChange"}));
    log.clear();
    turnClose(3, 1);
    sendBall(BallEvent::RACK_HIT_MISS);
    EXPECT_EQ(GameGlobal::GamePlay->numConsecutiveFruitDrops(), 0);
    EXPECT_EQ(GameGlobal::GamePlay->numConsecutiveSuccessfulPoppedTurns(), 0);
    // One "turnComplete" comes from turnClose() and the other from the miss, which closes a turn
    // by itself and clears both combos.
    EXPECT_EQ(std::count(log.begin(), log.end(), "turnComplete"), 2);
}

// The end decisions of the play mode: bubbles left, won, star, holes, balls in motion. Eight
// holes win the level through the rack (its 25000 points, "levelWon", the rack dropping).
TEST_F(ModesTest, EndDecisionsWhenTheLastDropEnds) {
    // An outro holds the score, whether the level was won, and a reason. With eight holes the rack
    // adds 25000: 1000 becomes 26000, below the first star at 40000, so the level is lost with
    // reason 3; 0 becomes 25000, above 23000, so it is won.
    struct Case {
        const char* name;
        int bubbles;
        int score;
        int holes;
        bool launcherMoving;
        std::vector<int> stars;
        std::vector<Outro> outros;
        int gameOvers;
    } cases[] = {
        {"bubbles left, not won", 3, 0, 0, false, {23000, 28000, 33000}, {}, 0},
        {"out, no star", 0, 1000, 2, false, {23000, 28000, 33000}, {{1000, false, 1}}, 0},
        {"out, a star, not won", 0, 23000, 3, false, {23000, 28000, 33000}, {{23000, false, 1}}, 0},
        {"out, launcher ball still moving", 0, 0, 0, true, {23000, 28000, 33000}, {}, 0},
        // Won without a star even after the win bonus: lost for the low rank.
        {"out, eight holes, no star", 0, 1000, 8, false, {40000, 45000, 50000}, {{26000, false, 3}}, 0},
        // Won with a star: the game ends, play completes, the end mode asks for the win outro.
        {"out, eight holes, a star", 0, 0, 8, false, {23000, 28000, 33000}, {{25000, true, 1}}, 1},
        // The released rack is still in the effect queue: the end waits for a later drop end.
        {"bubbles left, eight holes", 4, 0, 8, false, {23000, 28000, 33000}, {}, 0},
    };
    int gameOvers = 0;
    scene->addEventListener(GameEvent::GAME_OVER, [&](platform::Event&) { ++gameOvers; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(19, 0, c.stars);
        gameOvers = 0;
        hooks->outros.clear();
        world->setBubbleCounter(c.bubbles);
        // The score goes in before the holes, so that the rack's 25000 comes on top of it.
        scorer().setLevelScore(c.score);
        world->ballRack()->setNumHoles(c.holes);
        auto launcher = looseBall(320, 717, c.launcherMoving ? Ball::PHYSICS_LAUNCHING : Ball::PHYSICS_INACTIVE);
        hooks->launcher = launcher.get();
        lastDropEnds();
        EXPECT_EQ(hooks->outros, c.outros);
        EXPECT_EQ(gameOvers, c.gameOvers);
        // This also covers the row with eight holes and no star: the level was won through the
        // rack, yet a lost outro must leave the won flag off.
        if (!c.outros.empty() && !c.outros[0].won) {
            EXPECT_FALSE(world->levelWon());
        }
        // The hook keeps a raw pointer to a ball owned by this loop pass, so it is cleared before
        // the ball goes. The world is then torn down to give the next case a fresh level.
        hooks->launcher = nullptr;
        world->dispose();
        world.reset();
    }
}

TEST_F(ModesTest, ADropEndWaitsForBallsStillMovingAndDropsOneAboveTheTop) {
    start();
    world->setBubbleCounter(0);
    // The second ball is above the top edge, at y -10, and still launching, so it would never land
    // by itself. Turning it to dropping lets a later drop end decide the level.
    hooks->live = {looseBall(300, 500), looseBall(300, -10, Ball::PHYSICS_LAUNCHING)};
    sendBall(BallEvent::FINISHED_DROPPING);
    EXPECT_TRUE(hooks->outros.empty());
    EXPECT_EQ(hooks->live[1]->physicsMode(), Ball::PHYSICS_DROPPING) << "a launched ball above the top falls";
}

TEST_F(ModesTest, OutOfBubblesOfferComesLaterAndOnlyOnce) {
    start();
    world->setBubbleCounter(0);
    scorer().setLevelScore(500);
    turnClose(0, 0);
    sendBall(BallEvent::RACK_HIT_MISS);
    // Nothing may show at 1.7 s and the offer must be there at 1.9 s. Both the turn close and the
    // miss came before it, yet the further 3 s bring no second one.
    seconds(1.7);
    EXPECT_TRUE(hooks->outros.empty());
    seconds(0.2);
    EXPECT_EQ(hooks->outros, (std::vector<Outro>{{500, false, 1}}));
    seconds(3);
    EXPECT_EQ(hooks->outros.size(), 1u);
}

TEST_F(ModesTest, AMissNextToAOneLifeRackBombSchedulesNoOffer) {
    start();
    world->setBubbleCounter(0);
    auto bomb = looseBall(100, 100, Ball::PHYSICS_INACTIVE, "rackbomb_ball");
    bomb->_numLives = 1;
    // The rack's list holds raw pointers and is const from outside, hence the cast. The bomb must
    // be taken out again before its shared_ptr goes at the end of the test.
    const_cast<std::vector<Ball*>&>(world->ballRack()->rackedBallList()).push_back(bomb.get());
    hooks->live = {looseBall(300, 500)};
    sendBall(BallEvent::RACK_HIT_MISS);
    seconds(3);
    EXPECT_TRUE(hooks->outros.empty());
    const_cast<std::vector<Ball*>&>(world->ballRack()->rackedBallList()).clear();
    bomb->_numLives = 2;
}

TEST_F(ModesTest, TheOfferIsCancelledOnTheLevelTimer) {
    start();
    world->setBubbleCounter(0);
    hooks->live = {looseBall(300, 500)};
    sendBall(BallEvent::RACK_HIT_MISS);
    GameGlobal::GamePlay->removeDelayShowDesperateBuyTimer();
    // Well past the 1.9 s by which an offer left running would have shown.
    seconds(3);
    EXPECT_TRUE(hooks->outros.empty());
}

// Won with a star: play completes, the bonus round has no bubbles, the coin bonus is skipped
// and the end mode asks for the win outro.
TEST_F(ModesTest, TheModeSequenceAfterAWinWithAStar) {
    start();
    std::vector<int> modes;
    // Added after start(), so the play mode's own announcement, value 2, is not in the list.
    scene->addEventListener(GameEvent::GAME_MODE_CHANGED, [&](platform::Event& e) {
        modes.push_back(static_cast<GameEvent&>(e).value().get<int>());
    });
    world->setBubbleCounter(0);
    scorer().setLevelScore(25000);
    // Sets the won flag directly, without going through eight holes, so no 25000 is added and the
    // score stays as given.
    world->setLevelWon(true);
    lastDropEnds();
    EXPECT_EQ(GameGlobal::currentGameMode, GameMode::GM_END);
    EXPECT_EQ(modes, (std::vector<int>{4})) << "the skipped rounds announce nothing";
    EXPECT_EQ(hooks->outros, (std::vector<Outro>{{25000, true, 1}}));
    // The end mode asks again on every score; the scene's once-per-outro guard makes it harmless.
    auto fountain = looseBall(320, 900, Ball::PHYSICS_INACTIVE, "ball");
    hooks->fountainBalls = {fountain};
    sendBall(BallEvent::BALL_IN_BASKET, fountain.get());
    EXPECT_EQ(hooks->outros.size(), 2u);
    // The landing ball is worth 500 points, so the repeated request carries 25500.
    EXPECT_EQ(hooks->outros[1], (Outro{25500, true, 1}));
}

TEST_F(ModesTest, AWonLevelWithoutAStarFiresTheFruitBonusThenLosesWithReasonThree) {
    start();
    world->setBubbleCounter(0);
    world->ballRack()->setNumHoles(8);
    // 5000 is below the first star at 23000, which sends the won level into the fruit bonus.
    scorer().setLevelScore(5000);
    world->setLevelWon(true);
    auto bonus = looseBall(320, 700, Ball::PHYSICS_INACTIVE);
    hooks->bonusBalls = {bonus};
    turnClose(6, 0); // the turn of the win closes: "gameOver", no star, so the fruit bonus
    EXPECT_TRUE(world->isBonusRound());
    // The bonus round runs with both steps at three times their normal values of 12 and 36.
    EXPECT_EQ(GameWorldLevel::SCALE_DELTA, 36);
    EXPECT_EQ(GameWorldLevel::MIGRATE_DELTA, 108);
    EXPECT_EQ(world->bubbleCounter(), 0);
    EXPECT_EQ(hooks->bonusCalls, 0) << "the headline shows first";
    seconds(2); // the "$bonusFruits" headline runs 1.8 s, then "txtshowed"
    EXPECT_EQ(world->bubbleCounter(), 1) << "at least one bonus ball flies";
    ASSERT_EQ(hooks->queues.size(), 1u);
    EXPECT_EQ(hooks->queues[0].size(), 1u);
    EXPECT_EQ(scorer().bubblePopScore(), 20);
    EXPECT_GE(hooks->bonusCalls, 1);
    // With no bubbles left, the end of this drop closes the bonus round and the loss is reported.
    world->setBubbleCounter(0);
    lastDropEnds();
    EXPECT_EQ(hooks->outros, (std::vector<Outro>{{5000, false, 3}}));
    // These are static and would keep the bonus values for later tests, so the normal ones are put
    // back.
    GameWorldLevel::SCALE_DELTA = 12;
    GameWorldLevel::MIGRATE_DELTA = 36;
}

TEST_F(ModesTest, BeeAttackForcesShotsAfterTwitches) {
    // Set before start(), so the value is in place when the level and its modes are created.
    settings->ints["beeSwarmMonkeyTwitchesPerLaunch"] = 13;
    start();
    world->setBubbleCounter(2);
    std::vector<nlohmann::json> aims;
    int over = 0;
    scene->addEventListener(GameEvent::MOUSE_FOLLOWER_SET_POSITION,
                            [&](platform::Event& e) { aims.push_back(static_cast<GameEvent&>(e).value()); });
    scene->addEventListener(BallEvent::BEE_ATTACK_OVER, [&](platform::Event&) { ++over; });
    auto hive = looseBall(100, 100, Ball::PHYSICS_INACTIVE, "hive_ball");
    sendBall(BallEvent::BEES_ATTACKING, hive.get());
    ASSERT_FALSE(aims.empty());
    EXPECT_EQ(aims[0], nlohmann::json({{"x", -123}, {"y", -65}}));
    frame(26); // one twitch every second frame at 30 fps: 13 twitches
    EXPECT_EQ(hooks->forcedLaunches, 1);
    // The attack's launch count reads 3, but the bubble counter of 2 limits it to two shots.
    EXPECT_EQ(GameGlobal::beesAttackingLaunchCount, 3);
    frame(26);
    EXPECT_EQ(hooks->forcedLaunches, 2);
    EXPECT_EQ(over, 1) << "two bubbles: two forced shots";
    // 40 frames are 20 twitches, more than the 13 a launch needs, so a third shot would show here.
    frame(40);
    EXPECT_EQ(hooks->forcedLaunches, 2);
}

TEST_F(ModesTest, BeeAttackWithNoBubblesEndsAtOnce) {
    start();
    world->setBubbleCounter(0);
    int over = 0;
    scene->addEventListener(BallEvent::BEE_ATTACK_OVER, [&](platform::Event&) { ++over; });
    // The end is announced while this call runs; no frame has to pass.
    sendBall(BallEvent::BEES_ATTACKING);
    EXPECT_EQ(over, 1);
    frame(60);
    EXPECT_EQ(hooks->forcedLaunches, 0);
}

TEST_F(ModesTest, BonusRoundFiresTheBubblesLeftThenEnds) {
    start();
    world->setBubbleCounter(3);
    scorer().setLevelScore(25000);
    auto launcher = looseBall(320, 717, Ball::PHYSICS_INACTIVE, "ball");
    // The queue takes its colour from the launcher's ball, so the entries checked below must be
    // pink.
    launcher->color = "pink";
    hooks->launcher = launcher.get();
    for (int i = 0; i < 3; ++i) hooks->bonusBalls.push_back(looseBall(320, 700));
    world->setLevelWon(true);
    send(GameEvent::GAME_OVER); // a star: play completes, the bonus round begins
    EXPECT_EQ(GameGlobal::currentGameMode, GameMode::GM_BONUS);
    seconds(2);
    EXPECT_TRUE(world->isBonusRound());
    ASSERT_EQ(hooks->queues.size(), 1u);
    EXPECT_EQ(hooks->queues[0][0], nlohmann::json({{"type", "ball"}, {"color", "pink"}}));
    EXPECT_EQ(hooks->queues[0].size(), 3u);
    EXPECT_EQ(hooks->bonusCalls, 1) << "the first launch at once";
    seconds(0.5);
    // Three calls receive a ball and the fourth finds none, which stops the launching: 1 + 3 = 4.
    EXPECT_EQ(hooks->bonusCalls, 4) << "then every 100 ms while a ball is given";
    // The round can end only when no ball is moving, so the fired balls are put to rest first. The
    // fruit then drops and lands, and its landing sends the event that ends the round.
    for (auto& b : hooks->live) b->setPhysicsMode(Ball::PHYSICS_INACTIVE);
    auto fruit = looseBall(100, 500, Ball::PHYSICS_INACTIVE);
    hooks->live = {fruit};
    fruit->setPhysicsMode(Ball::PHYSICS_DROPPING);
    fruit->setPhysicsMode(Ball::PHYSICS_INACTIVE);
    EXPECT_FALSE(world->isBonusRound());
    EXPECT_EQ(GameGlobal::currentGameMode, GameMode::GM_END);
    hooks->launcher = nullptr;
}

TEST_F(ModesTest, CoinBonusOnlyForAFirstThreeStarFinish) {
    struct Case {
        int score;
        unsigned best;
        bool runs;
    } cases[] = {{33000, 0, true}, {33000, 28000, true}, {40000, 33000, false}, {30000, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        settings->bestScore = c.best;
        start();
        world->setBubbleCounter(0);
        scorer().setLevelScore(c.score);
        hooks->coinsAdded = 0;
        hooks->bonusBalls = {looseBall(320, 700, Ball::PHYSICS_INACTIVE, "coin")};
        send(GameEvent::GAME_OVER);
        seconds(2);
        EXPECT_EQ(GameGlobal::currentGameMode, c.runs ? GameMode::GM_COIN_BONUS : GameMode::GM_END);
        // The single coin ball supplied above is worth 20 coins.
        EXPECT_EQ(hooks->coinsAdded, c.runs ? 20 : 0);
        world->dispose();
        world.reset();
    }
}

} // namespace

namespace {

// Keeps the reported wins in memory, and the empty saveProfile() stops the test from storing
// anything.
struct WinCounter : pondaro::LevelProfile {
    std::vector<std::pair<int, unsigned>> wins;
    void onWinGame(int points, unsigned stars) override { wins.emplace_back(points, stars); }
    void saveProfile() override {}
};

// The end mode asks for the win outro again on every score (fountain fruit landing); the
// scene's once-per-outro guard keeps it to one outro and one level-end report.
TEST_F(ModesTest, TheSceneShowsTheWinOutroOnceHoweverOftenTheEndModeAsks) {
    // Drops the recording hooks, so outros no longer land in the hooks and have to be read from
    // the scene and the profile.
    pondaro::LevelSceneHooks::resetForTests(); // the real scene
    auto profile = std::make_shared<WinCounter>();
    pondaro::LevelProfile::set(profile);
    start();
    world->setBubbleCounter(0);
    scorer().setLevelScore(25000);
    send(GameEvent::GAME_OVER);
    EXPECT_EQ(GameGlobal::currentGameMode, GameMode::GM_END);
    EXPECT_TRUE(scene->outroShow());
    for (int i = 0; i < 5; ++i) {
        auto fruit = looseBall(320, 900, Ball::PHYSICS_INACTIVE, "ball");
        sendBall(BallEvent::BALL_IN_BASKET, fruit.get());
    }
    // Five balls at 500 points each raise 25000 to 27500. The recorded win keeps 25000, the score
    // when the outro first showed.
    EXPECT_EQ(scorer().levelScore(), 27500);
    ASSERT_EQ(profile->wins.size(), 1u) << "one win recorded";
    EXPECT_EQ(profile->wins[0].first, 25000);
}

// A mode that goes without its clean-up (its level torn down first) takes its listeners off the
// scene with it: nothing may call into a mode that is gone.
TEST_F(ModesTest, AModeThatGoesLeavesNothingListeningOnTheScene) {
    start();
    const struct {
        const char* mode;
        std::function<std::shared_ptr<GameMode>()> make;
        std::vector<std::string> types;
    } cases[] = {
        {"play",
         [this] { return std::make_shared<GMPlay>(world.get()); },
         {GameEvent::GAME_OVER, GameEvent::LEVEL_WON, BallEvent::BEES_ATTACKING}},
        {"on fire",
         [] { return std::make_shared<GMFire>(); },
         {BallEvent::LAUNCHED, GameEvent::ON_FIRE_ENDED, "ballHitRack"}},
        {"screen shake",
         [] { return std::make_shared<GMScreenShake>(); },
         {ScreenShakeEvent::START_SCREEN_SHAKE, ScreenShakeEvent::END_SCREEN_SHAKE}},
        {"end", [this] { return std::make_shared<GMEnd>(world.get()); }, {ScoreEvent::SCORE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Clears what start() put on the scene; otherwise the running play mode's listeners would
        // still be found after the tested mode is gone.
        scene->removeEventListeners();
        auto mode = c.make();
        mode->begin();
        // Proves that begin() did subscribe, since the check after the reset would otherwise pass
        // for a mode that never listened.
        for (const auto& t : c.types) EXPECT_TRUE(scene->hasEventListener(t)) << t;
        // Lets the mode go without any clean-up call, so its destruction alone has to remove the
        // listeners.
        mode.reset();
        for (const auto& t : c.types) EXPECT_FALSE(scene->hasEventListener(t)) << t;
    }
}

} // namespace
