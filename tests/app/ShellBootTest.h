/*
 * Gives tests a way to start the application on a null display and step it frame by frame. SetUp
 * resets shared state, then writes small data files and swaps the resource lists for stubs, so it
 * must run before boot() creates the document. After that, frames() advances the main loop, and
 * menu requests reaching the level scene collect in a static list that tests can read.
 */
#pragma once
// The whole start-up and the scene flow over scenes without resources, so no content is needed:
// the level scene is a recorder of the menus it is asked to open.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "app/GameMain.h"
#include "app/GameTestSupport.h"
#include "app/PondaroPellix.h"
#include "pellix/config/ConfigFileList.h"
#include "pellix/scene/BaseScene.h"
#include "pellix/scene/SceneRegistry.h"
#include "platform/MainLoop.h"
#include "platform/display/DisplayKit.h"

namespace gametest {

class RecordingLevelScene : public pellix::BaseScene {
public:
    // Static, so a test can read the ids without holding the scene instance. It outlives each
    // test, which is why SetUp clears it.
    static inline std::vector<std::string> menus;
    void changeMenu(const std::string& id, const std::any&) override { menus.push_back(id); }
};

class ShellBootTest : public ::testing::Test {
protected:
    // The text of data/game_setting.json.
    explicit ShellBootTest(std::string gameSettings = "{}") : gameSettings_(std::move(gameSettings)) {}

    void SetUp() override {
        resetAll();
        RecordingLevelScene::menus.clear();
        writeAppFile("data/region_levels.json", R"({"1":{"nameKey":"$region_01_name","1":{"nameKey":"LEVEL_1"}}})");
        writeAppFile("data/game_setting.json", gameSettings_);
        writeAppFile("data/loc_language.xml", R"(<localization><item id="$OK" English="OK"/></localization>)");
        writeAppFile("data/registerInfo", "{}");
        pellix::ConfigFileList::SCENE_CONFIG.replaceForTests(
            "<config><scene name=\"gameLoadingAndMask\" class=\"com.kelbrin.scene.CommonScene\"><resource/></scene>"
            "<scene name=\"gameMenu\" class=\"com.kelbrin.scene.GameMenuScene\"><resource/></scene>"
            "<scene name=\"gamePlay\" class=\"com.kelbrin.scene.GameScene\"><resource/></scene></config>");
        // Empty lists leave no resource entries to load; the scene config above likewise gives
        // each scene an empty resource element.
        for (auto* list :
             {&pellix::ConfigFileList::IMAGE_RESOURCE_CONFIG, &pellix::ConfigFileList::ANIMATION_RESOURCE_CONFIG,
              &pellix::ConfigFileList::VFF_RESOURCE_CONFIG, &pellix::ConfigFileList::XML_RESOURCE_CONFIG,
              &pellix::ConfigFileList::JSON_RESOURCE_CONFIG})
            list->replaceForTests("<list/>");
    }
    // A test that never booted has no document, hence the null check. Disposal comes before the
    // reset, while the state the document was using is still there.
    void TearDown() override {
        if (doc) doc->dispose();
        doc.reset();
        resetAll();
    }

    // Registers the recorder under the class name that ends the gamePlay entry in the scene
    // config. No frame runs here; callers step the loop themselves.
    void boot() {
        pondaro::PondaroPellix::Options options;
        options.stage.backend = platform::DisplayKit::Backend::Null;
        doc = pondaro::PondaroPellix::create(options);
        pellix::SceneRegistry::registerScene<RecordingLevelScene>("GameScene");
    }
    // Frames at the stage rate (60 a second) on the virtual clock.
    void frames(int n) { platform::MainLoop::instance().run(uint64_t(n)); }
    void bootToTitle() {
        using pondaro::GameMain;
        boot();
        // Stops at the first frame showing the title, or after 300 frames, which is five seconds
        // of virtual time. The null check comes first because GameMain may not exist in early
        // frames.
        for (int i = 0; i < 300 && !(GameMain::instanceOrNull() &&
                                     GameMain::getInstance().currentMenuID() == GameMain::TITLE_MENU);
             ++i)
            frames(1);
        // A failed ASSERT returns from this helper only, so the calling test continues unless it
        // checks for a fatal failure.
        ASSERT_TRUE(GameMain::instanceOrNull());
        ASSERT_EQ(GameMain::getInstance().currentMenuID(), GameMain::TITLE_MENU) << doc->startupError();
    }

    std::shared_ptr<pondaro::PondaroPellix> doc;

private:
    // Kept from construction because SetUp writes it to disk before the test body runs.
    std::string gameSettings_;
};

} // namespace gametest
