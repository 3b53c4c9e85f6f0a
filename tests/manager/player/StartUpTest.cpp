/*
 * Drives a whole application start on the Null display backend with a region table that leaves
 * region 1 without a level. The data files and configuration lists must be in place before the
 * document is created, because start-up then proceeds in main-loop steps that the test pumps
 * itself until the failure flag is set.
 */
#include <gtest/gtest.h>

#include "app/GameTestSupport.h"
#include "app/PondaroPellix.h"
#include "pellix/config/ConfigFileList.h"

using namespace pondaro;

namespace {

// A region table that gives no level in region 1 leaves the game nothing to play: start-up
// stops with an error naming the file instead of running on an empty map.
TEST(StartUpTest, ARegionTableWithoutALevelInRegionOneStopsStartUp) {
    gametest::resetAll();
    // Region 1 has a name but no numbered level, while level 6 sits in region 2. The table is
    // therefore valid JSON and not empty, and the error must come from region 1 itself.
    gametest::writeAppFile("data/region_levels.json",
                           R"({"1":{"nameKey":"$region_01_name"},"2":{"6":{"nameKey":"LEVEL_6"}}})");
    gametest::writeAppFile("data/game_setting.json", "{}");
    gametest::writeAppFile("data/loc_language.xml", "<localization/>");
    gametest::writeAppFile("data/registerInfo", "{}");
    pellix::ConfigFileList::SCENE_CONFIG.replaceForTests(
        "<config><scene name=\"gameLoadingAndMask\" class=\"com.kelbrin.scene.CommonScene\"><resource/></scene>"
        "<scene name=\"gameMenu\" class=\"com.kelbrin.scene.GameMenuScene\"><resource/></scene></config>");
    for (auto* list : {&pellix::ConfigFileList::IMAGE_RESOURCE_CONFIG,
                       &pellix::ConfigFileList::ANIMATION_RESOURCE_CONFIG, &pellix::ConfigFileList::VFF_RESOURCE_CONFIG,
                       &pellix::ConfigFileList::XML_RESOURCE_CONFIG, &pellix::ConfigFileList::JSON_RESOURCE_CONFIG})
        list->replaceForTests("<list/>");
    PondaroPellix::Options options;
    options.stage.backend = platform::DisplayKit::Backend::Null;
    auto doc = PondaroPellix::create(options);
    // The count bounds the wait: a start-up that never fails ends the loop after 200 passes, and
    // the assertion below reports it.
    for (int i = 0; i < 200 && !doc->startupFailed(); ++i) platform::MainLoop::instance().run(1);
    ASSERT_TRUE(doc->startupFailed());
    EXPECT_EQ(doc->startupError(), "data/region_levels.json: region 1 has no level");
    doc->dispose();
    doc.reset();
    gametest::resetAll();
}

} // namespace
