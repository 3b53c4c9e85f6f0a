/*
 * Checks which balls fall when their support goes, how holes in the top row lead to a win, and how
 * whole rows are added or removed. Racks are written as strings of 11 letters that words() turns
 * into ball names for level(). Falling balls are first queued in effects, so tests read the queue
 * through releasedCells() and call fireEffects() where the result in the rack matters. A hole is a
 * top-row cell held by a placeholder named "sparkly", and the eighth one wins the level.
 */
#include "game/board/BoardFixture.h"

namespace {

using namespace boardtest;

class ReleaseAndHolesTest : public BoardTest {
protected:
    // Letters other than p, o and a give an empty cell; in the top row such a cell becomes a
    // placeholder and counts as a hole.
    std::vector<std::string> words(const char* r) {
        std::vector<std::string> out;
        for (const char* p = r; *p; ++p)
            out.push_back(*p == 'p' ? "pink" : *p == 'o' ? "orange" : *p == 'a' ? "adder_ball" : "none");
        return out;
    }
    // Keeps the queue order and filters by effect type, so pops waiting in the same queue are not
    // counted as releases.
    std::vector<std::string> releasedCells() const {
        std::vector<std::string> out;
        for (const auto& e : effects.entries())
            if (e.effectType == EffectManager::QUEUED_BALL_EFFECT_RELEASE_BALL)
                out.push_back(std::to_string(e.rackX) + "," + std::to_string(e.rackY));
        return out;
    }
};

TEST_F(ReleaseAndHolesTest, ABallHangingFromPendingPopsFallsInTheNextReleaseRun) {
    level({words("oooo.oooooo"), words(".ppp......."), words("..o........"), words("...........")});
    // The pink row pops; the orange below hangs from it alone.
    land("ball", "pink", 4, 1, 3, 1);
    // Three pinks and the shot make four pops. They are queued but still in the rack, which is why
    // the release run that follows finds nothing loose.
    ASSERT_EQ(effects.entries().size(), 4u);
    EXPECT_EQ(rack->releaseIsolatedBalls(), 0u) << "balls waiting for their pop still hold";
    fireEffects();
    effects.clear();
    // With the pops done, (2, 2) has lost both upper neighbours, (1, 1) and (2, 1), and nothing
    // ties it to the top row.
    EXPECT_EQ(rack->releaseIsolatedBalls(), 1u);
    EXPECT_EQ(releasedCells(), std::vector<std::string>{"2,2"});
    EXPECT_EQ(rack->countIsolatedBallCount(), 0u) << "the released ball is marked as being removed";
}

TEST_F(ReleaseAndHolesTest, ReleasesRippleOneSixtiethApartAndPlaceholdersHoldNothing) {
    level({words("p.........."), words("..........."), words("..........."), words("...........")});
    // Hangs from the top row only through a placeholder.
    put("ball", "orange", 1, 1);
    put("ball", "orange", 2, 1);
    put("ball", "orange", 2, 2);
    // The ball at (1, 1) touches only the placeholders (1, 0) and (2, 0) above it. The pink at (0,
    // 0) is not its neighbour, so all three orange balls are loose.
    EXPECT_EQ(rack->countIsolatedBallCount(), 3u);
    EXPECT_EQ(rack->releaseIsolatedBalls(), 3u);
    ASSERT_EQ(effects.entries().size(), 3u);
    EXPECT_DOUBLE_EQ(effects.entries()[0].triggerTime, 0);
    EXPECT_DOUBLE_EQ(effects.entries()[2].triggerTime, 2.0 / 60);
    fireEffects();
    EXPECT_EQ(rack->getBallAt(2, 2), nullptr);
    EXPECT_EQ(count("startDropping"), 3u);
}

TEST_F(ReleaseAndHolesTest, TheEighthHoleWinsOnceAndDropsTheRack) {
    level({words("....ooo.p.."), words("ppppppppppp"), words("...........")});
    // Four cells on the left, one in the middle and two on the right are open, so one more hole
    // reaches eight.
    ASSERT_EQ(rack->numHoles(), 7);
    // The play mode sets the world's flag when it hears the win.
    scene->addEventListener(GameEvent::LEVEL_WON, [this](platform::Event&) { world->setLevelWon(true); });
    int before = world->scoreManager()->levelScore();
    rack->detachBallFromRack(8, 0);
    EXPECT_EQ(rack->numHoles(), 8);
    EXPECT_EQ(world->scoreManager()->levelScore(), before + 25000);
    EXPECT_EQ(rack->getBallAt(8, 0), nullptr) << "no placeholder in the winning cell";
    EXPECT_TRUE(rack->rackDropped());
    EXPECT_EQ(events, (std::vector<std::string>{"score 25000 25000", "levelWon", "rackDropped"}));
    EXPECT_NE(std::find(services->sounds.begin(), services->sounds.end(), "sfx_level_Completed"),
              services->sounds.end());
    // The rack held 4 balls in the top row and 11 below. One was detached, which leaves 3 + 11 =
    // 14 to release.
    EXPECT_EQ(releasedCells().size(), 14u) << "every real ball is released";
    EXPECT_FALSE(world->gameOver()) << "the released balls have to land first";

    events.clear();
    rack->setNumHoles(8);
    EXPECT_TRUE(events.empty()) << "a second win sends nothing";
    auto late = make("ball", "pink");
    rack->attachBallToRack(late.get(), 300, 300, 5, 2);
    EXPECT_FALSE(late->isRacked()) << "a dropped rack takes nothing";
}

TEST_F(ReleaseAndHolesTest, AWinThatLeavesOnlyTheTopRowEndsTheGameAtOnce) {
    level({words("....ooo.p..")});
    scene->addEventListener(GameEvent::LEVEL_WON, [this](platform::Event&) { world->setLevelWon(true); });
    rack->detachBallFromRack(8, 0);
    // The winning cell gets no placeholder, so 11 - 1 = 10 cells remain, and with no lower row the
    // game does not wait for falling balls.
    EXPECT_TRUE(world->gameOver()) << "10 cells counted";
    EXPECT_TRUE(sent("gameOver"));
}

TEST_F(ReleaseAndHolesTest, OpeningTopRowCellsNeverWins) {
    level({words("....ppppppp"), words("ppppppppppp")});
    ASSERT_EQ(rack->numHoles(), 4);
    rack->removeBallsFromTopRow(5);
    // 4 holes plus 5 removals would make 9, but this way of opening cells stops at 7, one short of
    // a win.
    EXPECT_EQ(rack->numHoles(), 7);
    rack->removeBallsFromTopRow(3);
    EXPECT_EQ(rack->numHoles(), 7);
    EXPECT_FALSE(sent("levelWon"));
}

TEST_F(ReleaseAndHolesTest, AddingATopRowClosesEveryHoleWithoutAWinTest) {
    level({words("....ppppppp"), words("ppppppppppp")});
    rack->addRowToTop();
    EXPECT_EQ(rack->numHoles(), 0);
    EXPECT_EQ(rack->rows(), 3);
    for (int c = 0; c < 11; ++c) {
        EXPECT_EQ(rack->getBallAt(c, 0)->name(), "ball");
        EXPECT_EQ(rack->getBallAt(c, 1)->name(), "ball") << "the old placeholders became balls";
    }
    EXPECT_DOUBLE_EQ(rack->getBallAt(5, 2)->ny, BallRack::cellCentreY(2));
    // Moving down one row also changes x, because odd rows sit half a cell to the right of even
    // ones. Both coordinates must follow the new row.
    EXPECT_DOUBLE_EQ(rack->getBallAt(5, 2)->nx, BallRack::cellCentreX(5, 2));
    rack->validateBallRack();
    EXPECT_FALSE(logs->has("does not point back"));
    EXPECT_FALSE(sent("levelWon"));

    level({words("ppppppppppp"), words("....ppppppp"), words("ppppppppppp")});
    rack->removeTopRow();
    EXPECT_EQ(rack->numHoles(), 4) << "the hole count follows the new top row";
    // Cell (0, 0) was simply empty while its row was second; as part of the top row it now needs a
    // placeholder.
    EXPECT_EQ(rack->getBallAt(0, 0)->name(), "sparkly");
    EXPECT_EQ(cellWord(4, 0), "pink");
    EXPECT_EQ(rack->getBallAt(0, 1)->_rackY, 1);
}

TEST_F(ReleaseAndHolesTest, RandomSpecialsComeFromTheWholeRangeOfTheDraw) {
    std::set<std::string> kinds;
    // Fixed seeds make the draws repeatable. The loop stops early once three kinds have turned up,
    // and 40 seeds are the upper limit.
    for (uint64_t seed = 1; seed <= 40 && kinds.size() < 3; ++seed) {
        platform::Random::seed(seed);
        level({words("ppppppppppp"), words("ppppppppppp")});
        rack->insertRandomBalls();
        // Both rows start full of plain balls, so any other name was put there by
        // insertRandomBalls.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 11; ++c)
                if (Ball* b = rack->getBallAt(c, r); b->name() != "ball") kinds.insert(b->name());
        world->dispose();
    }
    EXPECT_GE(kinds.size(), 3u) << "not always a spawner";
}

TEST_F(ReleaseAndHolesTest, AnAdderRowPushesRowsDownAndFillsItself) {
    level({words("ppppppppppp"), words("ppppppppppp"), words("ppppppppppp"), words("ooooooooooo"), words("ppppp......"),
           words("oo........."), words("o.........."), words("...........")});
    // The pointer is kept to prove that the same ball object moves down, not a copy with the same
    // colour.
    Ball* marker = rack->getBallAt(0, 6);
    rack->adderHazardAddRowToRack(3, nullptr);
    EXPECT_TRUE(world->rowAdderBusy());
    EXPECT_FALSE(scene->_canFire);
    EXPECT_EQ(rack->getBallAt(0, 7), marker) << "row 6 moved to row 7";
    EXPECT_EQ(cellWord(0, 4), "orange") << "row 3 moved to row 4";
    std::string first = rack->getBallAt(0, 3)->color;
    auto adds = effects.entries();
    ASSERT_EQ(adds.size(), 11u);
    for (int c = 0; c < 11; ++c) {
        EXPECT_EQ(adds[static_cast<size_t>(c)].effectType, EffectManager::QUEUED_BALL_EFFECT_ADDER_HAZARD_BALL_ADD);
        // The new balls are in their cells at once but hidden. They are due from left to right
        // 0.052 s apart, the last at 0.52 s, and that last one carries _lastAdd.
        EXPECT_NEAR(adds[static_cast<size_t>(c)].triggerTime, 0.052 * c, 1e-12);
        EXPECT_FALSE(rack->getBallAt(c, 3)->visible());
    }
    EXPECT_TRUE(rack->getBallAt(10, 3)->_lastAdd);
    rack->validateBallRack();
    EXPECT_FALSE(logs->has("does not point back"));
    frames(10);
    turnComplete();
    EXPECT_FALSE(world->rowAdderBusy());
    // After the turn completes, the balls in the moved rows must rest exactly on the centres of
    // their new cells.
    for (int r = 0; r < rack->rows(); ++r)
        for (int c = 0; c < 11; ++c)
            if (Ball* b = rack->getBallAt(c, r)) {
                EXPECT_DOUBLE_EQ(b->nx, BallRack::cellCentreX(c, r));
                EXPECT_DOUBLE_EQ(b->ny, BallRack::cellCentreY(r));
            }
    (void)first;
}

TEST_F(ReleaseAndHolesTest, AnAdderRowIsAllOneColourAboutFifteenTimesInAHundred) {
    int single = 0;
    for (uint64_t seed = 1; seed <= 100; ++seed) {
        platform::Random::seed(seed);
        level({words("ppppppppppp"), words("ppppppppppp"), words("...........")});
        rack->adderHazardAddRowToRack(1, nullptr);
        std::set<std::string> colours;
        for (int c = 0; c < 11; ++c) colours.insert(rack->getBallAt(c, 1)->color);
        if (colours.size() == 1) ++single;
        world->dispose();
    }
    // About 15 of the 100 seeds should give a single colour. The wide bounds of 5 and 30 check the
    // rough rate without tying the test to an exact sequence of draws.
    EXPECT_GE(single, 5);
    EXPECT_LE(single, 30);
}

TEST_F(ReleaseAndHolesTest, AnAdderInTheTopRowIsRefused) {
    level({words("ppppppppppp"), words("...........")});
    rack->adderHazardAddRowToRack(0, nullptr);
    EXPECT_TRUE(logs->has("BackRack.addRowToRack:  An Adder Hazard cannot be on the top row.   adderRackY =  0"));
    EXPECT_EQ(rack->rows(), 2) << "nothing moved";
}

} // namespace
