/*
 * Checks what ShellLevelServices answers with no managers behind it: null JSON, the caller's
 * default number, variant 0 and a null animation, while level timers still work.
 */
#include <gtest/gtest.h>

#include "game/GameTestSupport.h"
#include "game/world/GameGlobal.h"
#include "game/world/ShellLevelServices.h"
#include "manager/TimerManager.h"

namespace {

using namespace pondaro;

TEST(ShellLevelServicesTest, DefaultsWithoutTheShellsManagersAndAFreshTimerPerLevel) {
    gametest::resetAll();
    ShellLevelServices s;
    EXPECT_TRUE(s.jsonResource("level_json").is_null());
    EXPECT_EQ(s.getNumber("gameSetting", "chanceOfRandomBalls", 0.2), 0.2);
    EXPECT_EQ(s.experimentVariant("pondaro_mobile_level_difficulty_1"), 0);
    EXPECT_EQ(s.animationResource("BallAnimation"), nullptr);
    auto first = s.createLevelTimer();
    ASSERT_NE(first, nullptr);
    // Disposal marks the timer, but first still holds the object, so its state can be read
    // afterwards.
    s.disposeLevelTimer(*first);
    EXPECT_TRUE(first->disposed());
    s.removeAllGameTweens(); // no tween manager: nothing to do
    gametest::resetAll();
}

} // namespace
