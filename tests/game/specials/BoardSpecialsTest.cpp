// Special kinds in a real rack: vines and their undo, rotators, rammers, adders, bombs, spawners.
#include "game/managers/EffectManager.h"
#include "game/objects/AdderBall.h"
#include "game/objects/RackBombBall.h"
#include "game/objects/RotatorBall.h"
#include "game/objects/RowRammerBall.h"
#include "game/objects/SpawnerBall.h"
#include "game/objects/VineBall.h"
#include "game/objects/VineRootBall.h"
#include "game/specials/SpecialsFixture.h"
#include "platform/Random.h"

namespace {

using namespace pondaro;
using specialstest::SpecialsTest;

// The overload is picked by the braces: `row("pink")` gives eleven pinks, while `row({"green"})`
// takes the list form below, even with a single word, and gives one green and ten "none".
std::vector<std::string> row(const std::string& w) { return std::vector<std::string>(11, w); }
// Words fill the row from column 0 and `resize` pads it with "none" to the eleven cells of a rack
// row. A list longer than eleven words would be cut without a message.
std::vector<std::string> row(std::initializer_list<std::string> words) {
    std::vector<std::string> r(words);
    r.resize(11, "none");
    return r;
}

// Fixture for specials that sit in a built rack. A test lays out rows with `level`, then plays
// turns with `shot` or sends bare turn ends, and reads the result from the rack cells or from the
// special itself.
class BoardSpecialsTest : public SpecialsTest {
protected:
    // The pointer is cleared after the base set-up, so these tests start without an effect
    // manager. The wither test installs a local one for the steps that need it.
    void SetUp() override {
        SpecialsTest::SetUp();
        GameGlobal::effectManager = nullptr;
    }
    // The cast gives null for an empty cell and for a ball of another kind alike, so a test checks
    // the result before relying on it.
    VineRootBall* root(int c, int r) { return dynamic_cast<VineRootBall*>(rack->getBallAt(c, r)); }
    // One shot of the player that ends with one turn end.
    void shot() {
        // The launch has to come before the turn end: the vine counts launches, and a turn end
        // without a new launch does not grow it.
        scene->launch();
        turnComplete();
        frames(6); // the tip's 0.05 s steps
    }
    // The order of the list is kept, so comparing the result checks the order of growth from the
    // root outwards as well as the positions.
    std::vector<std::pair<int, int>> cells(const std::vector<Ball*>& balls) {
        std::vector<std::pair<int, int>> out;
        for (Ball* b : balls) out.emplace_back(b->_rackX, b->_rackY);
        return out;
    }
};

// Vines: a root at (0, 1) with a row of blue bubbles to its right. Growing right, the only
// neighbours that qualify lie in its own row (the row above is the top row).
const std::vector<std::vector<std::string>> kVineRows = {
    row("pink"), row({"vineroot_ball", "blue", "blue", "blue", "blue", "blue", "blue"})};

// Follows the two-shot rhythm over four shots: nothing after the first, segment (1, 1) after the
// second, nothing after the third, segment (2, 1) after the fourth. The head is the bubble that
// will turn next, so it stays one column ahead of the newest segment.
TEST_F(BoardSpecialsTest, VineGrowsEverySecondShotAlongItsRow) {
    level(kVineRows);
    VineRootBall* vine = root(0, 1);
    ASSERT_NE(vine, nullptr);
    ASSERT_NE(vine->vineHead(), nullptr) << "the first head is chosen when the rack is built";
    EXPECT_EQ(vine->vineHead()->_rackX, 1);
    EXPECT_TRUE(vine->growsRight()) << "a root in column 5 or less grows right";
    shot();
    EXPECT_TRUE(vine->segments().empty());
    shot();
    ASSERT_EQ(vine->segments().size(), 1u);
    EXPECT_EQ(word(1, 1), "vine_ball");
    EXPECT_EQ(vine->vineHead()->_rackX, 2);
    EXPECT_EQ(services->count("vine_grow"), 1u);
    turnComplete(); // a second turn end of the same shot
    frames(6);
    EXPECT_EQ(vine->segments().size(), 1u) << "one growth per shot at most";
    shot();
    shot();
    EXPECT_EQ(cells(vine->segments()), (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}}));
    // The front of the list is the oldest segment, here the one at (1, 1).
    auto* seg = dynamic_cast<VineBall*>(vine->segments().front());
    ASSERT_NE(seg, nullptr);
    // The segment remembers the bubble it took over, which is what lets the cell become a blue
    // "ball" again on undo.
    EXPECT_EQ(seg->_infestedType, "ball");
    EXPECT_EQ(seg->_infestedColor, "blue");
    EXPECT_EQ(seg->chooseReaction("ball"), Ball::REACT_NOTHING) << "a segment never matches by colour";
}

// `restoreState` is called directly on the root, so this covers the vine's own part of an undo. It
// has to tell a shot that grew the vine from one that did not, as only the former has a segment to
// give back.
TEST_F(BoardSpecialsTest, UndoPutsTheVineBackAsItWasWhenTheShotLeft) {
    level(kVineRows);
    VineRootBall* vine = root(0, 1);
    ASSERT_NE(vine, nullptr);
    shot();
    shot(); // grew: segment (1, 1), head (2, 1)
    ASSERT_EQ(vine->segments().size(), 1u);

    // A shot during which the vine does not grow: its undo changes nothing.
    shot();
    // Segment (1, 1) came with the shot before, so it is not this undo's to remove.
    vine->restoreState();
    EXPECT_EQ(cells(vine->segments()), (std::vector<std::pair<int, int>>{{1, 1}}))
        << "the newest segment stays when the undone shot did not grow the vine";
    ASSERT_NE(vine->vineHead(), nullptr);
    EXPECT_EQ(vine->vineHead()->_rackX, 2);
    EXPECT_EQ(word(1, 1), "vine_ball");

    // A shot during which it grows: the new segment turns back into its bubble, the head too.
    shot();
    // The undone shot still counts towards the rhythm: growth came with shot 2, shot 3 was taken
    // back, and the very next shot grows the vine again.
    ASSERT_EQ(vine->segments().size(), 2u);
    vine->restoreState();
    EXPECT_EQ(cells(vine->segments()), (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(word(2, 1), "blue");
    // A bubble is marked as head by its `_vineRootBall` pointer. The undo has to set it on (2, 1)
    // and clear it on (3, 1), or the vine would have two marked heads.
    EXPECT_EQ(rack->getBallAt(2, 1)->_vineRootBall, vine) << "it is the head again";
    EXPECT_EQ(rack->getBallAt(3, 1)->_vineRootBall, nullptr) << "the head of the undone growth is free";
}

// Four shots give segments (1, 1) and (2, 1) with the head at column 3. The vine then withers in
// the middle of a fifth shot, so the undo has to rebuild the whole chain instead of dropping its
// newest link.
TEST_F(BoardSpecialsTest, UndoAfterAWitherBringsTheSegmentsAndTheHeadBack) {
    level(kVineRows);
    VineRootBall* vine = root(0, 1);
    shot();
    shot();
    shot();
    shot();
    ASSERT_EQ(vine->segments().size(), 2u);
    EffectManager effects;
    GameGlobal::effectManager = &effects;
    // The launch comes before the wither, because the state to return to is the one at the moment
    // the shot left, with both segments still there.
    scene->launch();
    vine->wither();
    EXPECT_TRUE(vine->segments().empty());
    // The effects are only queued here. Nothing in this test plays them, which is why the loop
    // below changes the balls back by hand.
    EXPECT_EQ(effects.getNumQueuedBallEffects(), 2u) << "one wither effect per segment";
    EXPECT_EQ(vine->vineHead(), nullptr);
    // The wither effects turn the segments back into their bubbles before the undo.
    for (int c : {1, 2}) rack->changeBallType(rack->getBallAt(c, 1), "ball", false, "blue");
    // The manager is a local object, so the global pointer is cleared before it goes out of scope.
    // The undo itself then runs with no manager installed.
    GameGlobal::effectManager = nullptr;
    vine->restoreState();
    EXPECT_EQ(cells(vine->segments()), (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}}));
    // The cells had become plain bubbles, so the undo has to turn the balls in the rack into
    // segments again and not just refill the list.
    EXPECT_EQ(word(1, 1), "vine_ball");
    ASSERT_NE(vine->vineHead(), nullptr);
    EXPECT_EQ(vine->vineHead()->_rackX, 3);
    EXPECT_EQ(vine->vineHead()->color, "blue");
}

TEST_F(BoardSpecialsTest, VineHeadChoiceKeepsToItsSideAndSkipsSpecialsAndTheTopRow) {
    // Column 3 grows right; its right-hand neighbours are a hive (not a bubble) and row 0.
    level({row("pink"), row({"none", "none", "none", "vineroot_ball", "hive_ball", "blue"}),
           row({"none", "none", "none", "blue"})});
    VineRootBall* vine = root(3, 1);
    ASSERT_NE(vine, nullptr);
    // Odd row 1: right-hand links are (4, 0) top row, (4, 1) hive, (4, 2) empty: nothing on the
    // right, so it turns to the left for good; (3, 2) is its lower-left neighbour.
    EXPECT_FALSE(vine->growsRight());
    // The blue at (5, 1) is no candidate, since it lies behind the hive and does not touch the
    // root. Only direct neighbours can become the head.
    ASSERT_NE(vine->vineHead(), nullptr);
    EXPECT_EQ(std::make_pair(vine->vineHead()->_rackX, vine->vineHead()->_rackY), std::make_pair(3, 2));
    // Both orders hold the same three entries, and one is the other read backwards.
    EXPECT_EQ(VineRootBall::directionOrder(VineRootBall::UP_HORIZ_DOWN), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(VineRootBall::directionOrder(VineRootBall::DOWN_HORIZ_UP), (std::vector<int>{4, 2, 0}));
}

// Rotators in the rack

TEST_F(BoardSpecialsTest, RotatorUnderTheTopRowKeepsItFull) {
    // The rotator at (2, 1) sits in an odd row, so its upper neighbours are (2, 0) and (3, 0): one
    // pink and one of the two "none" cells of the top row. Each turn therefore moves something
    // into and out of the top row.
    level({row({"none", "pink", "pink", "none", "pink", "pink", "pink", "pink", "pink", "pink", "pink"}),
           row({"pink", "blue", "rotator_one_r_ball", "green", "orange"}), row({"none", "purple", "navy"})});
    // Taken before the first turn as the number that has to hold after each later one.
    int holes = rack->numHoles();
    Ball* rotator = rack->getBallAt(2, 1);
    ASSERT_NE(rotator, nullptr);
    // Six steps of about 60 degrees make a full circle, so the ring is checked in each of its
    // positions.
    for (int turn = 0; turn < 6; ++turn) {
        // A fresh launch is needed in each pass, as a rotator turns only once per shot.
        scene->launch();
        turnComplete();
        frames(3);
        int placeholders = 0;
        for (int c = 0; c < 11; ++c) {
            Ball* b = rack->getBallAt(c, 0);
            // The assertion also guards the `name()` call below, which would otherwise go through
            // a null pointer.
            ASSERT_NE(b, nullptr) << "turn " << turn << ": top-row cell " << c << " emptied";
            // The comparison adds 1 for a "sparkly" ball and 0 for another. These balls stand in
            // the holes, so their number has to match `numHoles`.
            placeholders += b->name() == "sparkly";
        }
        EXPECT_EQ(rack->numHoles(), holes);
        EXPECT_EQ(placeholders, holes);
        // The rotator is the pivot: the same object stays in its cell while its neighbours go
        // round.
        EXPECT_EQ(rack->getBallAt(2, 1), rotator);
    }
    // Its picture turns by about 60 degrees a shot.
    EXPECT_GT(dynamic_cast<RotatorBall*>(rotator)->accumulatedRotation(), 0);
}

// A shot may bring more than one turn end, and the ring must not move again for the later ones.
TEST_F(BoardSpecialsTest, RotatorTurnsOncePerShot) {
    level({row("pink"), row({"none", "none", "none", "none", "blue", "green"}),
           row({"none", "none", "none", "none", "rotator_one_r_ball"}), row({"none", "none", "none", "orange"})});
    // Even row 2: (4, 1)/(5, 1) are links 0/1... odd row 1 above: link 0 of (4, 2) is (4, 1).
    scene->launch();
    turnComplete();
    // The snapshot is taken after the first turn end. The test thus says nothing about where the
    // balls went, only that the second turn end leaves these cells alone.
    std::string after = word(4, 1) + word(5, 1) + word(3, 2) + word(5, 2) + word(3, 3) + word(4, 3);
    turnComplete(); // the same shot again
    EXPECT_EQ(word(4, 1) + word(5, 1) + word(3, 2) + word(5, 2) + word(3, 3) + word(4, 3), after);
}

// Row rammers

TEST_F(BoardSpecialsTest, RammerSlidesAColumnATurnAndTurnsAtTheEdge) {
    level({row("pink"), row({"none", "none", "none", "rowRammer_ball"}), row("none")});
    // The rammer's side cells hang under the full top row.
    auto* rammer = dynamic_cast<RowRammerBall*>(rack->getBallAt(3, 1));
    ASSERT_NE(rammer, nullptr);
    // The rammer is three cells wide: its two sides are balls of their own in the rack, one column
    // to the left and one to the right.
    ASSERT_NE(rammer->zombieLeft(), nullptr);
    EXPECT_EQ(rack->getBallAt(2, 1), rammer->zombieLeft());
    EXPECT_EQ(rack->getBallAt(4, 1), rammer->zombieRight());
    std::vector<int> columns;
    // From column 3 it takes six steps to column 9, where its right side fills column 10, the last
    // one. The seventh turn end already moves it back to 8, so no turn is lost in turning, and the
    // tenth leaves it at 5.
    for (int i = 0; i < 10; ++i) {
        turnComplete();
        columns.push_back(rammer->_rackX);
    }
    EXPECT_EQ(columns, (std::vector<int>{4, 5, 6, 7, 8, 9, 8, 7, 6, 5}));
    EXPECT_EQ(rammer->zombieLeft()->_rackX, 4);
    // The side cells carry the type "rowRammer_ball" too, so a count of zero shows that they went
    // together with the middle.
    sendGame(GameEvent::LEVEL_WON);
    EXPECT_EQ(rack->getBallsOfType("rowRammer_ball").size(), 0u) << "a win takes every rammer cell away";
}

// What counts is the cell beyond the side, not the one beside the middle. At column 4 the right
// side is at 5, so the green at 6 blocks. At column 2 the left side is at 1, so the blue at 0
// blocks.
TEST_F(BoardSpecialsTest, RammerTurnsAtOtherBalls) {
    level({row("pink"), row({"blue", "none", "none", "rowRammer_ball", "none", "none", "green"}), row("none")});
    auto* rammer = dynamic_cast<RowRammerBall*>(rack->getBallAt(3, 1));
    ASSERT_NE(rammer, nullptr);
    turnComplete(); // 3 -> 4
    turnComplete(); // column 6 is taken: it turns and goes back to 3
    turnComplete(); // to 2
    EXPECT_EQ(rammer->_rackX, 2);
    turnComplete(); // column 0 is taken: it turns again
    EXPECT_EQ(rammer->_rackX, 3);
}

// The sides take the places of the bubbles at columns 2 and 4. The blue at column 1 lies outside
// the three cells and has to survive both the set-up and the first move.
TEST_F(BoardSpecialsTest, BubblesBesideARammerGiveWayToItsSides) {
    // As the shipped levels have it: plain bubbles where the side cells go.
    level({row("pink"), row({"blue", "blue", "random", "rowRammer_ball", "purple", "none", "none"}), row("none")});
    auto* rammer = dynamic_cast<RowRammerBall*>(rack->getBallAt(3, 1));
    ASSERT_NE(rammer, nullptr);
    ASSERT_NE(rammer->zombieLeft(), nullptr);
    ASSERT_NE(rammer->zombieRight(), nullptr);
    EXPECT_EQ(rack->getBallAt(2, 1), rammer->zombieLeft());
    EXPECT_EQ(rack->getBallAt(4, 1), rammer->zombieRight());
    // The middle and its two sides.
    EXPECT_EQ(rack->getBallsOfType("rowRammer_ball").size(), 3u);
    turnComplete();
    EXPECT_EQ(rammer->_rackX, 4) << "it moves instead of leaving for want of a side";
    EXPECT_FALSE(rammer->isRemoved());
    EXPECT_EQ(rack->getBallAt(1, 1)->name(), "ball") << "the bubble beyond the side stays";
}

// Adders and bombs

TEST_F(BoardSpecialsTest, AdderCountsDownAndPushesARowIn) {
    level({row("pink"), row({"blue", "adder_ball", "blue"}), row({"green"})});
    auto* adder = dynamic_cast<AdderBall*>(rack->getBallAt(1, 1));
    ASSERT_NE(adder, nullptr);
    // The countdown is read only after this event, when the level's opening slide is over.
    sendGame(GameEvent::MONKEY_SLIDE_IN_IS_COMPLETE);
    // Copied before the loop, because `_numLives` changes with the turns and holds a new countdown
    // after the push.
    int n = adder->_numLives;
    EXPECT_GE(n, 5);
    EXPECT_LE(n, 8);
    for (int i = 0; i < n; ++i) {
        scene->launch();
        turnComplete();
    }
    // The adder starts in row 1. After exactly `n` turns its old row is handed to the new bubbles
    // and it sits in row 2.
    EXPECT_EQ(adder->_rackY, 2) << "the adder and what is below it moved a row down";
    int full = 0;
    for (int c = 0; c < 11; ++c) full += rack->getBallAt(c, 1) != nullptr;
    EXPECT_EQ(full, 11) << "a full row of new bubbles in its old row";
    EXPECT_GE(adder->_numLives, 5) << "a new countdown";
}

TEST_F(BoardSpecialsTest, RackBombBoxedInDoesNotCount) {
    // Set before the level is built, so that the bomb in the layout already starts with 4.
    services->numbers["rackBombLives"] = 4;
    // (1, 1) is an open cell with all six neighbours.
    level({row("pink"), row({"blue", "none", "blue", "none", "none", "rackbomb_ball"}), row({"blue", "blue", "blue"})});
    // This bomb has empty cells beside it and serves as the contrast: it keeps its full countdown
    // of 4.
    auto* open = dynamic_cast<RackBombBall*>(rack->getBallAt(5, 1));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->_numLives, 4);
    auto bomb = factory->createBall("rackbomb_ball");
    scene->addBallToArray(bomb);
    // The cell is attached by hand so that the neighbours are in place first. In odd row 1 they
    // are (1, 0), (2, 0), (0, 1), (2, 1), (1, 2) and (2, 2), all filled by the layout.
    rack->attachBallToRack(bomb.get(), BallRack::cellCentreX(1, 1), BallRack::cellCentreY(1), 1, 1);
    ASSERT_EQ(rack->getBallsAroundArray(1, 1).size(), 6u);
    EXPECT_EQ(bomb->_numLives, 0) << "boxed in on all sides: no countdown";
}

// Spawners

TEST_F(BoardSpecialsTest, SpawnerThrowsOnEverySecondTurnEnd) {
    // Seeded before the level is built, so the random choices are the same in each run.
    platform::Random::seed(2);
    level({row("pink"), row({"blue", "spawner_ball", "blue"}), row({"blue"})});
    auto* spawner = dynamic_cast<SpawnerBall*>(rack->getBallAt(1, 1));
    ASSERT_NE(spawner, nullptr);
    size_t before = scene->balls().size();
    turnComplete();
    seconds(1);
    EXPECT_EQ(scene->balls().size(), before) << "the first turn end only arms it";
    turnComplete();
    EXPECT_TRUE(spawner->coolingDown());
    // One second is enough for the thrown ball to join the scene but less than its 1.5 s of
    // flight, so the target cell can still be checked as empty.
    seconds(1);
    ASSERT_EQ(scene->balls().size(), before + 1) << "a plain bubble is thrown";
    auto [c, r] = spawner->destination();
    EXPECT_GE(r, 1);
    EXPECT_EQ(rack->getBallAt(c, r), nullptr) << "into an empty cell (it lands after 1.5 s)";
}

} // namespace

namespace {

using namespace pondaro;

// Builds on the base fixture directly, as it needs the world's own effect manager and not the null
// pointer that `BoardSpecialsTest` sets.
class TntTest : public specialstest::SpecialsTest {};

TEST_F(TntTest, AShotTouchingTntBlowsSixBallsAndEndsTheShotAsAHit) {
    level({std::vector<std::string>(11, "pink"),
           {"blue", "blue", "tnt_ball", "blue", "blue", "none", "none", "none", "none", "none", "none"}});
    EffectManager* effects = world->effectManager();
    ASSERT_NE(effects, nullptr);
    // Both events go into one list, so comparing the whole list shows the hit and the absence of a
    // miss at once.
    auto seen = record({BallEvent::RACK_HIT_SUCCESS, BallEvent::RACK_HIT_MISS});
    auto shot = factory->createBall("ball", "green");
    scene->addBallToArray(shot);
    scene->launch(shot.get());
    // Places the shot at (2, 2), just below the TNT at (2, 1), without simulating a flight. The
    // checks below follow at once, with no clock step between.
    rack->insertCollisionBall(shot.get(), 2, 2, 2, 1);
    EXPECT_EQ(services->count("sfx_fire_04"), 1u);
    EXPECT_EQ(effects->getNumQueuedBallEffects(), 6u) << "the TNT and five balls near it";
    EXPECT_EQ(*seen, std::vector<std::string>{BallEvent::RACK_HIT_SUCCESS}) << "a hit, and no miss after it";
}

} // namespace

namespace {

using namespace pondaro;

class LightningRackTest : public specialstest::SpecialsTest {};

TEST_F(LightningRackTest, TheBoltBlastsTheBallsOnItsRayAndEndsTheTurnAsAHit) {
    services->numbers["lightningRayLength"] = 690;
    // Six full rows put more balls on the ray than one bolt may take, so the limit of five shows.
    level({std::vector<std::string>(11, "blue"), std::vector<std::string>(11, "blue"),
           std::vector<std::string>(11, "blue"), std::vector<std::string>(11, "blue"),
           std::vector<std::string>(11, "blue"), std::vector<std::string>(11, "blue")});
    EffectManager* effects = world->effectManager();
    auto seen = record({BallEvent::RACK_HIT_MISS, GameEvent::TURN_COMPLETE});
    auto bolt = factory->createBall("lightning_ball");
    scene->addBallToArray(bolt);
    bolt->setPosition2D(320, GameWorldLevel::LAUNCHER_BALL_Y());
    // With y pointing down, (0, -1) is straight up from the launcher into the rack.
    bolt->newLaunch({0, -1});
    EXPECT_EQ(effects->getNumQueuedBallEffects(), 5u) << "six rows on the ray, five at most";
    EXPECT_TRUE(GameGlobal::lightningBlasting);
    // The effects are queued at launch, but the turn ends only when the bolt is over, so the clock
    // has to run before the events are counted.
    seconds(0.6);
    EXPECT_EQ(std::count(seen->begin(), seen->end(), GameEvent::TURN_COMPLETE), 1);
    EXPECT_EQ(std::count(seen->begin(), seen->end(), BallEvent::RACK_HIT_MISS), 0);
    EXPECT_FALSE(GameGlobal::lightningBlasting);
}

} // namespace
