/*
 * Checks the rack as a grid: where cells lie, which cells touch, how level words become balls, and
 * how balls are attached, moved, retyped and found by a probe. The geometry tests call static
 * BallRack functions, while the others lay out a level first and read it back through getBallAt()
 * and cellWord(). Holes in the top row are held by "sparkly" placeholders, and many of the
 * expected counts depend on whether a query includes them. Refused operations are checked twice,
 * by the unchanged cell and by the logged warning.
 */
#include "game/board/BoardFixture.h"

#include <cmath>

namespace {

using namespace boardtest;

class RackGridTest : public BoardTest {};

// Columns are 51 apart, twice the radius of 25.5, and odd rows are shifted right by one radius.
// Rows are sqrt(3) * 25.5, about 44.17, apart, so that balls in neighbouring rows just touch.
// Column 10 of an even row is therefore at 51.25 + 510 = 561.25, and of an odd row at 586.75.
TEST_F(RackGridTest, CellCentresFollowTheRowParityAndTouchTheWalls) {
    struct Case {
        int c, r;
        double x, y;
    } cases[] = {
        {0, 0, 51.25, 67},
        {10, 0, 561.25, 67},
        {0, 1, 76.75, 67 + std::sqrt(3.0) * 25.5},
        {10, 1, 586.75, 67 + std::sqrt(3.0) * 25.5},
        {3, 4, 51.25 + 153, 67 + 4 * std::sqrt(3.0) * 25.5},
    };
    for (auto& c : cases) {
        EXPECT_DOUBLE_EQ(BallRack::cellCentreX(c.c, c.r), c.x) << c.c << "," << c.r;
        EXPECT_DOUBLE_EQ(BallRack::cellCentreY(c.r), c.y) << c.c << "," << c.r;
    }
    // Only even rows reach the left wall and only odd rows the right one, so each wall is measured
    // from a row that touches it.
    EXPECT_DOUBLE_EQ(BallRack::cellCentreX(0, 0) - 25.5, Ball::LEFT_WALL);
    EXPECT_DOUBLE_EQ(BallRack::cellCentreX(10, 1) + 25.5, Ball::RIGHT_WALL);
}

// Links 0 and 1 go up, 2 and 3 sideways, 4 and 5 down. From an even row the cells above and below
// are x - 1 and x, from an odd row x and x + 1; mixing up the parity would link balls that do not
// touch.
TEST_F(RackGridTest, NeighbourCellsOfEvenAndOddRows) {
    struct Case {
        int link;
        BallRack::Cell fromEvenRow4, fromOddRow5;
    } cases[] = {{0, {4, 3}, {5, 4}}, {1, {5, 3}, {6, 4}}, {2, {4, 4}, {4, 5}},
                 {3, {6, 4}, {6, 5}}, {4, {4, 5}, {5, 6}}, {5, {5, 5}, {6, 6}}};
    for (auto& c : cases) {
        BallRack::Cell e = BallRack::neighbourCell(5, 4, c.link);
        BallRack::Cell o = BallRack::neighbourCell(5, 5, c.link);
        EXPECT_EQ(e.x, c.fromEvenRow4.x) << "link " << c.link;
        EXPECT_EQ(e.y, c.fromEvenRow4.y) << "link " << c.link;
        EXPECT_EQ(o.x, c.fromOddRow5.x) << "link " << c.link;
        EXPECT_EQ(o.y, c.fromOddRow5.y) << "link " << c.link;
    }
}

TEST_F(RackGridTest, RowOfAYUsesOneRuleWithATolerance) {
    double pitch = BallRack::rowPitch();
    level({row("pink"), row("none"), row("none"), row("none")});
    EXPECT_EQ(rack->getRackYFromBallY(67 + 1.5 * pitch), 2) << "half rounds up";
    EXPECT_EQ(rack->getRackYFromBallY(67 + 1.49 * pitch), 1);
    // A y computed as a sum lands a hair under the row's line; it still maps to that row.
    double y = 67;
    // Seven separate additions gather rounding errors that a single multiplication would not.
    // Cutting off the fraction without a tolerance could then answer row 6.
    for (int i = 0; i < 7; ++i) y += pitch;
    EXPECT_EQ(rack->pruneCollision(100, y).y, 7);
    EXPECT_EQ(rack->pruneCollision(100, BallRack::cellCentreY(3)).y, 3);
    // 163.25 is 10 to the right of column 2's centre at 153.25 and well short of column 3 at
    // 204.25.
    EXPECT_EQ(rack->pruneCollision(51.25 + 51 * 2 + 10, 67).x, 2);
}

// Row 0 holds three placeholders and eight real balls, row 1 three empty cells and eight real
// balls. The words "coin" and "coin_ball" both give a coin_ball, and "random" gives a plain ball.
TEST_F(RackGridTest, PopulationReadsEveryRackWord) {
    level({{"ball", "none", "sparkly", "pink", "orange", "random", "coin", "coin_ball", "spoiled_ball", "spoiled_fruit",
            "steel_ball"},
           {"none", "sparkly", "ball", "coconut", "pink", "pink", "pink", "pink", "pink", "pink", "pink"}});
    EXPECT_EQ(rack->numHoles(), 3) << "\"ball\", \"none\" and \"sparkly\" open top-row cells";
    for (int c = 0; c < 3; ++c) EXPECT_EQ(cellWord(c, 0), "sparkly") << c;
    for (int c = 0; c < 3; ++c) EXPECT_EQ(rack->getBallAt(c, 1), nullptr) << "no placeholder below the top row";
    EXPECT_EQ(cellWord(3, 0), "pink");
    EXPECT_EQ(rack->getBallAt(5, 0)->name(), "ball");
    EXPECT_NE(rack->getBallAt(5, 0)->color, "none") << "random draws a level colour";
    EXPECT_EQ(rack->getBallAt(6, 0)->name(), "coin_ball");
    EXPECT_EQ(rack->getBallAt(7, 0)->name(), "coin_ball");
    EXPECT_EQ(rack->getBallAt(8, 0)->name(), "spoiled_ball");
    EXPECT_EQ(rack->getBallAt(9, 0)->name(), "spoiled_fruit");
    EXPECT_EQ(rack->getBallAt(9, 0)->color, "none");
    EXPECT_EQ(rack->getBallAt(10, 0)->name(), "steel_ball");
    EXPECT_EQ(rack->getBallAt(3, 1)->name(), "coconut");
    // rackBallCount() includes the three placeholders and gives 19; rackSize() leaves them out and
    // gives 16.
    EXPECT_EQ(rack->rackBallCount(), 11 + 8);
    EXPECT_EQ(rack->rackSize(), 8 + 8);
    EXPECT_EQ(rack->rackedBallList().size(), 19u);
}

TEST_F(RackGridTest, AWordWithATypoBecomesARandomLevelColourWithAWarning) {
    level({row("pink")});
    auto rows = std::vector<std::vector<std::string>>{row("pink")};
    rows[0][4] = "pnik";
    // The rack is laid again directly, past level(), with one wrong word in column 4. The colour
    // is drawn at random, so the test accepts any colour in use.
    rack->setRackData(rows, false);
    Ball* b = rack->getBallAt(4, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name(), "ball");
    auto colors = GameGlobal::ballFactory->getBallColorsInUse();
    EXPECT_NE(std::find(colors.begin(), colors.end(), b->color), colors.end()) << b->color;
    EXPECT_TRUE(logs->has("unknown rack word \"pnik\" at (4, 0)"));
}

TEST_F(RackGridTest, LinksPointBothWays) {
    level({row("pink"), row("orange"), row("pink")});
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 11; ++c) {
            Ball* b = rack->getBallAt(c, r);
            for (int k = 0; k < 6; ++k) {
                BallRack::Cell n = BallRack::neighbourCell(c, r, k);
                // At the edges the neighbour cell lies outside the grid, where getBallAt() gives
                // null, so the link must be null as well. For (0, 0), link 0 leads to (-1, -1).
                EXPECT_EQ(b->link(k), rack->getBallAt(n.x, n.y)) << c << "," << r << " link " << k;
                if (b->link(k)) {
                    // Opposite directions add up to 5: up-left 0 pairs with down-right 5, and left
                    // 2 with right 3.
                    EXPECT_EQ(b->link(k)->link(5 - k), b);
                }
            }
        }
    rack->validateBallRack();
    EXPECT_FALSE(logs->has("does not point back"));
}

TEST_F(RackGridTest, QueriesOutsideTheGridAnswerNothing) {
    level({row("pink"), row("none")});
    EXPECT_EQ(rack->getBallAt(-1, 0), nullptr);
    EXPECT_EQ(rack->getBallAt(11, 0), nullptr);
    EXPECT_EQ(rack->getBallAt(0, 2), nullptr);
    EXPECT_TRUE(rack->getBallsAroundArray(5, 5).empty());
    EXPECT_TRUE(rack->getBallsAroundArray(-1, 0).empty());
    EXPECT_EQ(rack->getBallsAroundArray(0, 1).size(), 2u) << "(0,0) and (1,0) above an odd-row cell";
    EXPECT_EQ(rack->getBallsOfType("hive_ball").size(), 0u);
    // The radius counts cells, so 2 around column 5 covers columns 3 to 7, the centre included.
    // The first entry is two cells away, which shows that the list is not sorted by nearness.
    auto near = rack->getBallsWithinRadius(5, 0, 2);
    EXPECT_EQ(near.size(), 5u);
    EXPECT_DOUBLE_EQ(near.front().distanceSquared, 4);
}

// The word "ball" in the top row makes a placeholder at (0, 0). The shot replaces it, so the hole
// closes while the count stays at 11, because the placeholder was already counted.
TEST_F(RackGridTest, AttachingConsumesAPlaceholderAndRefusesARealBall) {
    level({{"ball", "pink", "pink", "pink", "pink", "pink", "pink", "pink", "pink", "pink", "pink"}, row("none")});
    ASSERT_EQ(rack->numHoles(), 1);
    auto shot = make("ball", "orange");
    rack->attachBallToRack(shot.get(), BallRack::cellCentreX(0, 0), 67, 0, 0);
    EXPECT_EQ(rack->getBallAt(0, 0), shot.get());
    EXPECT_EQ(rack->numHoles(), 0);
    EXPECT_EQ(rack->rackBallCount(), 11);

    auto other = make("ball", "orange");
    rack->attachBallToRack(other.get(), BallRack::cellCentreX(3, 0), 67, 3, 0);
    EXPECT_EQ(cellWord(3, 0), "pink") << "the real ball keeps its cell";
    // The refused ball must not believe it has a cell, or dropping it later would act on the pink
    // ball's place.
    EXPECT_FALSE(other->isRacked());
    EXPECT_EQ(rack->rackBallCount(), 11);
    EXPECT_TRUE(logs->has("already holds a ball"));
}

TEST_F(RackGridTest, MovesAndRetypes) {
    level({row("pink"), row("orange"), row("none")});
    // moveBallInRack() takes the row before the column, for the old and then the new cell. This
    // call tries to move the ball at column 0 of row 1 to column 0 of row 0.
    EXPECT_FALSE(rack->moveBallInRack(1, 0, 0, 0, false, -1)) << "into an occupied cell";
    EXPECT_EQ(cellWord(0, 1), "orange");
    EXPECT_FALSE(rack->moveBallInRack(7, 0, 8, 0, false, -1));
    EXPECT_TRUE(logs->has("BallRack::moveBallInRack oldRow is 7"));

    EXPECT_TRUE(rack->moveBallInRack(0, 4, 2, 4, false, -1));
    EXPECT_EQ(cellWord(4, 0), "sparkly") << "a ball leaving the top row leaves a placeholder";
    EXPECT_EQ(rack->numHoles(), 1);
    EXPECT_EQ(cellWord(4, 2), "pink");
    // The grid changes at once but the ball slides to its new place, so the tween needs a few
    // frames before the position can be compared.
    frames(5);
    EXPECT_DOUBLE_EQ(rack->getBallAt(4, 2)->nx, BallRack::cellCentreX(4, 2)) << "tweened onto the new cell";

    Ball* b = rack->getBallAt(1, 1);
    // Asking for the type a ball already has gives back the same ball. After a real change, use
    // the returned pointer, which is the one the cell now holds.
    EXPECT_EQ(rack->changeBallType(b, "ball"), b);
    Ball* top = rack->getBallAt(2, 0);
    Ball* steel = rack->changeBallType(top, "steel_ball");
    EXPECT_EQ(steel->name(), "steel_ball");
    EXPECT_EQ(rack->getBallAt(2, 0), steel);
    EXPECT_EQ(rack->numHoles(), 1) << "retyping a top-row ball opens no hole";
    // The one event fits the single hole opened by the move; retyping must not add a second.
    EXPECT_EQ(count("topRowPopped"), 1u);
}

TEST_F(RackGridTest, WarningTexts) {
    level({row("pink"), row("orange"), row("none")});
    // Here the column comes first: this is column 3 of the empty row 2.
    EXPECT_FALSE(rack->detachBallFromRack(3, 2));
    EXPECT_TRUE(logs->has(" WARNING: Attempting to remove non-existant rack ball - Pos:"));
    EXPECT_FALSE(rack->moveBallInRack(1, 0, 0, 1, false, -1));
    EXPECT_TRUE(logs->has("Can't move ball to row: 0, x: 1, the spot is not null, must be a ball there already"));
    // A ball whose cell names another ball: only its own hold is cut.
    auto stray = make("coin");
    stray->_rackX = 4;
    stray->_rackY = 1;
    EXPECT_EQ(stray->dropBall(), stray.get());
    EXPECT_TRUE(logs->has("NOT IN RACK!!"));
    EXPECT_EQ(cellWord(4, 1), "orange") << "the ball in that cell stays";
}

TEST_F(RackGridTest, DumpTexts) {
    level({row("pink"), row("none")});
    auto lines = rack->dumpRackLines(0);
    // One heading line and then one line per row.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "starting at row: 00, the rack contains: 2 rows.");
    EXPECT_EQ(lines[1].substr(0, 30), "  Row: 00 contents:b:pink, b:p");
    EXPECT_EQ(
        lines[2], "  Row: 01 contents:" + [] {
            std::string s;
            // An empty cell prints as four underscores, and every cell ends in a comma and a
            // space, the last one included, so END follows two spaces.
            for (int i = 0; i < 11; ++i) s += "b:____, ";
            return s;
        }() + " END");
}

TEST_F(RackGridTest, ProbesSkipPlaceholdersAndTagTheCell) {
    level({{"ball", "pink", "pink", "pink", "pink", "pink", "pink", "pink", "pink", "pink", "pink"}, row("pink")});
    auto hit = rack->collisionTest(BallRack::cellCentreX(3, 0) + 5, 67);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->cell.x, 3);
    EXPECT_EQ(hit->tag, "ON");
    // The balls at (1, 0) and (0, 1) are exactly 51 away from this point, so merely touching a
    // neighbour does not count as a hit either.
    EXPECT_FALSE(rack->collisionTest(BallRack::cellCentreX(0, 0), 67)) << "a placeholder is never hit";
    // The probe at (71.25, 97) is about 15 from the centre of the ball at (0, 1), close enough to
    // hit although the placeholder above is passed over.
    auto below = rack->collisionTest(BallRack::cellCentreX(0, 0) + 20, 67 + 30);
    ASSERT_TRUE(below);
    EXPECT_EQ(below->tag, "LL");
    // Far below both rows, whose centres lie at about 67 and 111, there is nothing to hit and the
    // result is empty.
    EXPECT_FALSE(rack->collisionTest(320, 600));
}

} // namespace
