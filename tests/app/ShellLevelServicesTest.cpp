#include <gtest/gtest.h>

#include "app/ShellLevelServices.h"
#include "game/GameTestSupport.h"
#include "game/world/GameGlobal.h"
#include "kit/TimerManager.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "manager/SNManager.h"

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
    s.disposeLevelTimer(*first);
    EXPECT_TRUE(first->disposed());
    s.removeAllGameTweens(); // no tween manager: nothing to do
    EXPECT_EQ(s.selectedRegionIndex(), 1);
    EXPECT_EQ(s.writeMask(), nullptr);
    // No profile and no social network yet: the first level is the highest, the mode is none and
    // bonus coins go nowhere.
    EXPECT_EQ(s.maxUnlockedLevelName(), 0);
    EXPECT_EQ(s.snMode(), "0");
    s.addCoin(5, "gameplay", "coins_drop", "");
    GlobalValue::snManager = std::make_shared<SNManager>();
    GlobalValue::snManager->curMode = "1";
    EXPECT_EQ(s.snMode(), "1");

    // The best score comes from the selected region's own record of the level.
    auto region = std::make_shared<RegionObject>();
    for (int i = 1; i <= 3; ++i) {
        auto l = std::make_shared<LevelObject>();
        l->levelIndex = i;
        l->score = 1000.0 * i;
        region->levelVect.push_back(l);
    }
    region->regionIndex = 3;
    MenuSession::get().selectRegionObj = region;
    EXPECT_EQ(s.selectedRegionIndex(), 3);
    MenuSession::get().selectLevelObj = std::make_shared<LevelObject>();
    MenuSession::get().selectLevelObj->levelIndex = 2;
    EXPECT_EQ(s.selectedLevelBestScore(), 2000u);
    MenuSession::get().selectLevelObj->levelIndex = 9;
    MenuSession::get().selectLevelObj->score = 500;
    EXPECT_EQ(s.selectedLevelBestScore(), 500u);
    MenuSession::get().selectRegionObj.reset();
    MenuSession::get().selectLevelObj = std::make_shared<LevelObject>();
    gametest::resetAll();
}

} // namespace
