/*
 * Checks how a container of atlas pages and XML becomes timed animations, and how instances of
 * them are pooled. Loading finds each frame's texture on the pages, works out durations from the
 * frame numbers and fills a pool for each animation name. getInstance() takes from that pool, and
 * remove() or dispose() on the instance gives it back. Most tests load from bytes directly, while
 * the last ones go through load(), whose outcome arrives as events when the main loop is drained.
 * A load after the textures were lost refills the existing ones.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "../PellixFixtures.h"
#include "pellix/display/Animation.h"
#include "pellix/event/ResourceEvent.h"
#include "pellix/resource/AnimationResource.h"
#include "platform/display/Stage.h"

using pellix::Animation;
using pellix::AnimationResource;
using pellix::ResourceEvent;

namespace {

// Frames named f1..f6 on one page; "ball" has frames 1,2,5,6 at 24 fps.
std::string ballContainer(const std::string& extraAnimations = "") {
    auto page = fixtures::rowPage({"f1", "f2", "f3", "f4", "f5", "f6"});
    // The extra XML goes after ball in the same root, so a second animation named ball placed
    // there is the later of the two.
    return fixtures::container({page}, R"(<anims>
        <anim name="ball" frameRate="24" pivotX="2" pivotY="3">
          <frame number="1">f1</frame><frame number="2">f2</frame><frame number="5">f5</frame><frame number="6">f6</frame>
        </anim>)" + extraAnimations + "</anims>");
}

} // namespace

class AnimationResourceTest : public ::testing::Test {
protected:
    void SetUp() override { fixtures::resetFramework(); }
    void TearDown() override { fixtures::resetFramework(); }

    // A refused load marks the test as failed with the loader's text, but the resource is still
    // returned and the test goes on.
    std::unique_ptr<AnimationResource> loaded(const std::string& bytes) {
        auto r = std::make_unique<AnimationResource>("assets/InGame/Test.ani");
        std::string err;
        EXPECT_TRUE(r->loadFromBytes("Test.ani", bytes, &err)) << err;
        return r;
    }
};

TEST_F(AnimationResourceTest, FrameDurationsFollowFrameNumbers) {
    auto r = loaded(ballContainer());
    auto d = r->getAnimationData("ball");
    ASSERT_TRUE(d);
    ASSERT_EQ(d->durations.size(), 4u);
    // A duration is the frame's number less the one before it, divided by the rate, with the first
    // counted from 0. Numbers 1, 2, 5, 6 give 1, 1, 3, 1 and so 3/24 for the third frame. The wait
    // before a frame is thus added to that frame, not to the one before it.
    EXPECT_DOUBLE_EQ(d->durations[0], 1.0 / 24);
    EXPECT_DOUBLE_EQ(d->durations[1], 1.0 / 24);
    EXPECT_DOUBLE_EQ(d->durations[2], 3.0 / 24);
    EXPECT_DOUBLE_EQ(d->durations[3], 1.0 / 24);
    EXPECT_EQ(d->pivotX, 2);
    // The XML gives ball no scale, so it falls back to 1 and not to 0.
    EXPECT_EQ(d->scaleX, 1);
}

TEST_F(AnimationResourceTest, FramesWithMissingTexturesAreLeftOutWithTheirDuration) {
    auto page = fixtures::rowPage({"f1", "f4"});
    auto r = loaded(fixtures::container({page}, R"(<a><x name="gap" frameRate="10">
        <frame number="1">f1</frame><frame number="2">missing</frame><frame number="4">f4</frame>
        <frame number="9">also-missing</frame></x></a>)"));
    auto d = r->getAnimationData("gap");
    // Two of the four frames remain. The missing one at number 9 is last, so it leaves no trace in
    // the durations either.
    ASSERT_EQ(d->textures.size(), 2u);
    // f4 still counts from the left-out frame's number 2.
    EXPECT_DOUBLE_EQ(d->durations[0], 0.1);
    // 4 - 2 = 2 steps at 10 frames per second make 0.2. Counting from f1 would give 0.3.
    EXPECT_DOUBLE_EQ(d->durations[1], 0.2);
}

TEST_F(AnimationResourceTest, TexturesAreFoundOnTheFirstPageThatHoldsThem) {
    auto first = fixtures::rowPage({"a"}, 0xFF000001);
    auto second = fixtures::rowPage({"a", "b"}, 0xFF000002);
    auto r = loaded(fixtures::container({first, second}, R"(<a><x name="n" frameRate="1">
        <frame number="1">a</frame><frame number="2">b</frame></x></a>)"));
    ASSERT_EQ(r->atlases().size(), 2u);
    auto d = r->getAnimationData("n");
    // Name a is on both pages and must come from page 0, while b exists on page 1 alone. Frames
    // are regions of a page, so their roots are compared with the page textures.
    EXPECT_EQ(&d->textures[0]->root(), r->atlases()[0]->texture().get());
    EXPECT_EQ(&d->textures[1]->root(), r->atlases()[1]->texture().get());
}

TEST_F(AnimationResourceTest, ScaleOfZeroOrAbsentIsOneAndUserScaleMirrors) {
    auto r = loaded(
        ballContainer(R"(<anim name="big" frameRate="24" scaleX="2" scaleY="0"><frame number="1">f1</frame></anim>)"));
    auto ball = r->getInstance("ball");
    EXPECT_FLOAT_EQ(ball->scaleX(), 1);
    ball->setUserScaleX(-1);
    EXPECT_FLOAT_EQ(ball->scaleX(), -1);
    auto big = r->getInstance("big");
    EXPECT_FLOAT_EQ(big->scaleX(), 2);
    EXPECT_FLOAT_EQ(big->scaleY(), 1);
    big->setUserScaleX(-1);
    // The file's scale and the user's are multiplied: 2 * -1 = -2. The user's own factor stays
    // readable as -1, so mirroring an animation does not lose its size.
    EXPECT_FLOAT_EQ(big->scaleX(), -2);
    EXPECT_FLOAT_EQ(big->userScaleX(), -1);
}

TEST_F(AnimationResourceTest, PoolsStartWithTenAndGrowByTen) {
    auto r = loaded(ballContainer());
    // Ten instances exist right after loading, before any has been asked for.
    EXPECT_EQ(r->poolCreated("ball"), 10);
    std::vector<std::shared_ptr<Animation>> held;
    for (int i = 0; i < 10; ++i) held.push_back(r->getInstance("ball"));
    EXPECT_EQ(r->poolCreated("ball"), 10);
    EXPECT_EQ(r->poolAvailable("ball"), 0);
    held.push_back(r->getInstance("ball"));
    // The eleventh request finds the pool empty and makes ten more: 20 created, 11 in use and 9
    // left.
    EXPECT_EQ(r->poolCreated("ball"), 20);
    EXPECT_EQ(r->poolAvailable("ball"), 9);
    EXPECT_EQ(r->poolInUse("ball"), 11);

    // Returning twice, or an instance never handed out, changes nothing.
    held[0]->remove();
    held[0]->remove();
    // One real return takes 11 in use to 10 and 9 available to 10. If the second remove() counted
    // as well, the same instance could be handed out to two users.
    EXPECT_EQ(r->poolInUse("ball"), 10);
    EXPECT_EQ(r->poolAvailable("ball"), 10);
}

TEST_F(AnimationResourceTest, GetInstanceResetsPositionFrameAndPlayingOnly) {
    auto r = loaded(ballContainer());
    auto a = r->getInstance("ball");
    uint64_t generation = a->generation();
    a->setX(40);
    a->setAlpha(0.5f);
    a->setLoop(false);
    a->gotoAndStop(3);
    a->dispose(); // back to the pool, still usable
    auto b = r->getInstance("ball");
    ASSERT_EQ(a.get(), b.get()); // the most recently returned comes out first
    // a and b are the same object, so a pointer cannot tell the two uses apart; the generation
    // number can.
    EXPECT_GT(b->generation(), generation);
    EXPECT_EQ(b->x(), 0);
    EXPECT_EQ(b->currentFrame(), 0);
    EXPECT_TRUE(b->isPlaying());
    // Alpha and loop keep what the previous user set. Code that takes an instance from the pool
    // has to set them itself if it depends on them.
    EXPECT_FLOAT_EQ(b->alpha(), 0.5f);
    EXPECT_FALSE(b->loop());
    EXPECT_DOUBLE_EQ(b->getFrameDuration(2), 3.0 / 24);
}

TEST_F(AnimationResourceTest, UnknownNameThrowsTheFrameworkText) {
    auto r = loaded(ballContainer());
    try {
        r->getInstance("ball ");
        FAIL();
    } catch (const std::runtime_error& e) {
        // The space at the end belongs to the name asked for: it is not trimmed, neither for the
        // lookup nor in the message.
        EXPECT_STREQ(e.what(), " Didn't find animation pool for ball ");
    }
    // Names are matched whole: a module prefix is part of the name.
    EXPECT_THROW(r->getInstance("InGame.ball"), std::runtime_error);
}

TEST_F(AnimationResourceTest, LaterAnimationOfTheSameNameReplacesTheEarlier) {
    auto r = loaded(ballContainer(R"(<anim name="ball" frameRate="12"><frame number="1">f1</frame></anim>)"));
    // The earlier ball had 24 frames per second and four frames. Checking both the data and an
    // instance shows that the pool was replaced along with the data.
    EXPECT_EQ(r->getAnimationData("ball")->fps, 12);
    EXPECT_EQ(r->getInstance("ball")->numFrames(), 1);
}

// One refused container: the label becomes part of the test's name, so it must be made of letters,
// digits or underscores, and expect is a piece of the error text to look for.
struct RefusedCase {
    const char* label;
    const char* mainXml;
    const char* expect;
};

class AnimationRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(AnimationRefused, AtLoadWithAClearError) {
    // This suite has no SetUp of its own, so the reset is done here for each case.
    fixtures::resetFramework();
    AnimationResource r("assets/x.ani");
    std::string err;
    auto page = fixtures::rowPage({"f1", "f2"});
    EXPECT_FALSE(r.loadFromBytes("assets/x.ani", fixtures::container({page}, GetParam().mainXml), &err));
    EXPECT_NE(err.find("assets/x.ani"), std::string::npos) << err;
    EXPECT_NE(err.find(GetParam().expect), std::string::npos) << err;
    // The atlas page is valid in these cases and the fault lies in the XML, yet the page must not
    // be kept: a refused load leaves nothing half built.
    EXPECT_TRUE(r.atlases().empty());
    EXPECT_FALSE(r.hasAnimation("a"));
}

// Frame numbers must rise strictly, starting from above 0. That is why 0 as the first number gets
// the same error as 2 followed by 1, or 1 given twice. Leaving out single textures is allowed, but
// an animation with no usable frame at all is refused.
INSTANTIATE_TEST_SUITE_P(
    Load, AnimationRefused,
    ::testing::Values(
        RefusedCase{"rate0", R"(<r><a name="a" frameRate="0"><frame number="1">f1</frame></a></r>)", "frame rate 0"},
        RefusedCase{"noRate", R"(<r><a name="a"><frame number="1">f1</frame></a></r>)", "frame rate"},
        RefusedCase{"descending",
                    R"(<r><a name="a" frameRate="5"><frame number="2">f1</frame><frame number="1">f2</frame></a></r>)",
                    "does not ascend"},
        RefusedCase{"repeated",
                    R"(<r><a name="a" frameRate="5"><frame number="1">f1</frame><frame number="1">f2</frame></a></r>)",
                    "does not ascend"},
        RefusedCase{"zeroFirst", R"(<r><a name="a" frameRate="5"><frame number="0">f1</frame></a></r>)",
                    "does not ascend"},
        RefusedCase{"noTexture", R"(<r><a name="a" frameRate="5"><frame number="1">nope</frame></a></r>)",
                    "no frame whose texture"}),
    [](const ::testing::TestParamInfo<RefusedCase>& i) { return std::string(i.param.label); });

TEST_F(AnimationResourceTest, AtlasRegionOutsideThePageIsRefused) {
    // The region starts at 2, 2 and is 4 by 4, so it would reach to 6 on a page that ends at 4.
    fixtures::Page page{platform::Bitmap(4, 4, 0xFFFFFFFF), fixtures::atlasXml({{"f1", 2, 2, 4, 4}})};
    AnimationResource r("assets/x.ani");
    std::string err;
    EXPECT_FALSE(r.loadFromBytes("assets/x.ani", fixtures::container({page}, "<r/>"), &err));
    EXPECT_NE(err.find("assets/x.ani"), std::string::npos) << err;
}

TEST_F(AnimationResourceTest, WrongExtensionWarnsAndDoesNotLoad) {
    // Has to exist before load() is called, to catch the warning.
    fixtures::DebugLines out;
    AnimationResource r("assets/InGame/BallAnimation.xml");
    EXPECT_FALSE(r.load());
    EXPECT_TRUE(out.contains("[Pellix] WARN: Incorrect animation file extension!"));
    // No such file is needed, because true just means that loading has begun. The main loop is not
    // drained, so the outcome is not looked at here.
    AnimationResource upper("assets/X.ANI");
    EXPECT_TRUE(upper.load()); // the test is on the lower-cased path
}

TEST_F(AnimationResourceTest, RestoreRefillsTheSameTexturesInPlace) {
    auto r = loaded(ballContainer());
    auto a = r->getInstance("ball");
    auto texture = a->getFrameTexture(0);
    // Stands in for a lost graphics context: the pixels go, but the Texture objects stay and are
    // still held by the animations.
    platform::Texture::dropAllGpu();
    EXPECT_EQ(texture->pixels(), nullptr);

    // A second decode after the context loss only refills.
    std::string err;
    ASSERT_TRUE(r->loadFromBytes("Test.ani", ballContainer(), &err)) << err;
    // It must be the same object. Instances already handed out hold pointers to it, and a new
    // texture would leave them with an empty one.
    EXPECT_EQ(a->getFrameTexture(0), texture);
    ASSERT_TRUE(texture->hasPixels());
    EXPECT_EQ(fixtures::rootPixel(*texture, 0, 0), 0xFF336699u);
    // Still 10, so the second load has not filled the pools again.
    EXPECT_EQ(r->poolCreated("ball"), 10);

    // A file whose pages changed size is refused and leaves everything as it was.
    auto other = fixtures::container({fixtures::rowPage({"f1", "f2", "f3"})}, "<a/>");
    EXPECT_FALSE(r->loadFromBytes("Test.ani", other, &err));
    EXPECT_NE(err.find("atlas page 0"), std::string::npos) << err;
    EXPECT_TRUE(r->hasAnimation("ball"));
}

TEST_F(AnimationResourceTest, DisposeDestroysThePoolsAndIsIdempotent) {
    auto r = loaded(ballContainer());
    auto a = r->getInstance("ball");
    r->dispose();
    r->dispose();
    EXPECT_FALSE(r->hasAnimation("ball"));
    // The instance was still in use, but disposing the resource ends it for good. This differs
    // from calling dispose() on the instance itself, which gives it back to the pool. The shared
    // pointer keeps the object readable after that.
    EXPECT_TRUE(a->isDisposed());
    EXPECT_NO_THROW(a->remove()); // its pool is gone: nothing to return to
}

// Loading through the file loader, as the resource manager does.
class AnimationFileLoad : public AnimationResourceTest {
protected:
    // The base SetUp must be called by hand, as this override replaces it. Storage is reset before
    // its directory is asked for, and the application directory is set last, once it exists.
    // Relative paths such as assets/Ball.ani are then looked up under dir_.
    void SetUp() override {
        AnimationResourceTest::SetUp();
        platform::Storage::resetForTests();
        dir_ = platform::Storage::storageDir() + "/app";
        std::filesystem::create_directories(dir_ + "/assets");
        platform::Storage::setApplicationDir(dir_);
    }
    // The path is relative to the application directory, so the same text can be given to an
    // AnimationResource. A failed ASSERT leaves just this helper, not the test that called it.
    void write(const std::string& rel, const std::string& bytes) {
        ASSERT_TRUE(platform::Storage::writeFileAtomic(dir_ + "/" + rel, bytes));
    }
    std::string dir_;
};

TEST_F(AnimationFileLoad, CompletesLaterWithProgressAndAnswersTrueAtOnce) {
    write("assets/Ball.ani", ballContainer());
    AnimationResource r("assets/Ball.ani");
    std::vector<std::string> events;
    double progress = -1;
    // The listeners are added before load(), and the events reach them during the drain below.
    r.addEventListener(ResourceEvent::LOAD_PROGRESS, [&](platform::Event& e) {
        events.push_back("progress");
        progress = *e.dataAs<double>();
    });
    r.addEventListener(ResourceEvent::LOAD_COMPLETE, [&](platform::Event&) { events.push_back("complete"); });
    EXPECT_TRUE(r.load());
    EXPECT_TRUE(events.empty()); // never inside load()
    platform::MainLoop::instance().drain();
    EXPECT_EQ(events, (std::vector<std::string>{"progress", "complete"}));
    EXPECT_DOUBLE_EQ(progress, 1.0);
    EXPECT_TRUE(r.hasAnimation("ball"));

    // After a lost context the same file refills the textures and completes again.
    auto texture = r.getInstance("ball")->getFrameTexture(0);
    platform::Texture::dropAllGpu();
    // Starts reading the file again; as with load(), the main loop has to be drained before the
    // pixels are back.
    r.onContextRestore();
    platform::MainLoop::instance().drain();
    EXPECT_EQ(events.back(), "complete");
    // Still true when the reload has finished, so it must not be taken to mean that a restore is
    // under way.
    EXPECT_TRUE(r.isRestoring());
    EXPECT_TRUE(texture->hasPixels());
    EXPECT_EQ(fixtures::rootPixel(*texture, 0, 0), 0xFF336699u);
}

TEST_F(AnimationFileLoad, MissingOrDamagedFileEndsWithAnErrorNamingIt) {
    // The first 30 bytes of a good container: the file exists but is cut short.
    write("assets/Bad.ani", ballContainer().substr(0, 30));
    // Three kinds of failure: no file, a damaged one, and a path that leads out of the application
    // directory. In each case load() still answers true and the failure comes later as an event,
    // so a caller must listen for LOAD_ERROR and not rely on the return value.
    for (const char* path : {"assets/Missing.ani", "assets/Bad.ani", "../outside.ani"}) {
        AnimationResource r(path);
        std::string error;
        bool complete = false;
        r.addEventListener(ResourceEvent::LOAD_ERROR, [&](platform::Event& e) { error = *e.dataAs<std::string>(); });
        r.addEventListener(ResourceEvent::LOAD_COMPLETE, [&](platform::Event&) { complete = true; });
        EXPECT_TRUE(r.load());
        platform::MainLoop::instance().drain();
        EXPECT_FALSE(complete) << path;
        // The error text starts out empty, so finding the path in it also proves that the event
        // was sent.
        EXPECT_NE(error.find(path), std::string::npos) << path << ": " << error;
        // The same text stays available after the event, for code that was not listening.
        EXPECT_EQ(r.lastError(), error);
    }
}
