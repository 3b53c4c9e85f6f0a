// A level's frames, drawn where they changed since the last one, are the frames drawn afresh: while the aim swings, a
// shot flies and lands in the rack, the popped and dropped bubbles go and the score panel's number changes.
#include <gtest/gtest.h>

#include "backends/sdl/SdlPainter.h"
#include "game/events/ScoreEvent.h"
#include "game/managers/GameScoreManager.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "platform/display/DisplayKit.h"
#include "scene/GameScene.h"
#include "ui/harness/ScreenHarness.h"

using pondaro::GameGlobal;

TEST(LevelFrameRedraw, EveryFrameOfAShotEqualsTheFrameDrawnAfresh) {
    uitest::ScreenHarness game;
    ASSERT_EQ(game.startupError(), "");
    game.login();
    game.enterLevel(9);
    ASSERT_TRUE(GameGlobal::world && GameGlobal::gameScene);
    game.seconds(2);
    auto& kit = game.displayKit();
    auto* painter = platform::SdlPainter::headlessOf(kit);
    ASSERT_NE(painter, nullptr);
    size_t reusedFrames = 0;
    int frame = 0;
    // Every third frame, once the painter has its last frame and its kept copy again, is drawn a
    // second time afresh by the same painter (another painter would take the pictures' uploads).
    int checked = 0;
    auto check = [&](const char* what) {
        game.frames(1);
        if (++frame % 3 != 0) return;
        ++checked;
        if (painter->lastFrameCounts().reused > 0) ++reusedFrames;
        const platform::Bitmap changed = painter->frame();
        painter->setReuseRepeatedDraws(false);
        kit.renderFrame();
        painter->setReuseRepeatedDraws(true);
        ASSERT_EQ(changed.pixels, painter->frame().pixels) << what << ", frame " << frame;
    };
    const unsigned scoreBefore = static_cast<unsigned>(GameGlobal::world->scoreManager()->levelScore());
    kit.stagePointer(platform::TouchPhase::Began, 320, 600);
    for (int f = 0; f < 20; ++f) {
        kit.stagePointer(platform::TouchPhase::Moved, 320 - 8.0f * float(f), 600);
        ASSERT_NO_FATAL_FAILURE(check("aiming"));
    }
    kit.stagePointer(platform::TouchPhase::Ended, 160, 600);
    ASSERT_NO_FATAL_FAILURE(check("aim let go"));
    // A short tap fires.
    kit.stagePointer(platform::TouchPhase::Began, 300, 400);
    kit.stagePointer(platform::TouchPhase::Ended, 300, 400);
    for (int f = 0; f < 120; ++f) ASSERT_NO_FATAL_FAILURE(check("the shot"));
    // The score panel's number.
    pondaro::ScoreEvent e(scoreBefore + 1234, 1234);
    GameGlobal::gameScene->bus().dispatchEvent(e);
    for (int f = 0; f < 40; ++f) ASSERT_NO_FATAL_FAILURE(check("the score"));
    // Most frames were drawn only where they changed, or the test shows nothing.
    EXPECT_GT(reusedFrames, size_t(checked / 2));
}
