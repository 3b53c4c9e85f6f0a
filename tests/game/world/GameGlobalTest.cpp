/*
 * Pins down the static game state in GameGlobal: the values a reset must restore and the four flag
 * words read through hasFlag. The fields are shared by the whole test program, so each test here
 * calls gametest::resetAll after changing them.
 */
#include <gtest/gtest.h>

#include "game/GameTestSupport.h"
#include "game/world/GameGlobal.h"

namespace {

using pondaro::GameGlobal;

TEST(GameGlobalTest, ResetGivesTheStartValues) {
    // The fields are first moved off their start values, so the checks below show that resetAll
    // writes them.
    GameGlobal::deltaTime = 0.033;
    GameGlobal::currentGameMode = 4;
    GameGlobal::gameFlags = 793;
    GameGlobal::beesTargetHoneyCounter = 2;
    GameGlobal::onFireStartingBalls = 9;
    gametest::resetAll();
    EXPECT_DOUBLE_EQ(GameGlobal::deltaTime, 1000.0 / 60);
    EXPECT_EQ(GameGlobal::currentGameMode, -1);
    EXPECT_EQ(GameGlobal::gameFlags, 63u);
    EXPECT_EQ(GameGlobal::beesTargetHoneyCounter, 0);
    EXPECT_EQ(GameGlobal::onFireStartingBalls, 3);
    EXPECT_EQ(GameGlobal::gameScene, nullptr);
    EXPECT_EQ(GameGlobal::ballRack, nullptr);
}

// The words the performance levels write: from level 2 on, balls neither spin nor bump.
TEST(GameGlobalTest, FlagWordsOfThePerformanceLevels) {
    // Against 573, the word 793 drops the bits worth 4 and 32 and gains 256. 575 and 573 differ
    // only in the bit worth 2, which none of the four columns reflects.
    struct Case {
        uint32_t word;
        bool rotations, bump, effects, lowerOnFire;
    } cases[] = {{63, true, true, true, false},
                 {575, true, true, true, false},
                 {573, true, true, true, false},
                 {793, false, false, true, true}};
    for (auto& c : cases) {
        GameGlobal::gameFlags = c.word;
        EXPECT_EQ(GameGlobal::hasFlag(GameGlobal::GAME_FLAG_ROTATIONS), c.rotations) << c.word;
        EXPECT_EQ(GameGlobal::hasFlag(GameGlobal::GAME_FLAG_BUMP_ENABLED), c.bump) << c.word;
        EXPECT_EQ(GameGlobal::hasFlag(GameGlobal::GAME_FLAG_EFFECTS_ENABLED), c.effects) << c.word;
        EXPECT_EQ(GameGlobal::hasFlag(GameGlobal::GAME_FLAG_LOWER_ON_FIRE), c.lowerOnFire) << c.word;
    }
    gametest::resetAll();
}

} // namespace
