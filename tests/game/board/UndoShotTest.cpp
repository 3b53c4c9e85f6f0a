/*
 * Plays shots on small boards and checks that taking one back restores the rack, the score and the
 * shot count. A turn runs in a fixed order: level lays out the rows, land places the shot,
 * finishTurn closes the turn, and only then does undoMove accept it. The undo sets the score back
 * at once but flies balls over several frames, so the tests step frames or call flyAll before they
 * look at returned cells. The fixture hooks the undo object to record the shots given back and the
 * drop counts it reports.
 */
#include "game/board/BoardFixture.h"

namespace {

using namespace boardtest;

class UndoShotTest : public BoardTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the hooks are set on the undo object, which
        // must exist by then.
        BoardTest::SetUp();
        undo->hooks.giveShotBack = [this] { ++shotsGivenBack; };
        undo->hooks.setConsecutiveDrops = [this](int d) { drops.push_back(d); };
    }
    // Turns one row picture into cell words: 'p' is pink, 'o' is orange and other characters
    // become "none". So "pp." gives pink, pink, none. The string's length sets the number of
    // cells, and the boards here use 11.
    std::vector<std::string> words(const char* r) {
        std::vector<std::string> out;
        for (const char* p = r; *p; ++p) out.push_back(*p == 'p' ? "pink" : *p == 'o' ? "orange" : "none");
        return out;
    }
    // The turn as the effect queue and the play mode close it.
    void finishTurn() {
        fireEffects();
        rack->releaseIsolatedBalls();
        fireEffects();
        // The play mode closes a miss itself.
        if (undo->shotInProgress()) turnComplete();
    }
    // Stops as soon as the undo ends. The cap of 60 frames keeps a flight that never ends from
    // hanging the run, but reaching it is no failure by itself: a test that cares must check
    // isUndoing afterwards.
    void flyAll() {
        for (int i = 0; i < 60 && undo->isUndoing(); ++i) frame();
    }
    int shotsGivenBack = 0;
    std::vector<int> drops;
};

TEST_F(UndoShotTest, AMissFliesTheStuckShotBackAndRestoresTheCounters) {
    level({words("ppppppppppp"), words("..........."), words("...........")});
    world->scoreManager()->setLevelScore(100);
    world->scoreManager()->setNumConsecutiveShots(2);
    // The first pair of numbers is the cell the shot takes, column 5 of row 1. The score is 100
    // when it lands and becomes 400 afterwards, so the recorded 100 shows that the move keeps the
    // value from before the turn's gain.
    land("ball", "orange", 5, 1, 5, 0);
    world->scoreManager()->setLevelScore(400);
    finishTurn();
    ASSERT_EQ(undo->moveCount(), 1u);
    auto move = undo->lastMove();
    EXPECT_EQ(move["mdkScore"], 100);
    EXPECT_EQ(move["mdkLaunchedRackX"], 5);
    EXPECT_EQ(move["mdkLaunchedRackY"], 1);
    ASSERT_EQ(move["mdkBallsArray"].size(), 1u);
    EXPECT_FALSE(move["mdkBallsArray"][0]["wasPopped"].get<bool>());

    // Cleared so that the front event below is the first one sent by the undo and not one left
    // from the landing.
    events.clear();
    EXPECT_TRUE(undo->undoMove());
    EXPECT_EQ(events.front(), "undoStart");
    EXPECT_TRUE(sent("score 100 0"));
    EXPECT_EQ(world->scoreManager()->levelScore(), 100);
    EXPECT_EQ(world->scoreManager()->numConsecutiveShots(), 2u);
    EXPECT_EQ(rack->getBallAt(5, 1), nullptr) << "the stuck shot left its cell";
    // Brackets the flight's length: it is still running after 14 frames and over after 16.
    frames(14);
    EXPECT_TRUE(undo->isUndoing()) << "half a second to the launcher";
    frames(2);
    EXPECT_FALSE(undo->isUndoing());
    EXPECT_EQ(events.back(), "undoEnd");
    EXPECT_EQ(shotsGivenBack, 1);
    EXPECT_EQ(rack->numHoles(), 0);
}

TEST_F(UndoShotTest, APopComesBackIntoItsCellsAndTheShotToTheLauncher) {
    level({words("ooooooooooo"), words("pp........."), words("...........")});
    // The shot at column 2 makes a group of three with the pinks at columns 0 and 1, which is
    // enough to pop. The undo must then treat the group's members differently: two return to their
    // cells, the shot does not.
    land("ball", "pink", 2, 1, 1, 1);
    finishTurn();
    ASSERT_EQ(rack->getBallAt(0, 1), nullptr);
    EXPECT_TRUE(undo->undoMove());
    frames(10);
    EXPECT_TRUE(undo->isUndoing());
    flyAll();
    EXPECT_FALSE(undo->isUndoing());
    EXPECT_EQ(cellWord(0, 1), "pink");
    EXPECT_EQ(cellWord(1, 1), "pink");
    EXPECT_EQ(rack->getBallAt(2, 1), nullptr) << "the shot went back to the launcher";
    EXPECT_EQ(shotsGivenBack, 1) << "once, never twice";
    EXPECT_FALSE(undo->undoMove()) << "a second undo waits for another shot";
}

TEST_F(UndoShotTest, ATopRowPopComesBackOverItsPlaceholdersAndTheHolesAreCountedAgain) {
    level({words("pp.oooooooo"), words("..........."), words("...........")});
    ASSERT_EQ(rack->numHoles(), 1);
    // The shot fills the only hole of the top row. Popping it with the two pinks beside it opens
    // columns 0, 1 and 2, hence 3 holes; the undo refills two of them and leaves 1.
    Ball* shot = land("ball", "pink", 2, 0, 1, 0);
    EXPECT_EQ(rack->getBallAt(2, 0), shot);
    finishTurn();
    ASSERT_EQ(rack->numHoles(), 3);
    nlohmann::json move = undo->lastMove();
    for (const auto& r : move["mdkBallsArray"]) EXPECT_NE(r["type"], "sparkly") << "placeholders are never recorded";
    EXPECT_TRUE(undo->undoMove());
    flyAll();
    EXPECT_EQ(cellWord(0, 0), "pink");
    EXPECT_EQ(cellWord(1, 0), "pink");
    EXPECT_EQ(cellWord(2, 0), "sparkly") << "the shot's empty cell is a hole again";
    EXPECT_EQ(rack->numHoles(), 1);
    EXPECT_EQ(shotsGivenBack, 1);
}

TEST_F(UndoShotTest, APaintShotGetsItsColoursBackAtOnce) {
    level({words("ppppppppppp"), words("ppppppppppp"), words("...........")});
    put("ball", "orange", 0, 2);
    // The paint ball lands beside the orange at column 0 of row 2 and turns the pink at column 1
    // of row 1 orange. Recolouring needs no flight, so the old colour is checked before a single
    // frame has run.
    land("paint_ball", "none", 1, 2, 0, 2);
    finishTurn();
    ASSERT_EQ(cellWord(1, 1), "orange");
    EXPECT_TRUE(undo->undoMove());
    EXPECT_EQ(cellWord(1, 1), "pink") << "before any flight";
    EXPECT_EQ(cellWord(0, 2), "orange");
    flyAll();
    EXPECT_EQ(rack->getBallAt(1, 2), nullptr) << "the paint ball is not put back into the rack";
    EXPECT_EQ(shotsGivenBack, 1);
}

TEST_F(UndoShotTest, AnAdderRowVanishesAndThePushedRowsGoBack) {
    level({words("ppppppppppp"), words("ppppppppppp"), words("ooooooooooo"), words("ppp........"), words("..........."),
           words("...........")});
    // Taken before the shot lands, so the final comparison also covers the shot's own cell and the
    // pinks it touches, not just the rows moved by the hazard.
    std::vector<std::string> before;
    for (int r = 0; r < rack->rows(); ++r)
        for (int c = 0; c < 11; ++c) before.push_back(cellWord(c, r));
    land("ball", "pink", 3, 4, 2, 3);
    // The row is added between landing and the end of the turn, which makes it part of this shot's
    // move and so something the undo must take out again.
    rack->adderHazardAddRowToRack(2, nullptr);
    frames(5);
    finishTurn();
    EXPECT_TRUE(undo->undoMove());
    flyAll();
    std::vector<std::string> after;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 11; ++c) after.push_back(cellWord(c, r));
    // The later picture has a fixed 6 rows of 11, 66 cells, while the first has as many rows as
    // the rack reported. Bringing both to one length lets them be compared cell by cell, with "-"
    // standing for cells the first did not cover.
    before.resize(after.size(), "-");
    EXPECT_EQ(after, before);
}

TEST_F(UndoShotTest, RefusalsLeaveEverythingAsItIs) {
    level({words("ooooooooooo"), words("pp........."), words("...........")});
    EXPECT_FALSE(undo->undoMove()) << "nothing recorded yet";
    land("ball", "pink", 2, 1, 1, 1);
    EXPECT_FALSE(undo->undoMove()) << "the shot's turn has not ended";
    finishTurn();
    // A second completed shot leaves two moves on record. Undoing it takes the count to 1, and
    // that older move stays refused even when the flights are over.
    land("ball", "orange", 7, 1, 7, 0);
    finishTurn();
    ASSERT_EQ(undo->moveCount(), 2u);
    EXPECT_TRUE(undo->undoMove());
    EXPECT_FALSE(undo->undoMove()) << "flights are running and the turn list is spent";
    flyAll();
    EXPECT_FALSE(undo->undoMove()) << "only one shot back until another completes";
    EXPECT_EQ(undo->moveCount(), 1u);
    EXPECT_EQ(rack->getBallAt(7, 1), nullptr);
    EXPECT_EQ(rack->getBallAt(0, 1), nullptr) << "the earlier shot's pops stay";
}

TEST_F(UndoShotTest, FallingFruitLandsAtOnceAndTheDropCountComesBack) {
    level({words("ooooooooooo"), words("pp........."), words("..o........"), words("...........")});
    GameGlobal::gameModeFire = nullptr;
    // The orange in row 2 hangs below the pinks, so popping them leaves it without support and it
    // starts to drop.
    land("ball", "pink", 2, 1, 1, 1);
    finishTurn();
    frame();
    size_t falling = 0;
    // Counted before the undo, as the undo ends the falls: one "ballInBasket" event is expected
    // per ball still dropping at this moment.
    for (auto& b : scene->balls())
        if (!b->isRemoved() && b->physicsMode() == Ball::PHYSICS_DROPPING) ++falling;
    ASSERT_GT(falling, 0u);
    events.clear();
    EXPECT_TRUE(undo->undoMove());
    EXPECT_EQ(count("ballInBasket"), falling);
    for (auto& b : scene->balls())
        if (!b->isRemoved()) {
            EXPECT_NE(b->physicsMode(), Ball::PHYSICS_DROPPING);
        }
    // Compares the whole list, so the hook must have been called exactly once, with 0.
    EXPECT_EQ(drops, std::vector<int>{0});
}

TEST_F(UndoShotTest, AChainOfOneEndsAtOnceAndAChainOfTwoUndoesOne) {
    level({words("ppppppppppp"), words("..........."), words("...........")});
    land("ball", "orange", 5, 1, 5, 0);
    finishTurn();
    events.clear();
    // The chain length is one more than the moves taken back here: 1 leaves the record untouched
    // and just reports the end, 2 removes one move.
    undo->undoMoves(1);
    EXPECT_EQ(events, std::vector<std::string>{"undoMovesEnd"});
    EXPECT_EQ(undo->moveCount(), 1u);
    undo->undoMoves(2);
    EXPECT_EQ(undo->moveCount(), 0u);
    flyAll();
    EXPECT_TRUE(sent("undoMovesEnd"));
    EXPECT_EQ(rack->getBallAt(5, 1), nullptr);
}

} // namespace
