/*
 * Checks the numbers behind the score bar, the fire-ball sign and the two side tabs, with objects
 * created without a resource pack. Scores reach the bar as events on the scene, and the bar then
 * eases towards them, so a test has to run the easing to its end before it reads stars or meter
 * width. Tests that call start() use the level's star values; the others run on the bar's
 * defaults.
 */
#include "game/flow/FlowTestSupport.h"

#include "game/managers/FTUEManager.h"
#include "ui/BallFireHUD.h"
#include "ui/BubbleFromFriendsHUD.h"
#include "ui/PowerUpHUD.h"
#include "ui/ScoreBarHUD.h"

namespace {

using namespace pondaro;
using flowtest::FlowTest;

class HudTest : public FlowTest {
protected:
    std::shared_ptr<ScoreBarHUD> bar() {
        return BaseDisplayObject::create<ScoreBarHUD>(nullptr, "scoreBar/score_bar_ani");
    }
    void score(unsigned s) {
        ScoreEvent e(s, 0);
        scene->dispatchEvent(e);
    }
    // Ticks until the bar stops easing; the scores it showed.
    std::vector<int> ease(ScoreBarHUD& b) {
        std::vector<int> shown;
        // The limit of 200 ticks ends the loop even if the bar never settles. The tick that stops
        // the easing is not recorded, so the target appears once, from the tick before it.
        for (int i = 0; i < 200 && b.easing(); ++i) {
            b.tick();
            if (b.easing()) shown.push_back(b.shownScore());
        }
        return shown;
    }
};

TEST_F(HudTest, TheBarEasesAQuarterOfTheGapPerTick) {
    auto b = bar();
    score(100);
    EXPECT_EQ(ease(*b), (std::vector<int>{25, 43, 57, 67, 75, 81, 85, 88, 91, 93, 94, 95, 96, 97, 98, 99, 100}));
    score(0);
    EXPECT_EQ(ease(*b), (std::vector<int>{75, 56, 42, 31, 23, 17, 12, 9, 6, 4, 3, 2, 1, 0}));
}

TEST_F(HudTest, TheBarEasesOnTheRuntimeTimerEvenWhileTheLevelIsPaused) {
    auto b = bar();
    score(100);
    platform::MainLoop::instance().advance(50 * 20);
    EXPECT_EQ(b->shownScore(), 100);
    EXPECT_FALSE(b->easing()) << "the timer stops once the score is reached";
}

// A score that reaches a threshold lights that star; below the first none is lit.
TEST_F(HudTest, StarsAroundEachThreshold) {
    start(); // star values 23000, 28000, 33000
    auto b = bar();
    struct Case {
        unsigned score;
        unsigned stars;
    } cases[] = {{22999, 0}, {23000, 1}, {27999, 1}, {28000, 2}, {32999, 2},
                 {33000, 3}, {33001, 3}, {28000, 2}, {23500, 1}, {100, 0}};
    std::vector<std::string> stars;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        score(c.score);
        ease(*b);
        EXPECT_EQ(b->myStarCount(), c.stars);
    }
    // One bar runs through the cases in order, so their order matters. The lit count changes to 1,
    // 2, 3, 2 and 1, which makes five sounds; the last change, to 0, is silent.
    EXPECT_EQ(std::count(settings->sounds.begin(), settings->sounds.end(), "sfx_starAchieved"), 5)
        << "each change to a lit count plays the sound once";
}

TEST_F(HudTest, MeterWidthsAlongTheBands) {
    start();
    auto b = bar();
    struct Case {
        unsigned score;
        // The widths fit straight lines through 0, 140, 180 and 233 at scores 0, 23000, 28000 and
        // 33000. For example, 25500 is half way through the second band, so its width is half way
        // from 140 to 180.
        double width;
    } cases[] = {{11500, 70}, {25500, 160}, {30500, 206.5}, {33000, 233}, {40000, 250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        score(c.score);
        ease(*b);
        EXPECT_NEAR(b->meterWidth(), c.width, 1e-9);
    }
}

TEST_F(HudTest, BeforeTheFirstScoreTheDefaultThresholdsHold) {
    auto b = bar();
    score(30000); // no level world: 30000, 33000, 37000 stay
    ease(*b);
    // With the values of start() a score of 30000 would light two stars, so a count of 1 shows
    // that the defaults were used.
    EXPECT_EQ(b->myStarCount(), 1u);
}

TEST_F(HudTest, TheFireSignLosesOneIconPerShotAndNoMore) {
    auto sign = BaseDisplayObject::create<BallFireHUD>(nullptr, "ballFire/ball_popup_bg");
    sign->setUp(3);
    EXPECT_EQ(sign->parent(), scene.get());
    // The fourth removal finds no ball left; the unsigned count has to stay at 0 and not wrap
    // round.
    for (unsigned left : {2u, 1u, 0u, 0u}) {
        sign->removeBall();
        EXPECT_EQ(sign->fireBallsRemaining(), left);
    }
}

TEST_F(HudTest, TabsLockByTheHighestUnlockedLevelAndTheSocialMode) {
    struct Case {
        int maxLevel;
        std::string mode;
        bool powerUpsLocked, friendsLocked;
    } cases[] = {{7, "1", true, false}, {8, "1", false, false}, {8, "0", false, true}, {6, "1", true, true}};
    // New HUDs are made after the hooks change. The cases place the power-up limit between levels
    // 7 and 8 and the friends limit between 6 and 7, while mode "0" locks the friends tab even at
    // level 8.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxLevel);
        hooks->maxLevel = c.maxLevel;
        hooks->mode = c.mode;
        auto pu = BaseDisplayObject::create<PowerUpHUD>(nullptr, "powerUp/ingame_powerup_bg");
        auto bff = BaseDisplayObject::create<BubbleFromFriendsHUD>(nullptr, "BubbleFromFriends/hud_bff_bg");
        EXPECT_EQ(pu->tabLocked(), c.powerUpsLocked);
        EXPECT_EQ(bff->tabLocked(), c.friendsLocked);
    }
}

} // namespace
