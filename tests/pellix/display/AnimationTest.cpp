/*
 * Drives Animation instances with hand-fed time steps and checks frame choice, run ends, looping,
 * reverse play and the ties to the shared clock and the resource's pool. The fixture loads one
 * container with two clips, and each test takes its instances from the resource by name. Time goes
 * in as seconds through advanceTime(), directly or by way of the shared Juggler, so no test waits
 * on a real clock.
 */
#include <gtest/gtest.h>

#include "../PellixFixtures.h"
#include "pellix/display/Animation.h"
#include "pellix/resource/AnimationResource.h"
#include "platform/display/Juggler.h"
#include "platform/display/Stage.h"

using pellix::Animation;
using pellix::AnimationResource;

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::resetFramework();
        auto page = fixtures::rowPage({"f0", "f1", "f2", "f3"});
        // "even": four frames of 0.1 s; "odd": frames 1,2,5,6 at 24 fps.
        std::string err;
        // A frame lasts its number minus the number before it. In "odd" the third frame (index 2)
        // therefore lasts 5 - 2 = 3 steps of 1/24 s, the others one step each, six steps in all.
        // Tests address frames by index from 0, not by these numbers.
        ASSERT_TRUE(res.loadFromBytes("t.ani", fixtures::container({page}, R"(<a>
            <x name="even" frameRate="10"><frame number="1">f0</frame><frame number="2">f1</frame>
               <frame number="3">f2</frame><frame number="4">f3</frame></x>
            <x name="odd" frameRate="24"><frame number="1">f0</frame><frame number="2">f1</frame>
               <frame number="5">f2</frame><frame number="6">f3</frame></x></a>)"),
                                      &err))
            << err;
    }
    void TearDown() override { fixtures::resetFramework(); }

    AnimationResource res{"t.ani"};
};

TEST_F(AnimationTest, CompleteIsSentOnceAndALoopGoesOnWithTheTimeLeft) {
    auto a = res.getInstance("even");
    int completes = 0;
    a->addEventListener(Animation::COMPLETE, [&](platform::Event&) { ++completes; });
    // The clip is 0.4 s long, so 0.45 passes its end once and leaves 0.05 s in frame 0.
    a->advanceTime(0.45);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(a->currentFrame(), 0);
    EXPECT_NEAR(a->currentTime(), 0.05, 1e-9);
    EXPECT_EQ(a->texture(), a->getFrameTexture(0));
}

TEST_F(AnimationTest, WithoutListenerALoopWrapsSilentlyAndANonLoopStopsOnItsLastFrame) {
    auto a = res.getInstance("even");
    a->advanceTime(0.45);
    EXPECT_EQ(a->currentFrame(), 0);
    EXPECT_NEAR(a->currentTime(), 0.05, 1e-9);

    auto b = res.getInstance("even");
    b->setLoop(false);
    b->advanceTime(5);
    EXPECT_EQ(b->currentFrame(), 3);
    EXPECT_TRUE(b->isComplete());
    b->advanceTime(1);
    EXPECT_EQ(b->currentFrame(), 3);
}

TEST_F(AnimationTest, EarlyEndFrameStopsANonLoopingRunThere) {
    auto a = res.getInstance("even");
    a->setLoop(false);
    a->gotoAndPlay(0, 2);
    // Frames 0 to 2 make a run of 0.3 s. At 0.25 frame 2 is showing but its time is not up, so the
    // run is not complete yet. The next step stops the time at 0.3, not at the clip's full 0.4.
    a->advanceTime(0.25);
    EXPECT_EQ(a->currentFrame(), 2);
    EXPECT_FALSE(a->isComplete());
    a->advanceTime(1);
    EXPECT_EQ(a->currentFrame(), 2);
    EXPECT_TRUE(a->isComplete());
    EXPECT_NEAR(a->currentTime(), 0.3, 1e-9);
}

TEST_F(AnimationTest, EarlyEndFrameSetsTheRunLengthOfALoop) {
    // The run is frames 0..1 (0.2 s), not the whole clip.
    auto a = res.getInstance("even");
    a->gotoAndPlay(0, 1);
    a->advanceTime(0.25);
    EXPECT_EQ(a->currentFrame(), 0);
    EXPECT_NEAR(a->currentTime(), 0.05, 1e-9);

    int completes = 0;
    a->addEventListener(Animation::COMPLETE, [&](platform::Event&) { ++completes; });
    a->advanceTime(0.4); // 0.45 into runs of 0.2: two ends
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(a->currentFrame(), 0);
    EXPECT_NEAR(a->currentTime(), 0.05, 1e-9);
}

TEST_F(AnimationTest, AVeryLongStepLoopsWithoutRecursing) {
    auto a = res.getInstance("even");
    int completes = 0;
    a->addEventListener(Animation::COMPLETE, [&](platform::Event&) { ++completes; });
    // The odd 0.05 s keeps the end of the step away from a frame edge, so rounding built up over
    // the runs cannot change the exact count.
    a->advanceTime(4000.05); // 10000 runs
    EXPECT_EQ(completes, 10000);
    EXPECT_EQ(a->currentFrame(), 0);
}

TEST_F(AnimationTest, ReversePlayShowsTheLastFrameFirstEachForItsOwnDuration) {
    auto a = res.getInstance("odd");
    a->setReservePlay(true);
    a->setLoop(false);
    // Reverse play swaps the ends, so code that starts a run should ask startFrame() and not
    // assume 0.
    EXPECT_EQ(a->startFrame(), 3);
    EXPECT_EQ(a->finalFrame(), 0);
    a->gotoAndPlay(a->startFrame());
    EXPECT_EQ(a->texture(), a->getFrameTexture(3));
    std::vector<int> frames;
    // Six steps use up the clip; the seventh shows that it stays on frame 0 afterwards.
    for (int i = 0; i < 7; ++i) {
        // The extra 1e-9 carries each step just past a frame edge, so rounding cannot leave the
        // earlier frame showing.
        a->advanceTime(1.0 / 24 + 1e-9);
        frames.push_back(a->currentFrame());
    }
    // Frame 3 lasts 1/24, frame 2 3/24, then frames 1 and 0 one step each.
    EXPECT_EQ(frames, (std::vector<int>{2, 2, 2, 1, 0, 0, 0}));
    EXPECT_TRUE(a->isComplete());
}

TEST_F(AnimationTest, JumpStartsTheFrameAtItsOwnBeginning) {
    auto a = res.getInstance("odd");
    a->gotoAndStop(2);
    EXPECT_FALSE(a->isPlaying());
    // Frames 0 and 1 last one step each, so frame 2 begins at 2/24 s.
    EXPECT_NEAR(a->currentTime(), 2.0 / 24, 1e-12);
    EXPECT_EQ(a->texture(), a->getFrameTexture(2));
    a->advanceTime(1);
    EXPECT_EQ(a->currentFrame(), 2);
    a->gotoAndPlay(2);
    // Frame 2 gets its full three steps after the jump, because the jump put the time at its
    // beginning.
    a->advanceTime(3.0 / 24 + 1e-9);
    EXPECT_EQ(a->currentFrame(), 3);
}

TEST_F(AnimationTest, RunsOnTheSharedClockOnlyWhileOnTheStage) {
    auto stage = std::make_shared<platform::Stage>();
    auto a = res.getInstance("even");
    EXPECT_FALSE(a->onClock());
    stage->addChild(a);
    EXPECT_TRUE(a->onClock());
    // 0.15 s falls in the second of the 0.1 s frames, index 1.
    platform::Juggler::main().advanceTime(0.15);
    EXPECT_EQ(a->currentFrame(), 1);
    stage->removeChild(a);
    EXPECT_FALSE(a->onClock());

    // remove() takes it off the clock and back to the pool but leaves it in its parent.
    stage->addChild(a);
    a->remove();
    EXPECT_FALSE(a->onClock());
    EXPECT_EQ(a->parent(), stage.get());
    EXPECT_EQ(res.poolInUse("even"), 0);
}

TEST_F(AnimationTest, ACompleteListenerMayHandTheInstanceBack) {
    auto a = res.getInstance("even");
    // The instance is captured by reference; a shared_ptr copy held by its own listener would make
    // an ownership cycle.
    a->addEventListener(Animation::COMPLETE, [&](platform::Event&) { a->remove(); });
    // 0.9 s holds two runs of 0.4 s, so the instance goes back to the pool in the middle of the
    // step, and advanceTime() must cope with that change when the listener returns.
    a->advanceTime(0.9);
    EXPECT_EQ(res.poolInUse("even"), 0);
}
