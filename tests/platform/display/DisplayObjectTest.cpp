/*
 * Checks the geometry and drawing of display objects: transforms, bounds, size setters, texture
 * frames, and what a painter receives when a stage is drawn. Transform tests compare hand-computed
 * points and rectangles in local, parent or stage space. Render tests draw a stage into a
 * recording painter and read its calls back, so the order of those calls stands for the traversal
 * order.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/display/Image.h"
#include "platform/display/NullPainter.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Texture.h"

using namespace platform;

namespace {
constexpr float kHalfPi = float(std::numbers::pi / 2);

// The tolerance is needed because a float quarter turn leaves tiny residues where exact zeros are
// expected.
void expectRect(const Rectangle& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3);
    EXPECT_NEAR(r.y, y, 1e-3);
    EXPECT_NEAR(r.width, w, 1e-3);
    EXPECT_NEAR(r.height, h, 1e-3);
}
void expectPoint(const Point& p, float x, float y) {
    EXPECT_NEAR(p.x, x, 1e-3);
    EXPECT_NEAR(p.y, y, 1e-3);
}
} // namespace

TEST(DisplayObjectTransform, PivotScaleRotationAndPosition) {
    auto q = std::make_shared<Quad>(100, 50);
    q->setPivotX(50);
    q->setPivotY(25);
    q->setX(200);
    q->setY(300);
    // Pivot lands on (x, y).
    expectPoint(q->localToGlobal({50, 25}), 200, 300);
    q->setScaleX(2);
    // Scaling works around the pivot: (100 - 50) * 2 = 100 to the right of x 200.
    expectPoint(q->localToGlobal({100, 25}), 300, 300);
    // A quarter turn clockwise (y down): local +x points down the screen.
    q->setRotation(kHalfPi);
    expectPoint(q->localToGlobal({100, 25}), 200, 400);
    expectPoint(q->globalToLocal({200, 400}), 100, 25);
    // The quad is 200 x 50 after scaling and 50 x 200 after the turn, centred on (200, 300), so it
    // starts at (175, 200).
    expectRect(q->getBounds(nullptr), 175, 200, 50, 200);
}

TEST(DisplayObjectTransform, NestedSpacesAndTargetSpaces) {
    auto stage = std::make_shared<Stage>();
    auto outer = std::make_shared<Sprite>();
    auto inner = std::make_shared<Sprite>();
    auto q = std::make_shared<Quad>(10, 10);
    stage->addChild(outer);
    outer->addChild(inner);
    inner->addChild(q);
    outer->setX(100);
    outer->setScaleX(2);
    outer->setScaleY(2);
    inner->setY(10);
    inner->setRotation(kHalfPi);
    q->setX(5);

    // q's origin: inner (5, 0) -> rotated (0, 5) -> +10 y -> (0, 15) -> x2 -> (0, 30) -> +100 x.
    expectPoint(q->localToGlobal({0, 0}), 100, 30);
    // In inner the quad spans x 5..15, y 0..10. The turn gives x -10..0, y 5..15, the shift y
    // 15..25, the scale x -20..0, y 30..50, and outer's x moves it to 80..100.
    expectRect(q->getBounds(stage.get()), 80, 30, 20, 20);
    expectRect(q->getBounds(inner.get()), 5, 0, 10, 10);
    expectRect(q->getBounds(q.get()), 0, 0, 10, 10);
    // Inverse path: a point of the quad seen from the outer sprite and back.
    Matrix m = q->getTransformationMatrix(outer.get());
    // (10, 10) is (15, 10) in inner, turns to (-10, 15) and shifts to (-10, 25). Outer's own scale
    // and position stay out because outer is the target.
    expectPoint(m.transformPoint(10, 10), -10, 25);
    expectPoint(q->globalToLocal(q->localToGlobal({3, 7})), 3, 7);
    // Container bounds are the union of children's, measured in the asked space.
    auto q2 = std::make_shared<Quad>(10, 10);
    q2->setX(-20);
    inner->addChild(q2);
    // The children span -20..-10 and 5..15, so the union includes the gap: 35 wide.
    expectRect(inner->getBounds(inner.get()), -20, 0, 35, 10);
    // An empty container is a point at its origin.
    auto empty = std::make_shared<Sprite>();
    empty->setX(7);
    outer->addChild(empty);
    // Outer's scale applies to the position too: 7 * 2 + 100 = 114.
    expectRect(empty->getBounds(stage.get()), 114, 0, 0, 0);
}

TEST(DisplayObjectTransform, SettingWidthAndHeightScales) {
    auto q = std::make_shared<Quad>(40, 20);
    q->setWidth(100);
    EXPECT_FLOAT_EQ(q->scaleX(), 2.5f);
    EXPECT_FLOAT_EQ(q->width(), 100);
    q->setHeight(10);
    EXPECT_FLOAT_EQ(q->scaleY(), 0.5f);
    // Setting again measures from scale 1, not from the current scale.
    q->setWidth(40);
    EXPECT_FLOAT_EQ(q->scaleX(), 1);

    auto s = std::make_shared<Sprite>();
    s->setWidth(50); // nothing to measure: stays 1
    EXPECT_FLOAT_EQ(s->scaleX(), 1);
    auto child = std::make_shared<Quad>(10, 10);
    child->setX(10);
    s->addChild(child);
    // The child spans 10..20, so the measured width is 10 without its offset, and 40 / 10 gives 4.
    s->setWidth(40);
    EXPECT_FLOAT_EQ(s->scaleX(), 4);
}

TEST(DisplayObjectTransform, ImageSizeFollowsTextureFrame) {
    auto root = Texture::fromBitmap(Bitmap(64, 64, 0xFFFFFFFF));
    // The frame is larger than the 20 x 30 region and starts at (-5, -2), so the image measures 32
    // x 40 and the pixels are drawn from (5, 2).
    auto trimmed = Texture::fromTexture(root, {10, 10, 20, 30}, Rectangle{-5, -2, 32, 40});
    Image img(trimmed);
    EXPECT_FLOAT_EQ(img.width(), 32);
    EXPECT_FLOAT_EQ(img.height(), 40);
    Rectangle dr = trimmed->drawRect();
    expectRect(dr, 5, 2, 20, 30);
    // 50 + 20 = 70 runs past the 64-pixel root.
    EXPECT_THROW(Texture::fromTexture(root, {50, 50, 20, 20}), std::invalid_argument);
}

TEST(DisplayObjectRender, TraversalOrderSkipsInvisibleAndCombinesAlpha) {
    auto stage = std::make_shared<Stage>(640, 960, 0x123456);
    auto a = std::make_shared<Sprite>();
    // The distinct widths identify the quads in the painter's calls.
    auto b = std::make_shared<Quad>(1, 1, 0xFF0000);
    auto c = std::make_shared<Quad>(2, 2, 0x00FF00);
    auto hidden = std::make_shared<Quad>(3, 3);
    auto clear = std::make_shared<Quad>(4, 4);
    auto last = std::make_shared<Quad>(5, 5);
    stage->addChild(a);
    a->addChild(b);
    a->addChild(hidden);
    a->addChild(clear);
    a->addChild(c);
    stage->addChild(last);
    a->setAlpha(0.5f);
    c->setAlpha(0.5f);
    hidden->setVisible(false);
    clear->setAlpha(0);

    std::vector<std::string> order;
    bool hiddenHookRan = false;
    a->setRenderHook([&] { order.push_back("hook a"); });
    b->setRenderHook([&] { order.push_back("hook b"); });
    hidden->setRenderHook([&] { hiddenHookRan = true; });

    NullPainter p;
    stage->draw(p);
    EXPECT_EQ(p.frames, 1);
    // The stage colour has no alpha byte; the painter gets it as opaque.
    EXPECT_EQ(p.clearColor, 0xFF123456u);
    ASSERT_EQ(p.calls.size(), 3u);
    EXPECT_EQ(p.calls[0].w, 1);
    EXPECT_EQ(p.calls[0].argb, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(p.calls[0].alpha, 0.5f);
    EXPECT_EQ(p.calls[1].w, 2);
    // Alpha multiplies down the tree: 0.5 of a times 0.5 of c.
    EXPECT_FLOAT_EQ(p.calls[1].alpha, 0.25f);
    EXPECT_EQ(p.calls[2].w, 5);
    EXPECT_EQ(order, (std::vector<std::string>{"hook a", "hook b"}));
    EXPECT_FALSE(hiddenHookRan);
}

TEST(DisplayObjectRender, HookMayChangeTheTreeWhileItIsDrawn) {
    auto stage = std::make_shared<Stage>();
    auto holder = std::make_shared<Sprite>();
    auto first = std::make_shared<Quad>(1, 1);
    auto second = std::make_shared<Quad>(2, 2);
    stage->addChild(holder);
    holder->addChild(first);
    holder->addChild(second);
    // The first child removes itself and its sibling from the tree during its own hook.
    first->setRenderHook([&] {
        holder->removeChildren();
        // With the tree's and the test's references both gone, the drawing code must itself keep
        // the object, and the hook it is running, alive until the hook returns.
        first.reset();
    });
    NullPainter p;
    stage->draw(p); // must not touch freed objects
    EXPECT_EQ(holder->numChildren(), 0);
    stage->draw(p);
    EXPECT_TRUE(p.calls.empty());
}

TEST(DisplayObjectRender, ClipRectIsPassedInStageSpace) {
    struct ClipPainter : NullPainter {
        std::vector<Rectangle> clips;
        void drawQuad(float w, float h, uint32_t argb, const Matrix& m, float a) override {
            // A width of -1 marks a quad drawn with no clip set.
            clips.push_back(hasClip() ? clipRect() : Rectangle{-1, -1, -1, -1});
            NullPainter::drawQuad(w, h, argb, m, a);
        }
    } p;
    auto stage = std::make_shared<Stage>();
    auto s = std::make_shared<Sprite>();
    s->setX(100);
    s->setScaleX(2);
    s->setClipRect(Rectangle{0, 0, 10, 10});
    s->addChild(std::make_shared<Quad>(50, 50));
    stage->addChild(s);
    stage->addChild(std::make_shared<Quad>(1, 1));
    stage->draw(p);
    ASSERT_EQ(p.clips.size(), 2u);
    // The clip's x range 0..10 doubles and moves to 100..120; y is not scaled.
    expectRect(p.clips[0], 100, 0, 20, 10);
    // The clip must end with its sprite and not leak to the next sibling.
    EXPECT_EQ(p.clips[1].width, -1);
    // Clipped sprites measure and hit only inside the clip.
    expectRect(s->getBounds(stage.get()), 100, 0, 20, 10);
    // x 130 is inside the 50-wide quad, which reaches 200 on stage, but past the clip's edge at
    // 120, so the stage itself is hit.
    EXPECT_EQ(stage->hitTest({130, 5}), stage.get());
}
