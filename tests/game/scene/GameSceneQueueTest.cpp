// The launch queue while a level runs: fire balls brought in, an undone shot given back, leftover
// fire balls and the cloud's penalty discarded, the refills of a continue, the coin feed, and the
// launches of the bonus modes and the end fountain.
#include "game/scene/SceneTestSupport.h"

#include "game/gamemode/GMFire.h"
#include "game/objects/Launcher.h"
#include "platform/display/TextField.h"
#include "scene/LaunchQueue.h"

namespace {

using namespace pondaro;
using scenetest::SceneTest;

class GameSceneQueueTest : public SceneTest {
protected:
    // Fired k shots, each landed.
    void fire(int k) {
        for (int i = 0; i < k; ++i) {
            ASSERT_TRUE(scene->launchBall());
            settle();
            land();
        }
    }
};

TEST_F(GameSceneQueueTest, FireBallsComeInOneStepEvery120MsAndBlockFiringMeanwhile) {
    struct Case {
        const char* what;
        int left;
        int add;
        int countAfter;
        const char* launcher;
        const char* hopper;
    };
    const Case cases[] = {
        {"an extra fire shot with 7 left: the fire ball, then the former launcher ball", 7, 1, 8, "fire_ball", "ball"},
        {"On Fire with 2 left: fire balls in the launcher and the hopper", 2, 3, 5, "fire_ball", "fire_ball"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        auto& s = enter();
        settle();
        fire(20 - k.left - 1);
        // The ball now in the launcher is entry 20 - left: make it a plain ball so the order shows.
        ASSERT_EQ(count(), k.left + 1);
        fire(1);
        ASSERT_EQ(count(), k.left);
        const std::string formerLauncher = launcherName(), formerHopper = hopperName();
        if (k.add == 1) {
            GameEvent e(GameEvent::EXTRA_FIRE_SHOT);
            s.dispatchEvent(e);
        } else {
            GameEvent e(GameEvent::ON_FIRE_START_REQUESTED);
            s.dispatchEvent(e);
        }
        EXPECT_FALSE(s.canFireNow());
        EXPECT_FALSE(s.launchBall()) << "no shot during the insertion";
        EXPECT_FALSE(s.swapBalls()) << "no swap either";
        // 2k steps 120 ms apart and the closing one.
        for (int i = 0; i < 2 * k.add * 4 + 8 && !s.canFireNow(); ++i) frame();
        EXPECT_TRUE(s.canFireNow());
        EXPECT_EQ(count(), k.countAfter);
        EXPECT_EQ(s.bubbleCounterTxt()->text(), std::to_string(k.countAfter));
        EXPECT_EQ(launcherName(), k.launcher);
        EXPECT_EQ(hopperName(), k.add == 1 ? formerLauncher : std::string(k.hopper));
        // Behind the fire balls, the former balls in their old order.
        const int at = LaunchQueue::launcherIndex(s.ballQueue(), count());
        EXPECT_EQ(queueType(at + k.add), formerLauncher);
        EXPECT_EQ(queueType(at + k.add + 1), formerHopper);
        for (int i = 0; i < k.add; ++i) EXPECT_EQ(queueType(at + i), "fire_ball");
        scene->dispose();
        scene.reset();
    }
}

// A bee swarm fires the launcher by itself. When its shot drops the fruit that sets the level On
// Fire, its next shots come while the fire balls are brought in: one fired then took the ball the
// insertion was moving down, the hopper ball had no way up, and the launcher stayed empty for good.
TEST_F(GameSceneQueueTest, ForcedShotsWaitWhileFireBallsComeIn) {
    auto& s = enter();
    settle();
    fire(1);
    const int before = count();
    GameEvent e(GameEvent::ON_FIRE_START_REQUESTED);
    s.dispatchEvent(e);
    // The swarm tries on every frame; a shot it fires lands.
    int forced = 0;
    for (int i = 0; i < 40 && (forced == 0 || !s.canFireNow()); ++i) {
        if (s.launchBall(true)) ++forced;
        frame();
        land();
    }
    settle();
    EXPECT_EQ(forced, 1) << "the swarm's shot went once the fire balls were in";
    EXPECT_EQ(count(), before + 3 - forced);
    EXPECT_EQ(launcherName(), "fire_ball");
    EXPECT_EQ(hopperName(), "fire_ball");
    EXPECT_TRUE(s.launchBall()) << "the player's next shot fires";
}

TEST_F(GameSceneQueueTest, AnUndoGivesTheLastShotBackAndNothingBeforeTheFirst) {
    auto& s = enter();
    settle();
    s.addUndoBall();
    frames(10);
    EXPECT_EQ(count(), 20) << "nothing before the first shot";
    fire(1);
    ASSERT_EQ(count(), 19);
    s.addUndoBall();
    for (int i = 0; i < 20 && !s.canFireNow(); ++i) frame();
    frames(4);
    EXPECT_EQ(count(), 20);
    EXPECT_EQ(launcherName(), "ball") << "the first entry made again";
    EXPECT_EQ(hopperName(), "coconut");
}

TEST_F(GameSceneQueueTest, LeftoverFireBallsAreDiscardedOneAtATimeAndTheirHandlesGoStale) {
    auto& s = enter();
    settle();
    GMFire fire;
    EXPECT_EQ(s.bumpFireBall(), nullptr) << "not a fire ball: firing opens again";
    EXPECT_TRUE(s.canFireNow());
    s.addFireBallToHopper(true, 2);
    for (int i = 0; i < 20 && !s.canFireNow(); ++i) frame();
    frames(4);
    ASSERT_EQ(launcherName(), "fire_ball");
    fire._fireBallsRemaining = 2;
    const int before = count();

    BallRef first(std::static_pointer_cast<Ball>(s.launcherBall()->shared_from_this()));
    ASSERT_NE(s.bumpFireBall(), nullptr);
    EXPECT_FALSE(first.valid()) << "the discarded ball went back to its pool";
    EXPECT_EQ(s.launcherBall(), nullptr) << "no reference to a ball that left for good";
    EXPECT_EQ(count(), before - 1);
    EXPECT_TRUE(launched.empty()) << "a discarded ball never flies";
    EXPECT_TRUE(misses.empty());
    EXPECT_EQ(s.bumpFireBall(), nullptr) << "asked again while the next ball is on its way up";
    EXPECT_FALSE(s.launchBall(true)) << "a forced shot finds no launcher ball either";
    settle();
    ASSERT_EQ(launcherName(), "fire_ball");
    ASSERT_NE(s.bumpFireBall(), nullptr);
    EXPECT_EQ(fire._fireBallsRemaining, 0u);
    EXPECT_EQ(misses.size(), 1u) << "rackHitMiss after the last fire shot";
    EXPECT_EQ(count(), before - 2);
    settle();
    EXPECT_EQ(s.bumpFireBall(), nullptr);
    EXPECT_TRUE(s.canFireNow());
    GameGlobal::gameModeFire = nullptr;
}

TEST_F(GameSceneQueueTest, TheCloudsPenaltyStopsWhenTheBubblesRunOutAndAContinueIsNotEaten) {
    auto& s = enter();
    settle();
    fire(17);
    ASSERT_EQ(count(), 3);
    s.removeLaunchBalls(4);
    EXPECT_FALSE(s.canFireNow());
    for (int i = 0; i < 120 && count() > 0; ++i) frame();
    EXPECT_EQ(count(), 0) << "three discarded, at most one per 500 ms";
    EXPECT_EQ(misses.size(), 1u);
    frames(20);
    EXPECT_TRUE(s.canFireNow());
    EXPECT_EQ(s.ballsToRemove(), 0);

    // A penalty that finds no bubble cancels itself, so the bubbles of a continue stay.
    s.removeLaunchBalls(4);
    frame();
    EXPECT_TRUE(s.canFireNow());
    EXPECT_EQ(s.ballsToRemove(), 0);
    s.backToGame(false);
    EXPECT_EQ(count(), 10);
    frames(60);
    EXPECT_EQ(count(), 10) << "the continue's bubbles were eaten";
    settle();
    EXPECT_TRUE(s.launchBall());
}

TEST_F(GameSceneQueueTest, AContinueRefillsOnlyAnEmptyCountOrANewRack) {
    struct Case {
        const char* what;
        bool addBall;
        int left;
        int countAfter;
    };
    const Case cases[] = {
        {"out of bubbles: ten more", false, 0, 10},
        {"bubbles still counted: nothing", false, 3, 3},
        {"a new rack: the count becomes ten, not three more", true, 3, 10},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        auto& s = enter();
        settle();
        fire(20 - k.left);
        GameGlobal::world->setGameOverFlag(true);
        GameWorldLevel::SCALE_DELTA = 36;
        GameWorldLevel::MIGRATE_DELTA = 108;
        std::vector<std::string> seen;
        s.addEventListener(GameEvent::REOPEN_POCHER_BALL, [&seen](platform::Event& e) { seen.push_back(e.type()); });
        s.backToGame(k.addBall);
        EXPECT_EQ(count(), k.countAfter);
        EXPECT_FALSE(GameGlobal::world->gameOver());
        EXPECT_EQ(seen.size(), 1u);
        EXPECT_EQ(GameWorldLevel::MIGRATE_DELTA, k.addBall ? 36 : 108);
        settle();
        EXPECT_TRUE(s.launchBall());
        scene->dispose();
        scene.reset();
    }
}

TEST_F(GameSceneQueueTest, CoinsAreTheNextBallsServed) {
    auto& s = enter();
    settle();
    fire(13);
    ASSERT_EQ(count(), 7);
    s.addCoins(4);
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(s.bubbleCounterTxt()->text(), "4");
    settle();
    EXPECT_EQ(launcherName(), "coin");
    EXPECT_EQ(hopperName(), "coin");
    const int at = LaunchQueue::launcherIndex(s.ballQueue(), count());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(queueType(at + i), "coin");
}

TEST_F(GameSceneQueueTest, BonusAndFountainLaunches) {
    auto& s = enter();
    settle();
    fire(19);
    ASSERT_EQ(count(), 1);
    launched.clear();
    Ball* lobbed = s.launchBonusBall();
    ASSERT_NE(lobbed, nullptr);
    EXPECT_EQ(lobbed->physicsMode(), Ball::PHYSICS_DROPPING);
    EXPECT_EQ(soundCount("sfx_lastShot"), 1);
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(launched.empty()) << "a bonus launch is not a shot";
    EXPECT_EQ(s.launchBonusBall(), nullptr);

    // The fountain: a count of 3 gives 2 balls, and the count never goes below 0.
    setCount(3);
    int balls = 0;
    while (s.launchFountainBall()) ++balls;
    EXPECT_EQ(balls, 2);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(s.launchFountainBall(), nullptr);
    EXPECT_EQ(count(), 0);
}

// The coin bonus follows a bonus round that fired every bubble: the last fruit has gone when the
// coins come in, so the launcher is empty while the first coin rises. The launch must wait for
// it rather than end the loop, or no coin ever leaves and the level never reaches its result.
TEST_F(GameSceneQueueTest, TheCoinBonusOnAnEmptyLauncherWaitsForTheFirstCoinThenFiresThemAll) {
    auto& s = enter();
    settle();
    fire(19);
    Ball* last = s.launchBonusBall();
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(count(), 0);
    last->remove(); // the fruit landed and went back to its pool
    frame();
    ASSERT_EQ(s.launcherBall(), nullptr);

    s.addCoins(3);
    Ball* rising = s.launchBonusBall();
    ASSERT_NE(rising, nullptr) << "the coin on its way up keeps the loop going";
    EXPECT_EQ(rising->physicsMode(), Ball::PHYSICS_INACTIVE) << "not launched before it is in the launcher";
    EXPECT_EQ(count(), 3);
    // Polled as the bonus modes poll it, every few frames, as long as it gives a ball.
    for (int i = 0; i < 60 && count() > 0; ++i) {
        ASSERT_NE(s.launchBonusBall(), nullptr) << "the loop ended with " << count() << " coins left";
        frames(3);
    }
    EXPECT_EQ(count(), 0) << "every coin left the launcher";
    EXPECT_EQ(s.launchBonusBall(), nullptr);
}

TEST_F(GameSceneQueueTest, TheBonusLaunchWaitsForTheNextBall) {
    auto& s = enter();
    settle();
    Ball* a = s.launchBonusBall();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(s.launchBonusBall(), a) << "the last bonus ball is still on its way";
    EXPECT_EQ(count(), 19);
    EXPECT_EQ(s.launcher()->launchCount(), 1);
}

TEST_F(GameSceneQueueTest, ASwapExchangesTheEntriesAndIsRefusedWhenItCannotHappen) {
    auto& s = enter();
    settle();
    ASSERT_TRUE(s.swapBalls());
    EXPECT_EQ(queueType(0), "coconut");
    EXPECT_EQ(queueType(1), "ball");
    EXPECT_FALSE(s.canFireNow());
    settle();
    EXPECT_TRUE(s.canFireNow());
    EXPECT_EQ(launcherName(), "coconut");
    EXPECT_EQ(hopperName(), "ball");
    EXPECT_EQ(GameGlobal::world->swapCounter(), 1);

    GameGlobal::onFireState = 2;
    EXPECT_FALSE(s.swapBalls()) << "On Fire";
    GameGlobal::onFireState = 0;
    setCount(1);
    EXPECT_FALSE(s.swapBalls()) << "one bubble left";
    setCount(20);
    s.addFireBallToHopper(true, 1);
    EXPECT_FALSE(s.swapBalls()) << "an insertion runs";
    for (int i = 0; i < 20 && !s.canFireNow(); ++i) frame();
    frames(4);
    ASSERT_EQ(launcherName(), "fire_ball");
    EXPECT_FALSE(s.swapBalls()) << "a fire ball in the launcher";
}

} // namespace
