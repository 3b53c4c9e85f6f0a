/*
 * Builds small timeline clips from inline XML and checks the display objects that come out of
 * them. A test passes its clips to load(), takes an instance by name from the returned resource,
 * and reads the placed children through getProperty. Attributes of a single keyframe can be read
 * straight from the instance, while the tween test has to render the clip, since rendering is what
 * moves the layers on. The framework is reset before and after each test.
 */
#include <gtest/gtest.h>

#include "../PellixFixtures.h"
#include "pellix/display/Layer.h"
#include "pellix/display/VffClip.h"
#include "pellix/display/text/TextField.h"
#include "pellix/resource/VffResource.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/NullPainter.h"

using pellix::VffClip;
using pellix::VffResource;

// How timeline elements are placed and tweened: every attribute must reach its own property.
class VffPlacementTest : public ::testing::Test {
protected:
    void SetUp() override { fixtures::resetFramework(); }
    void TearDown() override { fixtures::resetFramework(); }

    // Wraps the clips in one root and loads them from memory with a single atlas page holding dot,
    // a, b and c. The bitmap elements below use these as instance names, so a new bitmap name has
    // to be added to the page too. A failed load is recorded with the loader's message, but the
    // test runs on.
    VffResource& load(const std::string& clips) {
        std::string err;
        EXPECT_TRUE(res.loadFromBytes(
            "menus.vsa", fixtures::container({fixtures::rowPage({"dot", "a", "b", "c"})}, "<vff>" + clips + "</vff>"),
            &err))
            << err;
        return res;
    }
    // Each call moves the clip's state on, so the number of calls matters: the tween test relies
    // on five calls for five frames.
    static void draw(VffClip& c) {
        platform::NullPainter painter;
        painter.beginFrame(0);
        c.renderTree(painter, platform::Matrix(), 1.0f);
    }

    // Belongs to the fixture, so it is destroyed after TearDown has reset the framework, and after
    // the clips that a test holds in locals.
    VffResource res{"assets/menus.vsa"};
};

// The eight values read back from a all differ (1 to 6, 0.7 and 0.8), so two attributes that
// changed places would show up as a mismatch.
TEST_F(VffPlacementTest, EveryPlacementAttributeReachesItsOwnProperty) {
    auto& r = load(R"(<c name="c"><l><k number="1">
        <e type="bitmap" instanceName="a" x="1" y="2" centerPointX="3" centerPointY="4" scaleX="5" scaleY="6"
           alpha="0.7" rotate="0.8" depth="1"/>
        <e type="bitmap" instanceName="b" x="0" y="0" centerPointX="0" centerPointY="0" scaleX="1" scaleY="1"
           alpha="1" rotate="0" depth="0"/>
        <e type="bitmap" instanceName="c" x="0" y="0" centerPointX="0" centerPointY="0" scaleX="1" scaleY="1"
           alpha="1" rotate="0" depth="2"/>
      </k></l></c>)");
    auto c = r.getInstance("c");
    auto a = c->getProperty("a");
    ASSERT_TRUE(a);
    EXPECT_FLOAT_EQ(a->x(), 1);
    EXPECT_FLOAT_EQ(a->y(), 2);
    EXPECT_FLOAT_EQ(a->pivotX(), 3);
    EXPECT_FLOAT_EQ(a->pivotY(), 4);
    EXPECT_FLOAT_EQ(a->scaleX(), 5);
    EXPECT_FLOAT_EQ(a->scaleY(), 6);
    EXPECT_FLOAT_EQ(a->alpha(), 0.7f);
    EXPECT_FLOAT_EQ(a->rotation(), 0.8f);
    // depth is the child position in the layer: b (0) below a (1) below c (2).
    auto* layer = c->layers().at(0).get();
    // The XML lists a, b, c with depths 1, 0, 2. Stacking in document order would put a at index 0
    // and b at 1, and fail here.
    EXPECT_EQ(layer->getChildIndex(c->getProperty("b").get()), 0);
    EXPECT_EQ(layer->getChildIndex(a.get()), 1);
    EXPECT_EQ(layer->getChildIndex(c->getProperty("c").get()), 2);
}

TEST_F(VffPlacementTest, PlayingTweenMovesAllSixValuesButNotThePivot) {
    // Keyframe 1 to 5: every tweened value changes by 4 per step of the span of 4 frames.
    auto& r = load(R"(<c name="dot"><l><k number="1"><e type="bitmap" instanceName="dot" x="0" y="0" centerPointX="0"
          centerPointY="0" scaleX="1" scaleY="1" alpha="1" rotate="0" depth="0"/></k></l></c>
      <c name="t"><l>
        <k number="1"><e type="movieclip" instanceName="m" linkage="0" prototypeName="dot" tweenStart="1" x="0" y="10"
          centerPointX="2" centerPointY="3" scaleX="1" scaleY="2" alpha="0" rotate="0" depth="0"/></k>
        <k number="5"><e type="movieclip" instanceName="m" linkage="0" prototypeName="dot" tweenEnd="1" x="40" y="50"
          centerPointX="20" centerPointY="30" scaleX="5" scaleY="6" alpha="1" rotate="2" depth="0"/></k>
      </l></c>)");
    auto c = r.getInstance("t");
    auto m = c->getProperty("m");
    ASSERT_TRUE(m);
    struct Row {
        float x, y, sx, sy, alpha, rot, px, py;
    };
    std::vector<Row> seen;
    // Each render updates the layers to the frame it drew: after render k the layer is on frame k.
    for (int i = 0; i < 5; ++i) {
        // The draw has to come before the reading. The first pass shows the starting keyframe and
        // the fifth the ending one.
        draw(*c);
        seen.push_back({m->x(), m->y(), m->scaleX(), m->scaleY(), m->alpha(), m->rotation(), m->pivotX(), m->pivotY()});
    }
    // Row 2 is one step of four: x is 0 + 40 * 1/4 = 10, alpha is 1/4 = 0.25 and rotation is 2 *
    // 1/4 = 0.5. The pivot stays at 2, 3 through row 4 and jumps to 20, 30 when keyframe 5 is
    // reached.
    const std::vector<Row> want = {{0, 10, 1, 2, 0, 0, 2, 3},
                                   {10, 20, 2, 3, 0.25f, 0.5f, 2, 3},
                                   {20, 30, 3, 4, 0.5f, 1.0f, 2, 3},
                                   {30, 40, 4, 5, 0.75f, 1.5f, 2, 3},
                                   {40, 50, 5, 6, 1, 2, 20, 30}};
    // Stops the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(seen.size(), want.size());
    for (size_t f = 0; f < want.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f + 1));
        EXPECT_NEAR(seen[f].x, want[f].x, 1e-4);
        EXPECT_NEAR(seen[f].y, want[f].y, 1e-4);
        EXPECT_NEAR(seen[f].sx, want[f].sx, 1e-4);
        EXPECT_NEAR(seen[f].sy, want[f].sy, 1e-4);
        EXPECT_NEAR(seen[f].alpha, want[f].alpha, 1e-4);
        EXPECT_NEAR(seen[f].rot, want[f].rot, 1e-4);
        EXPECT_NEAR(seen[f].px, want[f].px, 1e-4);
        EXPECT_NEAR(seen[f].py, want[f].py, 1e-4);
    }
    // The child is kept across both keyframes, so the pointer taken before the first render is
    // still the one the clip shows.
    EXPECT_EQ(c->getProperty("m"), m);
}

TEST_F(VffPlacementTest, TextFieldElementGetsFontSizeFiltersAndAlignment) {
    auto& r = load(R"(<c name="c"><l><k number="1">
        <e type="textfield" instanceName="t" width="120" height="40.9" text="Score" fontName="Arial Rounded MT Bold"
           fontSize="25" color="0xFFFFFF" bold="0" hAlign="right"
           filters="name:glowFilter,color:0x333333,alpha:1,blurX:2,blurY:2,strength:3,quality:low"
           x="0" y="0" centerPointX="0" centerPointY="0" scaleX="1" scaleY="1" alpha="1" rotate="0" depth="0"/>
        <e type="textfield" instanceName="n" width="10" height="10" text="" fontName="Verdana" fontSize="12"
           color="0" bold="0" filters="0" hAlign="middle"
           x="0" y="0" centerPointX="0" centerPointY="0" scaleX="1" scaleY="1" alpha="1" rotate="0" depth="0"/>
      </k></l></c>)");
    auto c = r.getInstance("c");
    auto t = c->getPropertyAs<pellix::TextField>("t");
    auto n = c->getPropertyAs<pellix::TextField>("n");
    ASSERT_TRUE(t && n);
    EXPECT_EQ(t->text(), "Score");
    EXPECT_EQ(t->fontName(), "Arial Rounded MT Bold");
    EXPECT_FLOAT_EQ(t->fontSize(), 25);
    EXPECT_EQ(t->color(), 0xFFFFFFu);
    EXPECT_FALSE(t->inner()->bold());
    EXPECT_EQ(t->inner()->boxWidth(), 120);
    // The height was given as 40.9; the fraction is dropped, not rounded up to 41.
    EXPECT_EQ(t->inner()->boxHeight(), 40);
    EXPECT_EQ(t->hAlign(), "right");
    // Has to be an ASSERT, since the next line reads element 0.
    ASSERT_EQ(t->inner()->filters().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::GlowFilter>(t->inner()->filters()[0]));
    // A filters value of 0 means no filters, the same as leaving the attribute out.
    EXPECT_TRUE(n->inner()->filters().empty());
    EXPECT_TRUE(n->inner()->hAlign() ==
                platform::TextField(1, 1).hAlign()); // an unknown alignment keeps the kit's default
}
