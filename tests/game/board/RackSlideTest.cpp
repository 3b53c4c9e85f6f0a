/*
 * Checks how far the rack slides to bring its lowest balls into view, how long the slide takes and
 * when it blocks firing. The tests build a rack with level(), then either read the wanted offset
 * directly or let frame() run the movement, and compare position, events and canFire(). Offsets
 * are zero or negative: 0 shows the top of the rack, and a lower filled row needs a more negative
 * value.
 */
#include "game/board/BoardFixture.h"

#include <cmath>

#include "pellix/Pellix.h"
#include "platform/display/DisplayKit.h"
#include "platform/display/Sprite.h"

namespace {

using namespace boardtest;

class RackSlideTest : public BoardTest {
protected:
    // A chain of pink balls from the top row down to row `lowest`.
    std::vector<std::vector<std::string>> chain(int lowest) {
        std::vector<std::vector<std::string>> rows{row("pink")};
        for (int r = 1; r <= lowest; ++r) {
            auto w = row("none");
            // Column 5 of one row touches column 5 of the next, so the balls hang from the top row
            // as one piece.
            w[5] = "pink";
            rows.push_back(w);
        }
        return rows;
    }
};

TEST_F(RackSlideTest, DesiredPositionByTheLowestRow) {
    // Rows down to 7 fit without a slide. Row 8 needs only 13 pixels, and further rows add about
    // 44 each: 13 + 44 = 57 for row 9, then 101 and 145.
    struct Case {
        int lowest;
        double desired;
    } cases[] = {{3, 0}, {7, 0}, {8, -13}, {9, -57}, {10, -101}, {11, -145}};
    for (auto& c : cases) {
        level(chain(c.lowest));
        EXPECT_EQ(rack->getDesiredSlidePosition(), c.desired) << c.lowest;
        world->dispose();
    }
}

TEST_F(RackSlideTest, ATallScreenShowsMoreRows) {
    pellix::Pellix::StageOptions stage;
    stage.backend = platform::DisplayKit::Backend::Null;
    auto root = std::make_unique<pellix::Pellix>([] { return std::make_shared<platform::Sprite>(); }, stage);
    ASSERT_EQ(pellix::Pellix::current(), root.get());
    root->tallFactor = 0.9;
    root->extraHeight = 100;
    // The taller stage shows row 8 without a slide, so the offsets shift by one row: row 9 now
    // needs the 13 pixels that row 8 needs on the normal stage.
    struct Case {
        int lowest;
        int visible;
        double desired;
    } cases[] = {{8, 9, 0}, {9, 9, -13}, {11, 9, -101}};
    for (auto& c : cases) {
        level(chain(c.lowest));
        EXPECT_EQ(rack->visibleRows(), c.visible) << c.lowest;
        EXPECT_EQ(rack->getDesiredSlidePosition(), c.desired) << c.lowest;
        world->dispose();
    }
}

TEST_F(RackSlideTest, ASlideInOfZeroEndsBeforeTheRackIsAnnounced) {
    level(chain(3));
    events.clear();
    // Lowest row 5 wants offset 0, so there is no distance to cover and the completion event goes
    // out before setRackData announces the rack.
    rack->setRackData(chain(5), true, false, "LEVEL_1");
    EXPECT_EQ(events, (std::vector<std::string>{"monkeySlideInIsComplete", "rackInitialized"}));
}

TEST_F(RackSlideTest, ASlideTakesAFifthOfASecondPerRowAndBlocksFiring) {
    level(chain(3));
    events.clear();
    rack->setRackData(chain(9), true, false, "LEVEL_1");
    EXPECT_FALSE(rack->canFire());
    EXPECT_TRUE(rack->boardSliding());
    EXPECT_EQ(rack->slideDesiredY(), -57);
    EXPECT_EQ(events, std::vector<std::string>{"rackInitialized"});
    frames(7); // 0.233 s of 0.258
    EXPECT_FALSE(rack->canFire());
    frame();
    EXPECT_TRUE(rack->canFire());
    EXPECT_EQ(rack->slidePosition(), -57);
    EXPECT_EQ(GameGlobal::rackCurrentY, -57);
    EXPECT_TRUE(sent("monkeySlideInIsComplete"));
    double wait = 0;
    // Putting the rack back at 0 gives the next slide 57 pixels to cover. The returned time is the
    // delay plus the travel: 1 + 57 / 44.2 * 0.2, about 1.258 s.
    rack->setSlidePosition(0);
    wait = rack->boardSlide(true, 1);
    EXPECT_NEAR(wait, 1 + 57 / BallRack::rowPitch() * 0.2, 1e-12);
}

TEST_F(RackSlideTest, ASlideWithoutTweenJumpsAndAnnouncesNothing) {
    level(chain(10));
    events.clear();
    rack->setSlidePosition(0);
    EXPECT_EQ(rack->boardSlide(false), 0);
    EXPECT_EQ(rack->slidePosition(), -101);
    EXPECT_FALSE(sent("monkeySlideInIsComplete"));
    EXPECT_TRUE(rack->canFire());
}

TEST_F(RackSlideTest, PeekStepsAQuarterOfTheWayEveryTenthOfASecond) {
    level(chain(3));
    EXPECT_FALSE(rack->boardPeak()) << "nothing to show at 0";
    level(chain(11));
    rack->boardSlide(false);
    ASSERT_EQ(rack->slidePosition(), -145);
    size_t changes = 0;
    auto token = scene->addEventListener(BallEvent::RACK_CHANGED, [&](platform::Event&) { ++changes; });
    EXPECT_TRUE(rack->boardPeak());
    EXPECT_FALSE(rack->boardPeak()) << "one movement at a time";
    EXPECT_FALSE(rack->canFire());
    frames(3); // 0.1 s
    // 145 / 4 is 36.25, of which 36 is used, so the first step ends at -109.
    EXPECT_EQ(rack->slidePosition(), -145 + 36) << "a quarter of 145, whole pixels";
    std::vector<double> seen{rack->slidePosition()};
    // The limit of 400 frames ends the loop if the peek never finishes. Only changed positions are
    // stored.
    for (int i = 0; i < 400 && rack->boardSliding(); ++i) {
        frame();
        if (seen.back() != rack->slidePosition()) seen.push_back(rack->slidePosition());
    }
    EXPECT_FALSE(rack->boardSliding());
    EXPECT_EQ(rack->slidePosition(), -145) << "back where it was";
    EXPECT_NE(std::find(seen.begin(), seen.end(), 0.0), seen.end()) << "it showed the top";
    EXPECT_GT(changes, seen.size());
    scene->removeEventListener(token);
}

TEST_F(RackSlideTest, ActiveRowsIgnorePlaceholdersAndGaps) {
    auto rows = chain(4);
    // Emptying row 2 leaves balls in rows 0, 1, 3 and 4, hence 4. Taking the only ball of row 4
    // brings the result to 3.
    rows[2] = row("none");
    level(rows);
    EXPECT_EQ(rack->activeRows(), 4);
    EXPECT_TRUE(rack->isTop());
    rack->detachBallFromRack(5, 4);
    turnComplete();
    EXPECT_EQ(rack->activeRows(), 3);
}

} // namespace
