/*
 * Tests the rules of four special balls: traps, rotators, spawners and adders. The trap tests work
 * through events sent on the fixture's scene, with tweens stepped by frames() and the delayed
 * shake released by a tick of the game timer. The rotator and spawner tests call static planning
 * functions directly and hand them lambdas for reading the grid, accepting a cell and drawing
 * numbers, so their results follow from fixed input. The adder test reads its lengths from the
 * settings on a seeded stream.
 */
#include <map>

#include "game/objects/AdderBall.h"
#include "game/objects/Ball.h"
#include "game/objects/PoacherBall.h"
#include "game/objects/RotatorBall.h"
#include "game/objects/SpawnerBall.h"
#include "game/specials/SpecialsFixture.h"
#include "kit/TimerManager.h"
#include "platform/Random.h"

namespace {

using namespace pondaro;

// Adds a game timer to the shared set-up, created after the base set-up and released before the
// base tear-down. Shakes are logged only once watchShakes() has run.
class SpecialKindsTest : public specialstest::SpecialsTest {
protected:
    void SetUp() override {
        SpecialsTest::SetUp();
        GameGlobal::gameTimer = std::make_shared<TimerManager>();
    }
    void TearDown() override {
        GameGlobal::gameTimer.reset();
        SpecialsTest::TearDown();
    }
    // Counts logged shakes with exactly this duration and intensity. Call watchShakes() first,
    // since the log is a null pointer until then.
    size_t shakes(double duration, double intensity) {
        size_t n = 0;
        for (auto& s : *shakes_)
            if (s.first == duration && s.second == intensity) ++n;
        return n;
    }
    void watchShakes() {
        shakes_ = std::make_shared<std::vector<std::pair<double, double>>>();
        // The listener holds its own share of the log, so it stays valid even if shakes_ is later
        // replaced or the test object goes first.
        auto seen = shakes_;
        scene->addEventListener(ScreenShakeEvent::START_SCREEN_SHAKE, [seen](platform::Event& e) {
            auto* s = dynamic_cast<ScreenShakeEvent*>(&e);
            seen->emplace_back(s->_duration, s->_intensity);
        });
    }
    std::shared_ptr<std::vector<std::pair<double, double>>> shakes_;
};

// Traps

TEST_F(SpecialKindsTest, TrapsClosedByThePowerUpReopenAfterTheirHitsWithOneShakeOnTheNextTick) {
    // Each closed trap needs two hits to reopen. The success event brings both from 2 to 1, the
    // miss event to 0, so they open within the same call and could each ask for a shake.
    services->numbers["ballEnableCountPoacher"] = 2;
    watchShakes();
    auto enabled = record({BallEvent::POACHER_TRAP_ENABLED});
    auto a = std::make_shared<PoacherBall>();
    auto b = std::make_shared<PoacherBall>();
    a->initialize();
    b->initialize();
    a->disableBall();
    b->disableBall();
    EXPECT_FALSE(a->isEnabled());
    EXPECT_EQ(a->ballsLeftToEnable(), 2);
    sendBall(BallEvent::RACK_HIT_SUCCESS, nullptr);
    EXPECT_TRUE(enabled->empty());
    sendBall(BallEvent::RACK_HIT_MISS, nullptr); // one shot may send both; each counts
    EXPECT_TRUE(a->isEnabled());
    EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(enabled->size(), 2u);
    EXPECT_EQ(shakes(0.5, 60), 0u) << "the shake waits for the next tick";
    EXPECT_TRUE(PoacherBall::shakePending());
    // This tick releases the one pending shake. The second tick further down shows that it is not
    // sent again.
    GameGlobal::gameTimer->onFrame();
    EXPECT_EQ(shakes(0.5, 60), 1u) << "two traps opening together shake once";
    EXPECT_FALSE(PoacherBall::shakePending());
    GameGlobal::gameTimer->onFrame();
    EXPECT_EQ(shakes(0.5, 60), 1u);
    sendBall(BallEvent::RACK_HIT_MISS, nullptr);
    EXPECT_EQ(enabled->size(), 2u) << "an open trap counts no more hits";
    a->cleanUp();
    b->cleanUp();
}

TEST_F(SpecialKindsTest, AShotIntoAnOpenTrapShutsItAndAClosedTrapDropsTheShot) {
    watchShakes();
    auto seen = record({BallEvent::POACHER_TRAP_JUST_HIT, GameEvent::LAUNCHER_HALT, BallEvent::POACHER_TRAP_HIT});
    auto trap = std::make_shared<PoacherBall>();
    trap->initialize();
    auto shot = std::make_shared<Ball>();
    trap->onCollide(shot.get());
    EXPECT_EQ(*seen, (std::vector<std::string>{BallEvent::POACHER_TRAP_JUST_HIT, GameEvent::LAUNCHER_HALT}));
    // Three frames are 0.1 s, short of 2/15 s. The fourth reaches 0.133 s, where the closing event
    // and the long shake are due.
    frames(3);
    EXPECT_EQ(seen->size(), 2u) << "shut after 2/15 s";
    frames(1);
    EXPECT_EQ(seen->back(), BallEvent::POACHER_TRAP_HIT);
    EXPECT_EQ(shakes(2, 30), 1u);

    auto closed = std::make_shared<PoacherBall>();
    closed->initialize();
    closed->disableBall();
    seen->clear();
    closed->onCollide(shot.get());
    EXPECT_TRUE(seen->empty()) << "a closed trap is harmless";
    trap->cleanUp();
    closed->cleanUp();
}

// Rotators

struct Grid {
    std::map<std::pair<int, int>, std::shared_ptr<Ball>> cells;
    // Putting a ball into a taken cell replaces the old one and drops the grid's hold on it, so
    // keep raw pointers only for balls still on the board.
    Ball* put(int c, int r, const std::string& type = "ball") {
        auto b = std::make_shared<Ball>();
        b->setName(type);
        cells[{c, r}] = b;
        return b.get();
    }
    // The returned function refers to this grid, so the grid must outlive it.
    std::function<Ball*(int, int)> at() {
        return [this](int c, int r) {
            auto it = cells.find({c, r});
            return it == cells.end() ? nullptr : it->second.get();
        };
    }
};

TEST_F(SpecialKindsTest, RotatorMovesItsNeighboursOneLinkOnBothWays) {
    // Links number the six neighbours. Clockwise the ring runs 0, 1, 3, 5, 4, 2 and back to 0, and
    // the other way reverses it. With only links 0, 2 and 3 filled, clockwise sends them to 1, 0
    // and 5: a ball moves one link on even when that cell was empty.
    struct Case {
        bool clockwise;
        std::vector<int> from, to;
    } cases[] = {
        {true, {0, 2, 3}, {1, 0, 5}}, {false, {0, 2, 3}, {2, 4, 1}}, {true, {0, 1, 2, 3, 4, 5}, {1, 3, 0, 5, 2, 4}}};
    // Neighbour cells shift sideways between even and odd rows, so one parity alone would not
    // cover the link table.
    for (int row : {4, 5}) // both parities
        for (auto& c : cases) {
            Grid g;
            std::map<Ball*, int> linkOf;
            for (int k : c.from) {
                auto [x, y] = RotatorBall::neighbourCell(5, row, k);
                linkOf[g.put(x, y)] = k;
            }
            auto moves = RotatorBall::planRotation(5, row, c.clockwise, 11, 12, g.at());
            ASSERT_EQ(moves.size(), c.from.size()) << "row " << row;
            for (auto& m : moves) {
                // Moves are matched by ball, not by position in the list, so the test does not
                // depend on the order in which they are planned.
                size_t i = size_t(std::find(c.from.begin(), c.from.end(), linkOf[m.ball]) - c.from.begin());
                EXPECT_EQ(std::make_pair(m.toX, m.toY), RotatorBall::neighbourCell(5, row, c.to[i]))
                    << "row " << row << " link " << c.from[i];
            }
        }
}

TEST_F(SpecialKindsTest, RotatorBelowTheTopRowNeverEmptiesATopRowCell) {
    Grid g;
    // Rotator at (5, 1), an odd row: links 0 and 1 are (5, 0) and (6, 0).
    g.put(5, 0, "sparkly");
    g.put(6, 0);
    Ball* left = g.put(4, 1);
    Ball* right = g.put(6, 1);
    for (bool clockwise : {true, false}) {
        // The left ball is on link 2 and the right one on link 3. Clockwise they aim for links 0
        // and 5, otherwise for 4 and 1. Links 0 and 1 are in the full top row, so in each
        // direction just one of the two can move.
        auto moves = RotatorBall::planRotation(5, 1, clockwise, 11, 3, g.at());
        for (auto& m : moves) {
            EXPECT_NE(m.fromY, 0) << "top-row balls and placeholders stay";
            EXPECT_NE(m.toY, 0) << "the top row is full: nothing moves into it";
        }
        // Clockwise the left ball would go up to (5, 0); it stays, the right one goes down.
        bool leftMoves = false, rightMoves = false;
        for (auto& m : moves) {
            leftMoves |= m.ball == left;
            rightMoves |= m.ball == right;
        }
        EXPECT_EQ(leftMoves, !clockwise);
        EXPECT_EQ(rightMoves, clockwise);
    }
    // At the side of the grid a neighbour whose new cell lies outside stays, and so does the
    // one that would have taken its cell.
    Grid edge;
    Ball* up = edge.put(0, 3); // link 0 of (0, 4) in an even row is (-1, 3): outside
    (void)up;
    auto [ux, uy] = RotatorBall::neighbourCell(0, 4, 1);
    Ball* upRight = edge.put(ux, uy);
    auto moves = RotatorBall::planRotation(0, 4, false, 11, 6, edge.at());
    for (auto& m : moves) EXPECT_NE(m.ball, upRight) << "its new cell, link 0, is off the grid";
}

// Spawners

TEST_F(SpecialKindsTest, SpawnerSearchIsBoundedAndKeepsToTheDiscBelowTheTopRow) {
    struct Case {
        int attempts;
        int draws; // pairs of draws made with nothing accepted
    } cases[] = {{100, 99}, {30, 29}, {1, 0}, {0, 0}, {-5, 0}};
    // With nothing accepted, a limit of n makes n - 1 tries of two draws each: 100 gives 99 tries
    // and 198 draws. Limits of 1, 0 and below make none, so the loop must also end on a negative
    // limit.
    for (auto& c : cases) {
        int made = 0;
        auto cell = SpawnerBall::searchCell(
            5, 5, 5, c.attempts, 11, 10, [](int, int) { return false; },
            [&] {
                ++made;
                return 0.5;
            });
        EXPECT_FALSE(cell);
        EXPECT_EQ(made, 2 * c.draws) << "attempts " << c.attempts;
    }
    // (4, 4) lies outside the radius-5 disc, (4, 3) inside; rows clamp to 1 and up.
    std::vector<double> seq = {0.9, 0.9, 0.9, 0.8};
    size_t i = 0;
    std::vector<std::pair<int, int>> offered;
    // The draws 0.9 and 0.8 stand for offsets 4 and 3, column first. The first pair gives 16 + 16
    // = 32, over the squared radius 25. The second gives 16 + 9 = 25, just on the edge, so (2, 2)
    // moves to (6, 5).
    auto cell = SpawnerBall::searchCell(
        2, 2, 5, 100, 11, 10,
        [&](int c, int r) {
            offered.emplace_back(c, r);
            return true;
        },
        [&] { return seq[i++ % seq.size()]; });
    ASSERT_TRUE(cell);
    EXPECT_EQ(offered.size(), 1u) << "the (4, 4) draw is skipped before any cell is tried";
    EXPECT_EQ(*cell, std::make_pair(6, 5));
    int n = 0;
    // The column draw 0.5 leaves the column near the centre, and the row draw 0.0 aims above row
    // 1. The row is clamped instead of the try being thrown away.
    auto top = SpawnerBall::searchCell(
        5, 1, 5, 100, 11, 10, [](int, int) { return true; }, [&] { return n++ % 2 ? 0.0 : 0.5; });
    ASSERT_TRUE(top);
    EXPECT_EQ(top->second, 1) << "row 0 is never a target";
}

// Adders

TEST_F(SpecialKindsTest, AdderCountdownLengthsFollowTheSettings) {
    platform::Random::seed(11);
    std::map<int, int> seen;
    for (int i = 0; i < 400; ++i) ++seen[AdderBall::drawLength()];
    // Four different lengths with 5 as the lowest and 8 as the highest mean that 5, 6, 7 and 8 all
    // came up, both ends included.
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen.begin()->first, 5);
    EXPECT_EQ(seen.rbegin()->first, 8);
    services->numbers["adderStartNumberBase"] = 2.9; // whole numbers: reads 2
    // With no random part the length is the base alone, so one draw is enough to check it.
    services->numbers["adderStartNumberMaxRandom"] = 0;
    EXPECT_EQ(AdderBall::drawLength(), 2);
}

} // namespace
