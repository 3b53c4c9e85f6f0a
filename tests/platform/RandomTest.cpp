/*
 * Checks that named random streams can be reproduced from a seed, do not disturb one another, keep
 * to their ranges and can be resumed from a count of draws. The streams live in static state
 * behind Random, so the fixture resets it before and after each test. Most tests seed, record some
 * values, seed again with the same number and compare the two runs.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/Random.h"

using namespace platform;

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { Random::resetForTests(); }
    void TearDown() override { Random::resetForTests(); }
    // Takes the next n values of the named stream. The stream is looked up for each value and
    // keeps its position, so a second call continues where the first stopped unless a reseed comes
    // between.
    static std::vector<double> draw(const std::string& stream, int n) {
        std::vector<double> v;
        for (int i = 0; i < n; ++i) v.push_back(Random::stream(stream).nextDouble());
        return v;
    }
};

TEST_F(RandomTest, TheSeedFixesEveryStream) {
    Random::seed(12345);
    auto board = draw(Random::BOARD, 20);
    auto birds = draw(Random::BIRDS, 20);
    Random::seed(12345);
    EXPECT_EQ(draw(Random::BOARD, 20), board);
    EXPECT_EQ(draw(Random::BIRDS, 20), birds);
    Random::seed(12346);
    EXPECT_NE(draw(Random::BOARD, 20), board);
}

TEST_F(RandomTest, StreamsAreIndependentOfEachOther) {
    Random::seed(7);
    auto alone = draw(Random::FALLING, 10);
    Random::seed(7);
    // With one generator shared between the names, these 1000 draws would shift what FALLING gives
    // next.
    draw(Random::EFFECTS, 1000); // another part draws a lot
    EXPECT_EQ(draw(Random::FALLING, 10), alone);
    EXPECT_NE(draw("some other name", 10), alone);
}

TEST_F(RandomTest, AStreamHandedOutBeforeReseedingFollowsTheNewSeed) {
    // Taken before any seed call in this test. Seeding must change the stream in place, because
    // callers may hold such a reference; the address check at the end confirms it is the same
    // object.
    RandomStream& meta = Random::stream(Random::META);
    Random::seed(99);
    double first = meta.nextDouble();
    Random::seed(99);
    EXPECT_EQ(Random::stream(Random::META).nextDouble(), first);
    EXPECT_EQ(&Random::stream(Random::META), &meta);
}

TEST_F(RandomTest, ValuesStayInTheirRangesAndCoverThem) {
    auto& s = Random::stream(Random::BOARD);
    std::map<int64_t, int> counts;
    for (int i = 0; i < 60000; ++i) {
        double d = s.nextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        int64_t v = s.nextInt(-2, 4);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 4);
        ++counts[v];
    }
    ASSERT_EQ(counts.size(), 6u);
    // The range includes -2 and excludes 4, which leaves six values and about 10000 hits each. The
    // standard deviation is about 91, so a margin of 600 leaves plenty of room.
    for (auto& [v, n] : counts) EXPECT_NEAR(n, 10000, 600) << v;
    // An empty or reversed range gives the lower bound.
    EXPECT_EQ(s.nextInt(5, 5), 5);
    EXPECT_EQ(s.nextInt(5, 1), 5);
    // The width of this range is 2^64 - 1, which does not fit in int64_t; computing it with signed
    // arithmetic would overflow.
    int64_t big = s.nextInt(INT64_MIN, INT64_MAX);
    EXPECT_LT(big, INT64_MAX);
}

// A level replayed on its own picks its streams up where the session had them: skipping the
// numbers a stream gave lands on the same next number, whatever kind of draws made them.
TEST_F(RandomTest, DrawsAreCountedAndSkippingThemResumesTheStream) {
    Random::seed(31);
    auto& board = Random::stream(Random::BOARD);
    board.nextDouble();
    board.nextInt(0, 7);
    board.nextBool();
    draw(Random::EFFECTS, 5);
    // A copy, so the counts survive the reseed below, which sets the live ones back to 0.
    auto counts = Random::draws();
    EXPECT_EQ(counts[Random::EFFECTS], 5u);
    // A lower bound, since one nextInt or nextBool may take more than one number from the stream.
    // skip works on numbers, not on calls.
    EXPECT_GE(counts[Random::BOARD], 3u);
    const double nextBoard = board.nextDouble();

    Random::seed(31);
    EXPECT_EQ(Random::draws()[Random::BOARD], 0u) << "reseeding starts the count again";
    Random::stream(Random::BOARD).skip(counts[Random::BOARD]);
    EXPECT_EQ(Random::stream(Random::BOARD).nextDouble(), nextBoard);
    // Skipped numbers count as drawn, so the total is the old count plus the one draw just made.
    EXPECT_EQ(Random::draws()[Random::BOARD], counts[Random::BOARD] + 1);
}
