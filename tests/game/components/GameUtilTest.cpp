/*
 * Checks the small maths helpers of GameUtil, Vector2 and PinRack against values worked out by
 * hand, along with the draw of random numbers. The maths tests need no set-up. The random test
 * changes global seed state, so it resets everything before it starts and again when it ends.
 */
#include <gtest/gtest.h>

#include "game/GameTestSupport.h"
#include "game/components/GameUtil.h"
#include "game/world/GameGlobal.h"
#include "game/world/PinRack.h"

namespace {

using namespace pondaro;

TEST(GameUtilTest, ClampTable) {
    struct Case {
        // The third case has its bounds reversed: with 5 as the low and 0 as the high bound, 3
        // becomes 0, so the upper bound has the last word.
        double v, lo, hi, want;
    } cases[] = {{7, 0, 5, 5}, {-1, 0, 5, 0}, {3, 5, 0, 0}, {2.5, 0, 5, 2.5}};
    for (auto& c : cases) EXPECT_EQ(GameUtil::clamp(c.v, c.lo, c.hi), c.want) << c.v << " in " << c.lo << ".." << c.hi;
}

TEST(GameUtilTest, EasingAndCurves) {
    EXPECT_DOUBLE_EQ(GameUtil::getEaseInOut(0), 0);
    // These values follow (1 - cos(pi * t)) / 2: at 0.25 that is (1 - 0.7071) / 2 = 0.1464, and
    // 0.75 mirrors it with 0.8536.
    EXPECT_NEAR(GameUtil::getEaseInOut(0.25), 0.1464, 1e-4);
    EXPECT_NEAR(GameUtil::getEaseInOut(0.5), 0.5, 1e-12);
    EXPECT_NEAR(GameUtil::getEaseInOut(0.75), 0.8536, 1e-4);
    EXPECT_NEAR(GameUtil::getEaseInOut(1), 1, 1e-12);

    Vector2 a(0, 0), b(10, 0), c(10, 10);
    // At the middle the three points weigh 1/4, 1/2 and 1/4, so x is 5 + 2.5 and y is 2.5.
    EXPECT_EQ(GameUtil::getBezierPointV2(a, b, c, 0.5), Vector2(7.5, 2.5));
    EXPECT_EQ(GameUtil::getBezierPointV2(a, b, c, 0), a);
    EXPECT_EQ(GameUtil::getBezierPointV2(a, b, c, 1), c);
    Vector2 d(0, 10);
    EXPECT_EQ(GameUtil::getBezierPointExV2(a, b, c, d, 0), a);
    EXPECT_EQ(GameUtil::getBezierPointExV2(a, b, c, d, 1), d);
    // The four weights are 1/8, 3/8, 3/8 and 1/8: x is 3.75 + 3.75 and y is 3.75 + 1.25.
    EXPECT_EQ(GameUtil::getBezierPointExV2(a, b, c, d, 0.5), Vector2(7.5, 5));

    EXPECT_EQ(Vector2::lerp(a, c, 0), a);
    EXPECT_EQ(Vector2::lerp(a, c, 1), c);
    EXPECT_EQ(Vector2::dot({1, 2}, {3, 4}), 11);
    EXPECT_TRUE(GameUtil::arrayContainsValue(std::vector<int>{1, 2, 3}, 2));
    EXPECT_FALSE(GameUtil::arrayContainsValue(std::vector<int>{1, 2, 3}, 4));
}

TEST(GameUtilTest, SeededDrawStaysInRangeAndKeepsTheBookkeeping) {
    gametest::resetAll();
    for (bool seeded : {false, true}) {
        GameGlobal::SEED_GAME = seeded;
        GameGlobal::currentSeed = 77;
        double r = GameUtil::getSeededRandom();
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 1);
        // Only a seeded draw moves the seed on, here from 77 to 1000.
        EXPECT_EQ(GameGlobal::currentSeed, seeded ? 1000u : 77u);
    }
    // The same run seed gives the same draws.
    platform::Random::seed(42);
    double first = GameUtil::getSeededRandom();
    platform::Random::seed(42);
    EXPECT_EQ(GameUtil::getSeededRandom(), first);
    gametest::resetAll();
}

TEST(GameUtilTest, DistancesAndQuadraticRoots) {
    EXPECT_DOUBLE_EQ(PinRack::getDist(3, 4), 5);
    // The fast distance adds half the shorter side to the longer one: 4 + 1 = 5, where the true
    // length is about 4.47. Signs and the order of the sides do not matter.
    EXPECT_DOUBLE_EQ(PinRack::fastGetDist(-4, 2), 5);
    EXPECT_DOUBLE_EQ(PinRack::fastGetDist(2, 4), 5);
    // The discriminant is 9 - 8 = 1, giving (3 + 1) / 2 and (3 - 1) / 2, with the larger root
    // first. For 1, 0, 1 it is -4 and the result is empty.
    auto roots = PinRack::QuadraticFormula(1, -3, 2);
    ASSERT_TRUE(roots);
    EXPECT_DOUBLE_EQ(roots->r1, 2);
    EXPECT_DOUBLE_EQ(roots->r2, 1);
    EXPECT_FALSE(PinRack::QuadraticFormula(1, 0, 1));
}

} // namespace
