/*
 * Feeds synthetic one-finger strokes to the swipe detector and checks which callbacks fire, and in
 * what order. The fixture builds a map screen from an in-memory pack and puts a card inside it; a
 * stroke is dispatched on the card and reaches the map as its parent. The map logs what the
 * detector reports, while the card counts touch ends seen out of swipe state, so one stroke shows
 * both sides of the tap-or-swipe decision. Map and card are shared by the cases of a table, so log
 * and counter are cleared before each stroke.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/GameTestSupport.h"
#include "pellix/PellixFixtures.h"
#include "pellix/display/VffClip.h"
#include "pellix/resource/VffResource.h"
#include "platform/display/Sprite.h"
#include "platform/display/Touch.h"
#include "platform/display/TouchEvent.h"
#include "ui/base/SwipeableButton.h"
#include "ui/base/SwipeableItem.h"
#include "ui/base/SwipeableUI.h"

namespace {

using namespace pondaro;

// A one-frame clip holding a single bitmap. The clip name is what the screens are created from,
// and "art" has to match the picture name given to the fixture's row page.
const std::string kMenus =
    "<c name=\"menu/swipe\"><l><k number=\"1\"><e type=\"bitmap\" instanceName=\"art\" x=\"0\" y=\"0\" "
    "centerPointX=\"0\" centerPointY=\"0\" scaleX=\"1\" scaleY=\"1\" alpha=\"1\" rotate=\"0\" "
    "depth=\"0\"/></k></l></c>";

// Records what the detector reports, in order.
class Map : public SwipeableUI {
public:
    using SwipeableUI::SwipeableUI;
    // Sets the rectangle a stroke must begin in, with its top edge at y = 100. A screen that
    // leaves the range alone never starts a swipe, as Still shows further down.
    void init() override {
        SwipeableUI::init();
        _swipeRange = {0, 100, 640, 600};
    }
    // The offset is the step since the last report, not the distance from the start: after "move
    // 26,10" at (326,410), a finger at (340,412) gives "move 14,2".
    void swipping(platform::Point& offset) override { log.push_back("move " + xy(offset)); }
    // Logged before the base runs, so the log keeps the order in which the detector calls in; the
    // base call keeps the real swipe state going.
    void startSwipe(const platform::Touch& t) override {
        log.push_back("start");
        SwipeableUI::startSwipe(t);
    }
    void endSwipe(const platform::Touch& t) override {
        log.push_back("end");
        SwipeableUI::endSwipe(t);
    }
    // The current target tells the map's own touch end from one that comes from a bound child.
    void onTouchEnded(platform::Event& e) override { log.push_back(e.currentTarget() == this ? "tap" : "tap child"); }
    // The cast drops fractions; the strokes use whole pixels, so nothing is lost in the log.
    static std::string xy(const platform::Point& p) {
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }
    std::vector<std::string> log;
};

// An item that acts on a touch end only out of swipe state (the map's region holders).
class Card : public SwipeableItem {
public:
    using SwipeableItem::SwipeableItem;
    void init() override {
        SwipeableItem::init();
        // The swipe state has to be still set when this listener sees the touch end. Were it
        // cleared earlier, letting go after a swipe would also count as a selection.
        _em->addEventListener(this, platform::TouchEvent::TOUCH, this, [this](platform::Event& e) {
            auto* t = platform::TouchEvent::from(e);
            if (t && t->getTouch(this, platform::TouchPhase::Ended) && !_swipeState) ++selected;
        });
    }
    int selected = 0;
};

// Counts swipe starts and passes them on, so the widget's own state still changes as it would
// without the counter.
class Lever : public SwipeableButton {
public:
    using SwipeableButton::SwipeableButton;
    void startSwipe(const platform::Touch& t) override {
        ++starts;
        SwipeableButton::startSwipe(t);
    }
    int starts = 0;
};

class SwipeTest : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::resetAll();
        fixtures::resetFramework();
        std::string err;
        ASSERT_TRUE(pack->loadFromBytes(
            "m.vsa", fixtures::container({fixtures::rowPage({"art"})}, "<vff>" + kMenus + "</vff>"), &err))
            << err;
        // The card must be a child of the map: strokes are dispatched on the card, and the map's
        // detector sees them through that parent link.
        map = BaseUI::create<Map>(pack, "menu/swipe");
        card = BaseDisplayObject::create<Card>(nullptr);
        map->addChild(card);
    }
    void TearDown() override {
        gametest::resetAll();
        fixtures::resetFramework();
    }
    // One finger on `on` (it began there): down, the moves, up at the last point.
    static void stroke(platform::DisplayObject& on, const std::vector<platform::Point>& points) {
        // The first point is the press, the last the release, and those between are moves. That is
        // why the tables repeat their last point: with {300,400}, {325,400} alone the second would
        // be a release and no move would be sent. A single point gives just a press.
        for (size_t i = 0; i < points.size(); ++i) {
            platform::Touch t;
            t.phase = i == 0 ? platform::TouchPhase::Began
                             : (i + 1 == points.size() ? platform::TouchPhase::Ended : platform::TouchPhase::Moved);
            t.globalX = points[i].x;
            t.globalY = points[i].y;
            // Takes a shared pointer from the object itself, so `on` must already be owned by one.
            t.setTarget(on.shared_from_this());
            platform::TouchEvent e({t});
            on.dispatchEvent(e);
        }
    }
    std::shared_ptr<pellix::VffResource> pack = std::make_shared<pellix::VffResource>("assets/m.vsa");
    std::shared_ptr<Map> map;
    std::shared_ptr<Card> card;
};

TEST_F(SwipeTest, TheValveTheRectangleAndTheOrderOfTapAndSwipeEnd) {
    struct Case {
        const char* name;
        std::vector<platform::Point> points;
        std::vector<std::string> log;
        int selected;
    };
    // Only the horizontal distance is held against the valve of 25: 300 to 326 is 26 and starts a
    // swipe, while 200 px down with 10 px across does not. In the "back within" case the move to
    // (310,420) is 10 px from the start and goes unreported, so the next step counts from the last
    // reported point: (360,430) less (340,400) is 20,30.
    const std::vector<Case> cases = {
        {"exactly 25 px is still a tap", {{300, 400}, {325, 400}, {325, 400}}, {"tap"}, 1},
        {"the first move beyond the valve reports all since the start",
         {{300, 400}, {310, 405}, {326, 410}, {340, 412}, {340, 412}},
         {"start", "move 26,10", "move 14,2", "tap", "end"},
         0},
        {"a long vertical drag is no swipe", {{300, 400}, {310, 600}, {320, 690}, {320, 690}}, {"tap"}, 1},
        {"back within the valve: unreported, then the whole step",
         {{300, 400}, {340, 400}, {310, 420}, {360, 430}, {360, 430}},
         {"start", "move 40,0", "move 20,30", "tap", "end"},
         0},
        {"begun outside the rectangle never swipes", {{300, 50}, {500, 50}, {500, 50}}, {"tap"}, 1},
        {"a point on the rectangle's edge is outside", {{300, 100}, {500, 100}, {500, 100}}, {"tap"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        map->log.clear();
        card->selected = 0;
        stroke(*card, c.points);
        // In a swipe "tap" comes before "end": the touch end is delivered first and the swipe is
        // closed after it, which is what lets the card tell the two apart.
        EXPECT_EQ(map->log, c.log);
        EXPECT_EQ(card->selected, c.selected) << "the item sees the swipe state at the end of a swipe";
        EXPECT_FALSE(map->isSwipping());
        EXPECT_FALSE(card->swipeState());
    }
}

TEST_F(SwipeTest, AScreenWithAnEmptyRectangleNeverSwipesAndAWidgetSwipesAtSixPixels) {
    // Unlike Map it sets no swipe range, so even a 300 px stroke must leave the counter at 0.
    class Still : public SwipeableUI {
    public:
        using SwipeableUI::SwipeableUI;
        void startSwipe(const platform::Touch& t) override {
            ++starts;
            SwipeableUI::startSwipe(t);
        }
        int starts = 0;
    };
    auto still = BaseUI::create<Still>(pack, "menu/swipe");
    stroke(*still, {{100, 400}, {400, 400}, {400, 400}});
    EXPECT_EQ(still->starts, 0);

    auto lever = BaseDisplayObject::create<Lever>(nullptr);
    stroke(*lever, {{100, 100}, {105, 100}, {105, 100}});
    EXPECT_EQ(lever->starts, 0) << "5 px is the widget's valve";
    // The counter is not reset between the strokes; the 1 below comes from this stroke alone,
    // because the 5 px one added nothing.
    stroke(*lever, {{100, 100}, {106, 100}, {106, 100}});
    EXPECT_EQ(lever->starts, 1);
    EXPECT_FALSE(lever->isSwipping());
}

} // namespace
