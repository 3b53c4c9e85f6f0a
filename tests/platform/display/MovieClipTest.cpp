#include <gtest/gtest.h>

#include <limits>

#include "platform/display/Juggler.h"
#include "platform/display/MovieClip.h"

using namespace platform;

namespace {
std::vector<std::shared_ptr<Texture>> frames(int n) {
    std::vector<std::shared_ptr<Texture>> v;
    for (int i = 0; i < n; ++i) v.push_back(Texture::fromBitmap(Bitmap(4 + i, 4)));
    return v;
}
} // namespace

TEST(MovieClip, PerFrameDurationsAndSounds) {
    auto tex = frames(3);
    auto clip = std::make_shared<MovieClip>(tex, 10); // 0.1 s a frame
    clip->setFrameDuration(1, 0.3);
    std::vector<int> sounds;
    clip->setFrameSound(1, [&] { sounds.push_back(1); });
    clip->setFrameSound(2, [&] { sounds.push_back(2); });
    EXPECT_DOUBLE_EQ(clip->totalTime(), 0.5);
    clip->setLoop(false);

    clip->advanceTime(0.05);
    EXPECT_EQ(clip->currentFrame(), 0);
    clip->advanceTime(0.1); // 0.15
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_EQ(clip->texture(), tex[1]);
    clip->advanceTime(0.2); // 0.35: frame 1 lasts until 0.4
    EXPECT_EQ(clip->currentFrame(), 1);
    clip->advanceTime(0.1); // 0.45
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_EQ(sounds, (std::vector<int>{1, 2}));
    clip->advanceTime(1);
    EXPECT_TRUE(clip->isComplete());
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_DOUBLE_EQ(clip->currentTime(), 0.5);

    // A jump shows the frame at once, without its sound.
    clip->setCurrentFrame(1);
    EXPECT_EQ(clip->texture(), tex[1]);
    EXPECT_DOUBLE_EQ(clip->currentTime(), 0.1);
    EXPECT_EQ(sounds.size(), 2u);
}

TEST(MovieClip, LoopWithoutListenerNeverCompletes) {
    auto clip = std::make_shared<MovieClip>(frames(2), 4); // 0.25 s a frame
    clip->advanceTime(0.6);                                // past the end: wraps to 0.1 into frame 0
    EXPECT_EQ(clip->currentFrame(), 0);
    EXPECT_NEAR(clip->currentTime(), 0.1, 1e-9);
    EXPECT_FALSE(clip->isComplete());
}

TEST(MovieClip, CompleteOnlyWhenListenedForAndRestTimeCarriesOver) {
    auto clip = std::make_shared<MovieClip>(frames(2), 4);
    int completes = 0;
    int frameAtComplete = -1;
    clip->addEventListener(MovieClip::COMPLETE, [&](Event&) {
        ++completes;
        frameAtComplete = clip->currentFrame();
    });
    clip->advanceTime(0.6); // one full pass, then 0.1 s of the next
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(frameAtComplete, 1);
    EXPECT_EQ(clip->currentFrame(), 0);
    EXPECT_NEAR(clip->currentTime(), 0.1, 1e-9);
    // Exactly reaching the end reports once and rewinds.
    clip->advanceTime(0.4);
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(clip->currentFrame(), 0);
    EXPECT_DOUBLE_EQ(clip->currentTime(), 0);

    // A listener that pauses a looping clip: it rewinds but does not play the rest.
    auto once = std::make_shared<MovieClip>(frames(2), 4);
    once->addEventListener(MovieClip::COMPLETE, [&](Event&) { once->pause(); });
    once->advanceTime(0.9);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(once->currentFrame(), 0);
    EXPECT_DOUBLE_EQ(once->currentTime(), 0);
    // Not looping: complete once, then it stays on the last frame.
    auto single = std::make_shared<MovieClip>(frames(2), 4);
    single->setLoop(false);
    int singles = 0;
    single->addEventListener(MovieClip::COMPLETE, [&](Event&) { ++singles; });
    single->advanceTime(0.9);
    single->advanceTime(0.9);
    EXPECT_EQ(singles, 1);
    EXPECT_EQ(single->currentFrame(), 1);
    EXPECT_TRUE(single->isComplete());
}

TEST(MovieClip, FrameZeroSoundsOnEveryNewPassAndLongStepsSkipWholePasses) {
    auto clip = std::make_shared<MovieClip>(frames(2), 4); // 0.25 s a frame
    std::vector<int> sounds;
    clip->setFrameSound(0, [&] { sounds.push_back(0); });
    clip->setFrameSound(1, [&] { sounds.push_back(1); });
    clip->advanceTime(0.3); // into frame 1
    clip->advanceTime(0.3); // 0.6: wrapped into frame 0 of the second pass
    EXPECT_EQ(sounds, (std::vector<int>{1, 0}));
    // Passes with a listener sound frame 0 too, when the rest of the step plays on.
    clip->addEventListener(MovieClip::COMPLETE, [](Event&) {});
    sounds.clear();
    clip->advanceTime(0.5); // 1.1: the second pass ends, the third begins
    EXPECT_EQ(sounds, (std::vector<int>{1, 0}));
    clip->removeEventListeners(MovieClip::COMPLETE);

    // A day-long step lands where it should without playing every pass on the way.
    sounds.clear();
    clip->setCurrentFrame(0);
    clip->advanceTime(86400.3);
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_NEAR(clip->currentTime(), 0.3, 1e-6);
    EXPECT_LE(sounds.size(), 3u);
    // A step that never ends is no step at all.
    clip->advanceTime(std::numeric_limits<double>::infinity());
    EXPECT_NEAR(clip->currentTime(), 0.3, 1e-6);
}

TEST(MovieClip, PlayPauseStopAndTheSharedClock) {
    Juggler::resetForTests();
    auto clip = std::make_shared<MovieClip>(frames(3), 10);
    Juggler::main().add(clip);
    clip->pause();
    Juggler::main().advanceTime(0.15);
    EXPECT_EQ(clip->currentFrame(), 0);
    clip->play();
    Juggler::main().advanceTime(0.15);
    EXPECT_EQ(clip->currentFrame(), 1);
    clip->stop();
    EXPECT_EQ(clip->currentFrame(), 0);
    EXPECT_FALSE(clip->isPlaying());
    Juggler::resetForTests();
}

TEST(MovieClip, FrameEditingAndBadArguments) {
    auto tex = frames(2);
    EXPECT_THROW(MovieClip({}, 10), std::invalid_argument);
    EXPECT_THROW(MovieClip(tex, 0), std::invalid_argument);
    MovieClip clip(tex, 10);
    clip.addFrame(Texture::fromBitmap(Bitmap(9, 9)), {}, 0.5);
    EXPECT_EQ(clip.numFrames(), 3);
    EXPECT_DOUBLE_EQ(clip.totalTime(), 0.7);
    clip.setFps(5); // every duration doubles
    EXPECT_DOUBLE_EQ(clip.getFrameDuration(2), 1.0);
    EXPECT_DOUBLE_EQ(clip.totalTime(), 1.4);
    clip.setCurrentFrame(2);
    clip.removeFrameAt(2);
    EXPECT_EQ(clip.currentFrame(), 1);
    EXPECT_EQ(clip.texture(), tex[1]);
    EXPECT_THROW(clip.setCurrentFrame(5), std::out_of_range);
    clip.removeFrameAt(0);
    EXPECT_THROW(clip.removeFrameAt(0), std::logic_error);
}
