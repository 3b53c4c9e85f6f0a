/*
 * Builds small clip containers in memory, loads them through VffResource and checks the VffClip
 * trees that come out. String helpers write the XML for elements, keyframes, layers and clips;
 * load() packs it with atlas pages, getInstance() builds a clip, and a test then moves the clip
 * with gotoAndStop(), gotoAndPlay() or by drawing it. Drawing is part of the control flow, because
 * a playing clip moves on as it is rendered. Later cases cover the limits checked at load,
 * removal, disposal, cloning and restored textures.
 */
#include <gtest/gtest.h>

#include "../PellixFixtures.h"
#include "pellix/display/Layer.h"
#include "pellix/display/VffClip.h"
#include "pellix/display/text/TextField.h"
#include "pellix/resource/ContainerCheck.h"
#include "pellix/resource/VffResource.h"
#include "platform/display/Image.h"
#include "platform/display/NullPainter.h"

using pellix::Layer;
using pellix::VffClip;
using pellix::VffResource;

namespace {

// An element with every placement attribute, as the packer writes them.
std::string el(const std::string& type, const std::string& name, const std::string& extra = "", float x = 0) {
    // The defaults leave an element opaque, unscaled and unrotated. The extra text goes in last
    // and must not repeat an attribute written here, as XML forbids duplicates.
    return "<e type=\"" + type + "\" instanceName=\"" + name + "\" x=\"" + std::to_string(x) +
           "\" y=\"0\" centerPointX=\"0\" centerPointY=\"0\" scaleX=\"1\" scaleY=\"1\" alpha=\"1\" rotate=\"0\" "
           "depth=\"0\" " +
           extra + "/>";
}
// The instance name of a bitmap is also the name of the picture it shows, so it has to exist on
// one of the pages to appear.
std::string bmp(const std::string& name, float x = 0) { return el("bitmap", name, "", x); }
// With linkage "0" the prototype is found by name among the clips of the same container; a later
// case shows another linkage being skipped.
std::string mc(const std::string& name, const std::string& proto, const std::string& extra = "", float x = 0) {
    return el("movieclip", name, "prototypeName=\"" + proto + "\" linkage=\"0\" " + extra, x);
}
// Frame numbers start at 1. A keyframe with an empty body is valid: it shows nothing, and it can
// still end what came before it or lengthen the clip.
std::string kf(int number, const std::string& body = "", const std::string& label = "") {
    return "<k number=\"" + std::to_string(number) + "\"" + (label.empty() ? "" : " label=\"" + label + "\"") + ">" +
           body + "</k>";
}
std::string layer(const std::string& keyframes) { return "<l>" + keyframes + "</l>"; }
std::string clip(const std::string& name, const std::string& layers) {
    return "<c name=\"" + name + "\">" + layers + "</c>";
}

const std::vector<std::string> kPictures = {"f1", "f2", "f3", "f4", "dot", "up", "down"};

} // namespace

class VffClipTest : public ::testing::Test {
protected:
    void SetUp() override { fixtures::resetFramework(); }
    void TearDown() override { fixtures::resetFramework(); }

    // Works on the fixture's own resource and answers a reference to it. A failed load is recorded
    // with its error text but does not stop the test, as ASSERT macros cannot be used in a
    // function that returns a value.
    VffResource& load(const std::string& clips, std::vector<fixtures::Page> pages = {}) {
        if (pages.empty()) pages.push_back(fixtures::rowPage(kPictures));
        std::string err;
        EXPECT_TRUE(res.loadFromBytes("menus.vsa", fixtures::container(pages, "<vff>" + clips + "</vff>"), &err))
            << err;
        return res;
    }
    // Draws the clip once and answers the textures drawn, in order.
    std::vector<const platform::Texture*> render(VffClip& c) {
        platform::NullPainter painter;
        painter.beginFrame(0);
        // This also moves a playing clip on, so two calls in a row may draw different frames.
        c.renderTree(painter, platform::Matrix(), 1.0f);
        std::vector<const platform::Texture*> drawn;
        for (auto& call : painter.calls)
            if (call.texture) drawn.push_back(call.texture);
        return drawn;
    }
    // Compared by address with what render() collected, which works because a clip draws the very
    // texture object that the resource answers for that name.
    const platform::Texture* tex(const std::string& name) { return res.getTextureByName(name).get(); }

    VffResource res{"assets/menus.vsa"};
};

TEST_F(VffClipTest, OneFrameClipKeepsPlayingOnFrameOneWithoutUpdates) {
    auto& r = load(clip("one", layer(kf(1, bmp("f1"))) + layer(kf(1, bmp("f2")))));
    auto c = r.getInstance("one");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->totalFrames(), 1);
    auto part = c->getProperty("f1");
    ASSERT_TRUE(part);
    // Going round from frame 1 to frame 1 must not rebuild anything: the clip still counts as
    // playing, and the part found before is the same object afterwards.
    for (int i = 0; i < 5; ++i) render(*c);
    EXPECT_EQ(c->currentFrame(), 1);
    EXPECT_TRUE(c->isPlaying());
    EXPECT_EQ(c->getProperty("f1"), part);
    // The first layer element is drawn on top: f2 (second element, bottom) is drawn first.
    EXPECT_EQ(render(*c), (std::vector<const platform::Texture*>{tex("f2"), tex("f1")}));
}

TEST_F(VffClipTest, GotoAndStopShowsTheButtonsPressedFrameAtOnce) {
    auto& r = load(clip("button", layer(kf(1, bmp("up")) + kf(2, bmp("down")))));
    auto c = r.getInstance("button");
    EXPECT_TRUE(c->getProperty("up"));
    // The pictures are swapped inside gotoAndStop(), before any draw, so the lookups below already
    // see frame 2.
    c->gotoAndStop(2);
    EXPECT_FALSE(c->isPlaying());
    EXPECT_FALSE(c->getProperty("up"));
    ASSERT_TRUE(c->getProperty("down"));
    EXPECT_EQ(render(*c), (std::vector<const platform::Texture*>{tex("down")}));
    EXPECT_EQ(c->children().size(), 1u);
}

TEST_F(VffClipTest, LayersShowNothingBeforeTheirFirstOrAfterTheirLastKeyframe) {
    // The first layer shows f1 in frames 1 to 9 and f2 in frame 10 alone, as 10 is its last
    // keyframe. The second shows f3 in frames 5 to 19; its empty keyframe at 20 ends f3 and makes
    // the clip 20 frames long.
    auto& r = load(clip("c", layer(kf(1, bmp("f1")) + kf(10, bmp("f2"))) + layer(kf(5, bmp("f3")) + kf(20))));
    auto c = r.getInstance("c");
    EXPECT_EQ(c->totalFrames(), 20);
    for (int f = 1; f <= 20; ++f) {
        c->gotoAndStop(f);
        EXPECT_EQ(bool(c->getProperty("f1")), f < 10) << f;
        EXPECT_EQ(bool(c->getProperty("f2")), f == 10) << f;
        EXPECT_EQ(bool(c->getProperty("f3")), f >= 5 && f < 20) << f;
    }
    // Frame 0 is not moved up to 1. It lies before the first keyframe of both layers, so the clip
    // is left with no children.
    c->gotoAndStop(0);
    EXPECT_TRUE(c->children().empty());
    c->gotoAndStop(25); // beyond every layer
    EXPECT_TRUE(c->children().empty());
}

TEST_F(VffClipTest, TweenMovesByAFixedStepPerFrame) {
    // From 0 to 100 over 11 - 1 = 10 frames gives a step of 10: frame 2 stands at 10, frame 10 at
    // 90 and frame 11 at the 100 of its own keyframe.
    auto& r = load(
        clip("dot", layer(kf(1, bmp("dot")))) +
        clip("t", layer(kf(1, mc("m", "dot", "tweenStart=\"1\"", 0)) + kf(11, mc("m", "dot", "tweenEnd=\"1\"", 100)))));
    auto c = r.getInstance("t");
    auto m = c->getProperty("m");
    ASSERT_TRUE(m);
    // The frames are visited one after another, so this says nothing about jumping into the middle
    // of a tween.
    for (int f = 2; f <= 11; ++f) {
        c->gotoAndStop(f);
        EXPECT_NEAR(m->x(), f == 11 ? 100 : 10 * (f - 1), 1e-4) << f;
    }
    EXPECT_EQ(c->getProperty("m"), m); // one object for the whole layer
}

TEST_F(VffClipTest, TwoTweensInOneLayerMoveTheirOwnObjects) {
    auto& r =
        load(clip("dot", layer(kf(1, bmp("dot")))) +
             clip("t", layer(kf(1, mc("a", "dot", "tweenStart=\"1\"", 0) + mc("b", "dot", "tweenStart=\"1\"", 50)) +
                             kf(5, mc("a", "dot", "tweenEnd=\"1\"", 40) + mc("b", "dot", "tweenEnd=\"1\"", 10)))));
    auto c = r.getInstance("t");
    // Over four frames a goes from 0 to 40 and b from 50 to 10, steps of +10 and -10, which gives
    // 20 and 30 at frame 3. With the steps mixed up they would stand at -20 and 70.
    c->gotoAndStop(2);
    c->gotoAndStop(3);
    EXPECT_NEAR(c->getProperty("a")->x(), 20, 1e-4);
    EXPECT_NEAR(c->getProperty("b")->x(), 30, 1e-4);
}

TEST_F(VffClipTest, AfterGotoAndPlayTheTargetIsDrawnThreeTimes) {
    auto& r = load(clip("c", layer(kf(1, bmp("f1")) + kf(2, bmp("f2")) + kf(3, bmp("f3")) + kf(4, bmp("f4")))));
    auto c = r.getInstance("c");
    // The first three draws all show frame 2, and after that each draw moves on by one. Code that
    // counts draws from a jump has to allow for the two extra ones.
    c->gotoAndPlay(2);
    std::vector<const platform::Texture*> drawn;
    for (int i = 0; i < 5; ++i) drawn.push_back(render(*c).at(0));
    EXPECT_EQ(drawn, (std::vector<const platform::Texture*>{tex("f2"), tex("f2"), tex("f2"), tex("f3"), tex("f4")}));
}

TEST_F(VffClipTest, PlayingLoopsBackAndFrameOnePlacementsReturn) {
    auto& r = load(clip("dot", layer(kf(1, bmp("dot")))) +
                   clip("c", layer(kf(1, mc("m", "dot", "", 5)) + kf(3, mc("m", "dot", "", 50)))));
    auto c = r.getInstance("c");
    auto m = c->getProperty("m");
    std::vector<float> xs;
    // Three frames are drawn twice. The keyframe at 1 holds through frame 2, frame 3 moves the
    // object to 50, and going back to frame 1 must set 5 again, because the same object is used
    // throughout.
    for (int i = 0; i < 6; ++i) {
        render(*c);
        xs.push_back(m->x());
    }
    // Each render updates the layers to the frame it drew, then advances.
    EXPECT_EQ(xs, (std::vector<float>{5, 5, 50, 5, 5, 50}));
}

TEST_F(VffClipTest, LabelsFromAnyLayerServeTheWholeClip) {
    auto& r = load(clip("c", layer(kf(1, bmp("f1"), "start") + kf(3, "", "same")) +
                                 layer(kf(1) + kf(4, bmp("f4"), "end") + kf(2, "", "same"))));
    auto c = r.getInstance("c");
    EXPECT_EQ(c->labelFrame("end"), 4);
    // A label read later replaces an earlier one of the same name, so "same" is first 2, from the
    // second layer, and then 3. The second layer also lists its keyframes out of order, as 1, 4,
    // 2.
    EXPECT_EQ(c->labelFrame("same"), 3); // the first layer element is read last
    c->gotoAndStop("end");
    EXPECT_EQ(c->currentFrame(), 4);
    EXPECT_TRUE(c->getProperty("f4"));
    // An unknown label is no error: the clip goes to frame 1 and plays from there.
    c->gotoAndPlay("nowhere");
    EXPECT_EQ(c->currentFrame(), 1);
    EXPECT_TRUE(c->isPlaying());
}

TEST_F(VffClipTest, NestedClipsAreOneObjectPerLayerButImagesAreNew) {
    auto& r = load(clip("dot", layer(kf(1, bmp("dot")))) +
                   clip("c", layer(kf(1, mc("m", "dot") + bmp("f1")) + kf(2, mc("m", "dot") + bmp("f1")))));
    auto c = r.getInstance("c");
    auto m1 = c->getProperty("m");
    auto i1 = c->getProperty("f1");
    // The nested clip is kept across the keyframes of its layer, but each keyframe has its own
    // image. An image taken from getProperty() may therefore be off display after a frame change
    // and should be looked up again.
    c->gotoAndStop(2);
    EXPECT_EQ(c->getProperty("m"), m1);
    EXPECT_NE(c->getProperty("f1"), i1);
    EXPECT_TRUE(std::dynamic_pointer_cast<VffClip>(m1));
    EXPECT_EQ(m1->name(), "m");
}

TEST_F(VffClipTest, BitmapsComeFromTheFirstPageThatHoldsThem) {
    auto first = fixtures::rowPage({"x"}, 0xFF000001);
    auto second = fixtures::rowPage({"x", "y"}, 0xFF000002);
    // "x" is on both pages, "y" only on the second and "missing" on neither. Pages are searched in
    // order, and a name found nowhere leaves its element out without failing the build.
    auto& r = load(clip("c", layer(kf(1, bmp("x") + bmp("y") + bmp("missing")))), {first, second});
    auto c = r.getInstance("c");
    auto x = c->getPropertyAs<platform::Image>("x");
    auto y = c->getPropertyAs<platform::Image>("y");
    ASSERT_TRUE(x && y);
    // The picture is a region of a page's texture, so its root tells which page it was taken from.
    EXPECT_EQ(&x->texture()->root(), r.atlases()[0]->texture().get());
    EXPECT_EQ(&y->texture()->root(), r.atlases()[1]->texture().get());
    EXPECT_FALSE(c->getProperty("missing"));
}

TEST_F(VffClipTest, TextFieldAttributesAreReadTheFormatsWay) {
    auto& r =
        load(clip("c", layer(kf(1, el("textfield", "a", R"(width="100.7" height="30" text="Hi" fontName="Verdana"
        fontSize="20" color="0xfcd437" bold="true" filters="" hAlign="left")") +
                                       el("textfield", "b", R"(width="10" height="10" color="16569399" bold="1")")))));
    auto c = r.getInstance("c");
    auto a = c->getPropertyAs<pellix::TextField>("a");
    auto b = c->getPropertyAs<pellix::TextField>("b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->text(), "Hi");
    EXPECT_EQ(a->color(), 0xfcd437u);
    // 16569399 is 0xfcd437 in decimal, 252 * 65536 + 212 * 256 + 55, so both notations must give
    // the same colour.
    EXPECT_EQ(b->color(), 0xfcd437u);
    // "1" turns bold on, while the word "true" reads as false.
    EXPECT_FALSE(a->inner()->bold());
    EXPECT_TRUE(b->inner()->bold());
    // A width of 100.7 is cut to 100, not rounded up to 101.
    EXPECT_EQ(a->inner()->boxWidth(), 100);
    EXPECT_EQ(a->hAlign(), "left");
    // The element has no vAlign, so this is the default.
    EXPECT_EQ(a->vAlign(), "top");
}

TEST_F(VffClipTest, AbsentPlacementAttributesReadAsZero) {
    // Written out by hand because el() fills in every placement attribute.
    auto& r = load(clip("c", layer(kf(1, R"(<e type="bitmap" instanceName="f1" x="7" rotate="0.5" depth="3"/>)"))));
    auto c = r.getInstance("c");
    auto f1 = c->getProperty("f1");
    ASSERT_TRUE(f1);
    EXPECT_EQ(f1->x(), 7);
    EXPECT_FLOAT_EQ(f1->rotation(), 0.5f);
    // No scale and no alpha: the element is there but hidden, as the format says.
    EXPECT_EQ(f1->scaleX(), 0);
    EXPECT_EQ(f1->alpha(), 0);
    EXPECT_TRUE(render(*c).empty());
}

TEST_F(VffClipTest, UnknownElementTypeFailsTheWholeBuild) {
    auto& r = load(clip("c", layer(kf(1, el("sound", "s")))));
    try {
        // The element type is checked when a clip is built and not at load, so load() above
        // succeeds and the error comes from here.
        r.getInstance("c");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "It's can't be here.");
    }
    // An unknown clip name is a different case: it answers null and does not throw.
    EXPECT_EQ(r.getInstance("nothing"), nullptr);
}

TEST_F(VffClipTest, MissingPrototypeOrOtherLinkageIsSkipped) {
    auto& r =
        load(clip("c", layer(kf(1, mc("a", "absent") +
                                       el("movieclip", "b", R"(linkage="Lib.Thing" prototypeName="c")") + bmp("f1")))));
    // Each of the two is left out by itself while the rest of the keyframe is built. The prototype
    // of "b" is "c", the clip around it, so the load check for clips that contain themselves must
    // pass over other linkages too.
    auto c = r.getInstance("c");
    EXPECT_FALSE(c->getProperty("a"));
    EXPECT_FALSE(c->getProperty("b"));
    EXPECT_TRUE(c->getProperty("f1"));
}

TEST_F(VffClipTest, AClipThatContainsItselfIsRefusedAtLoad) {
    // The first loop is direct. The second runs through two clips, with the way back in a keyframe
    // at frame 2, so the check has to follow more than the first frame.
    for (auto clips : {clip("a", layer(kf(1, mc("x", "a")))),
                       clip("a", layer(kf(1, mc("x", "b")))) + clip("b", layer(kf(2, mc("y", "a"))))}) {
        VffResource r("assets/loop.vsa");
        std::string err;
        EXPECT_FALSE(r.loadFromBytes("assets/loop.vsa", fixtures::container({}, "<v>" + clips + "</v>"), &err));
        EXPECT_NE(err.find("assets/loop.vsa"), std::string::npos) << err;
        EXPECT_NE(err.find("contains itself"), std::string::npos) << err;
        // A refused load leaves none of its clips behind to be built.
        EXPECT_FALSE(r.hasClip("a"));
    }
}

// Each clip nesting the next as its prototype: the load check once recursed per clip and ended
// with SIGSEGV on 50,000 of them.
TEST_F(VffClipTest, ChainsOfClipsInsideClipsAreBounded) {
    // The length counts clips, not links: chain(3) gives c0 holding c1, c1 holding c2, and c2
    // holding the picture.
    auto chain = [](size_t length) {
        std::string clips;
        for (size_t i = 0; i + 1 < length; ++i)
            clips += clip("c" + std::to_string(i), layer(kf(1, mc("m", "c" + std::to_string(i + 1)))));
        return clips + clip("c" + std::to_string(length - 1), layer(kf(1, bmp("dot"))));
    };
    const size_t bound = pellix::ContainerCheck::MAX_CHAIN;
    // The two lengths on either side of the bound fix exactly where the limit falls. For the very
    // long chain only the wording is checked, not which clip the message names.
    struct Case {
        size_t length;
        const char* error; // nullptr: loads
    } cases[] = {
        {bound, nullptr},
        {bound + 1, "clip \"c0\" nests clips more than 256 deep"},
        {50000, "nests clips more than 256 deep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        VffResource r("assets/deep.vsa");
        std::string err;
        bool loaded = r.loadFromBytes(
            "assets/deep.vsa", fixtures::container({fixtures::rowPage(kPictures)}, "<v>" + chain(c.length) + "</v>"),
            &err);
        EXPECT_EQ(loaded, c.error == nullptr) << err;
        if (c.error) {
            EXPECT_NE(err.find("assets/deep.vsa"), std::string::npos) << err;
            EXPECT_NE(err.find(c.error), std::string::npos) << err;
            continue;
        }
        // The longest chain the bound allows builds whole, the picture at its bottom.
        auto top = r.getInstance("c0");
        ASSERT_TRUE(top);
        // A raw pointer is enough for the walk down, because top keeps the whole tree alive.
        VffClip* at = top.get();
        for (size_t depth = 1; depth < c.length; ++depth) {
            at = at->getPropertyAs<VffClip>("m").get();
            ASSERT_TRUE(at) << depth;
        }
        EXPECT_TRUE(at->getProperty("dot"));
        EXPECT_EQ(render(*top), std::vector<const platform::Texture*>{r.getTextureByName("dot").get()});
    }
    // A clip reached again by a shorter way still counts its whole chain.
    VffResource r("assets/deep.vsa");
    std::string err;
    // The chain under c0 already uses up the whole bound of 256, so "a" on top makes 257 and is
    // the clip that the message names.
    std::string clips = chain(bound) + clip("a", layer(kf(1, mc("x", "c0"))));
    EXPECT_FALSE(r.loadFromBytes("assets/deep.vsa", fixtures::container({}, "<v>" + clips + "</v>"), &err));
    EXPECT_NE(err.find("clip \"a\" nests clips more than 256 deep"), std::string::npos) << err;
}

// Each clip holding two instances of the next: a file of a few KB once asked for 2^30 clips.
TEST_F(VffClipTest, TheClipsOneInstanceBuildsAreBounded) {
    auto doubling = [](int levels) {
        std::string clips;
        // Two of the next clip at each level make 1 + 2 + 4 and so on, 2^levels - 1 clips in all.
        // If the second showing of "x" counted as a new clip, each level would hold three, and 13
        // levels would come to 797161 and be refused.
        for (int i = 0; i + 1 < levels; ++i) {
            const std::string next = "d" + std::to_string(i + 1);
            // Keyframes showing "x" again build nothing new; only "y" doubles.
            clips += clip("d" + std::to_string(i), layer(kf(1, mc("x", next) + mc("y", next)) + kf(2, mc("x", next))));
        }
        return clips + clip("d" + std::to_string(levels - 1), layer(kf(1, bmp("dot"))));
    };
    // The limit of 10000 lies between the first two counts. Thirty levels come to more than a
    // thousand million clips, so the total has to be worked out without building them.
    struct Case {
        int levels;
        bool loads;
    } cases[] = {{13, true}, {14, false}, {30, false}}; // 2^13 - 1 = 8191 clips; 16383
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levels);
        VffResource r("assets/wide.vsa");
        std::string err;
        EXPECT_EQ(r.loadFromBytes(
                      "assets/wide.vsa",
                      fixtures::container({fixtures::rowPage(kPictures)}, "<v>" + doubling(c.levels) + "</v>"), &err),
                  c.loads)
            << err;
        if (!c.loads) {
            EXPECT_NE(err.find("assets/wide.vsa: clip \""), std::string::npos) << err;
            EXPECT_NE(err.find("would build more than 10000 clips for one instance"), std::string::npos) << err;
        }
    }
}

TEST_F(VffClipTest, RemovedNestedClipNeverComesBack) {
    auto& r = load(
        clip("dot", layer(kf(1, bmp("dot")))) +
        clip("c", layer(kf(1, mc("m", "dot")) + kf(2, mc("m", "dot")) + kf(3, bmp("f1")) + kf(4, mc("m", "dot")))));
    auto c = r.getInstance("c");
    auto m = c->getPropertyAs<VffClip>("m");
    EXPECT_EQ(m->realParent(), c.get());
    // Taking the clip out by hand is remembered. It stays out at keyframes 1 and 2, which list it,
    // and also at 4, where it would return after the gap at 3.
    m->removeFromParent();
    EXPECT_EQ(m->parent(), nullptr);
    for (int f = 1; f <= 4; ++f) {
        c->gotoAndStop(f);
        EXPECT_EQ(m->parent(), nullptr) << f;
    }
}

TEST_F(VffClipTest, RemoveChildWithDisposeForgetsTheName) {
    auto& r = load(clip("c", layer(kf(1, bmp("f1") + bmp("f2")))));
    auto c = r.getInstance("c");
    auto f1 = c->getProperty("f1");
    auto f2 = c->getProperty("f2");
    EXPECT_EQ(c->removeChild(f1.get()), f1);
    EXPECT_EQ(c->getProperty("f1"), f1); // without dispose the lookup stays, as written
    EXPECT_FALSE(f1->parent());
    // With true the object is also disposed and its name is dropped, so the two forms leave
    // different lookups behind.
    c->removeChild(f2.get(), true);
    EXPECT_TRUE(f2->isDisposed());
    EXPECT_FALSE(c->getProperty("f2"));
    // The direct children of a clip are its layers, so one remains although both pictures are
    // gone.
    EXPECT_EQ(c->children().size(), 1u);
    EXPECT_EQ(c->removeChild(f2.get()), nullptr); // no longer inside
}

TEST_F(VffClipTest, DisposeReachesEveryObjectOfEveryKeyframeOnce) {
    auto& r = load(clip("dot", layer(kf(1, bmp("dot")))) +
                   clip("c", layer(kf(1, mc("m", "dot") + bmp("f1")) + kf(2, mc("m", "dot") + bmp("f2")))));
    auto c = r.getInstance("c");
    auto m = c->getPropertyAs<VffClip>("m");
    auto f1 = c->getProperty("f1");
    // Frame 2 has not been shown yet, so getProperty() cannot find this picture and it is taken
    // from the keyframe itself. It has index 1 because the nested clip comes first.
    auto f2 = c->layers()[0]->keyframeList(2)->objects[1];
    c->dispose();
    // A second call must do no harm. The nested clip is also listed in both keyframes, so the
    // first call meets it twice.
    c->dispose();
    EXPECT_TRUE(m->isDisposed());
    EXPECT_TRUE(f1->isDisposed());
    EXPECT_TRUE(f2->isDisposed());
    EXPECT_TRUE(c->children().empty());
    EXPECT_FALSE(c->getProperty("m"));
}

TEST_F(VffClipTest, CloneBuildsNewObjectsAtFrameOne) {
    auto& r = load(clip("c", layer(kf(1, bmp("f1")) + kf(2, bmp("f2")))));
    auto c = r.getInstance("c");
    // Moved off frame 1 first, so that the copy's frame 1 cannot come from copying the current
    // position.
    c->gotoAndStop(2);
    auto copy = c->clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->currentFrame(), 1);
    EXPECT_TRUE(copy->isPlaying());
    EXPECT_TRUE(copy->getProperty("f1"));
    EXPECT_NE(copy->getProperty("f1"), c->getProperty("f1"));
    // A copy is built anew from the resource, so after the resource is disposed clone() has
    // nothing to build from and answers null.
    r.dispose();
    EXPECT_EQ(c->clone(), nullptr);
}

TEST_F(VffClipTest, RestoreKeepsBuiltClipsOnTheirTextures) {
    std::string bytes =
        fixtures::container({fixtures::rowPage(kPictures)}, "<v>" + clip("c", layer(kf(1, bmp("f1")))) + "</v>");
    std::string err;
    ASSERT_TRUE(res.loadFromBytes("menus.vsa", bytes, &err)) << err;
    auto c = res.getInstance("c");
    auto image = c->getPropertyAs<platform::Image>("f1");
    platform::Texture::dropAllGpu();
    EXPECT_EQ(image->texture()->pixels(), nullptr);
    // Loading the same bytes again must refill the textures already handed out. With new textures
    // in their place, the image built before the loss would stay without pixels.
    ASSERT_TRUE(res.loadFromBytes("menus.vsa", bytes, &err)) << err;
    EXPECT_TRUE(image->texture()->hasPixels());
}

TEST(VffResource, WrongExtensionWarnsWithTheAnimationText) {
    // This case runs without the fixture, so it resets the shared state itself at both ends.
    fixtures::resetFramework();
    fixtures::DebugLines out;
    // Any path is accepted here; the extension is looked at in load(), which warns and answers
    // false.
    VffResource r("assets/sharedMenus.ani");
    EXPECT_FALSE(r.load());
    EXPECT_TRUE(out.contains("Incorrect animation file extension!"));
    // Asking a resource that was never loaded gives an empty texture and a warning, not a failure.
    EXPECT_FALSE(VffResource("x").getTextureByName("t"));
    EXPECT_TRUE(out.contains("[Pellix] WARN: Texture: t is not found!"));
    fixtures::resetFramework();
}
