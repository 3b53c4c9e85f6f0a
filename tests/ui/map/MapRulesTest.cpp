// The rules of the map screens that stand on their own: where a drag on the region map ends,
// how its ends resist, the loading bar's easing and tips, the title's short names.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/GameTestSupport.h"
#include "platform/MainLoop.h"
#include "platform/Random.h"
#include "ui/GameLoading.h"
#include "ui/LoginMenu.h"
#include "ui/RegionMenu.h"

namespace {

using namespace pondaro;

TEST(RegionMapDrag, OnlyTheLastStepChoosesTheRegion) {
    struct Case {
        int current, lastStep, count, expected;
    };
    const std::vector<Case> cases = {
        {3, 0, 5, 3},    // a drag that came to rest snaps back
        {3, 29, 5, 2},   // under one flick unit: one region back
        {3, -1, 5, 4},   // the smallest step still moves one forward
        {3, 30, 5, 2},   // one unit
        {4, 95, 5, 1},   // three units back
        {2, 95, 5, 1},   // clamped at the first region
        {4, -95, 5, 5},  // clamped at the last
        {1, -200, 1, 1}, // a map of one region
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegionMenu::regionAfterDrag(c.current, c.lastStep, c.count), c.expected)
            << "from " << c.current << " with a last step of " << c.lastStep;
}

TEST(RegionMapDrag, TheEndsResistAndNeverPushBack) {
    struct Case {
        float dx, stripX, lastLeft, expected;
    };
    const std::vector<Case> cases = {
        {10, 250, 1250, 5},     // half way past the first region: half the step
        {10, 0, 2000, 10},      // at rest on region 1, a step to the left is free
        {-10, 0, 2000, -10},    // free in the middle
        {10, 490, 1490, 0.2f},  // nearly 500 px past: almost nothing
        {10, 600, 1600, 0},     // beyond 500 px the strip holds, it does not move against the finger
        {-10, -1000, -250, -5}, // the last region half way off the left edge
        {-10, -2000, -700, 0},  // far past the last region: holds
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(RegionMenu::resist(c.dx, c.stripX, c.lastLeft), c.expected)
            << "step " << c.dx << " at strip x " << c.stripX << ", last region at " << c.lastLeft;
}

class LoadingBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::resetAll();
        loading = BaseDisplayObject::create<GameLoading>(nullptr, "loading/gameLoading");
    }
    void TearDown() override {
        loading->dispose();
        loading.reset();
        gametest::resetAll();
    }
    // The shown value after each 10 ms tick until the bar rests.
    std::vector<int> ticks() {
        std::vector<int> shown;
        for (int i = 0; i < 50 && loading->easing(); ++i) {
            platform::MainLoop::instance().advance(GameLoading::TIMER_PERIOD_MS);
            if (shown.empty() || shown.back() != loading->progress()) shown.push_back(loading->progress());
        }
        return shown;
    }
    std::shared_ptr<GameLoading> loading;
};

TEST_F(LoadingBarTest, EasesTowardTheTargetByTheGoldenStep) {
    loading->updateProgressBar(100);
    EXPECT_EQ(ticks(), (std::vector<int>{61, 85, 94, 97, 98, 99, 100}));
    EXPECT_FALSE(loading->easing()); // the timer stops itself at the target
    loading->initProgress();
    loading->updateProgressBar(50);
    EXPECT_EQ(ticks(), (std::vector<int>{30, 42, 46, 48, 49, 50}));
    loading->initProgress();
    loading->updateProgressBar(94);
    ticks();
    loading->updateProgressBar(30);
    EXPECT_EQ(ticks(), (std::vector<int>{55, 40, 34, 32, 31, 30}));
}

TEST_F(LoadingBarTest, ValuesAbove100AndQuickReportsEndAtExactly100) {
    loading->updateProgressBar(150);
    EXPECT_EQ(loading->target(), 100);
    loading->initProgress();
    EXPECT_EQ(loading->progress(), 0); // no update: the bar stays empty
    std::vector<int> shown;
    for (int report : {0, 10, 40, 100}) {
        loading->updateProgressBar(report);
        platform::MainLoop::instance().advance(GameLoading::TIMER_PERIOD_MS);
        shown.push_back(loading->progress());
    }
    for (int v : ticks()) shown.push_back(v);
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i - 1], shown[i]) << "the bar went back";
    EXPECT_EQ(shown.back(), 100);
    EXPECT_EQ(loading->progress(), 100);
}

TEST(LoadingTips, TheSocialModeNeverDrawsTip3AndOtherModesDrawAll18) {
    gametest::resetAll();
    platform::Random::seed(7);
    std::set<int> social, anonymous;
    for (int i = 0; i < 2000; ++i) {
        social.insert(GameLoading::drawTip("1"));
        anonymous.insert(GameLoading::drawTip("24"));
    }
    EXPECT_EQ(social.count(3), 0u);
    EXPECT_EQ(social.size(), 17u);
    EXPECT_EQ(anonymous.size(), 18u);
    EXPECT_EQ(*anonymous.begin(), 1);
    EXPECT_EQ(*anonymous.rbegin(), 18);
    gametest::resetAll();
}

TEST(TitleNames, LongFirstNamesAreCutToFiveLettersAndDots) {
    EXPECT_EQ(LoginMenu::shortName("Christina"), "Chris...");
    EXPECT_EQ(LoginMenu::shortName("Maximus"), "Maximus"); // exactly 7 shows whole
    EXPECT_EQ(LoginMenu::shortName("Isabella"), "Isabe...");
    EXPECT_EQ(LoginMenu::shortName(""), "");
}

} // namespace
