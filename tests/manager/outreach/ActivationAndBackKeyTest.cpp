#include <gtest/gtest.h>

#include "app/GameMain.h"
#include "app/GameTestSupport.h"
#include "app/GlobalValue.h"
#include "app/PondaroPellix.h"
#include "app/events/ApplicationEvents.h"
#include "manager/GameSoundManager.h"
#include "manager/NativeApplicationMannager.h"
#include "pellix/config/ConfigFileList.h"
#include "pellix/scene/SceneRegistry.h"
#include "platform/AppEvents.h"
#include "platform/Device.h"
#include "platform/MainLoop.h"

using namespace pondaro;

namespace {

// The level scene of the level world, reduced to the menus it is asked to open.
class RecordingLevelScene : public pellix::BaseScene {
public:
    static inline std::vector<std::string> menus;
    void changeMenu(const std::string& id, const std::any&) override { menus.push_back(id); }
};

// The whole start-up over scenes without resources, up to the title screen.
class ActivationAndBackKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::resetAll();
        RecordingLevelScene::menus.clear();
        gametest::writeAppFile("data/region_levels.json", R"({"1":{"nameKey":"$region_01_name","1":{"nameKey":"LEVEL_1"}}})");
        gametest::writeAppFile("data/game_setting.json", "{}");
        gametest::writeAppFile("data/loc_language.xml", R"(<localization><item id="$OK" English="OK"/></localization>)");
        gametest::writeAppFile("data/registerInfo", "{}");
        pellix::ConfigFileList::SCENE_CONFIG.replaceForTests(
            "<config><scene name=\"gameLoadingAndMask\" class=\"com.kelbrin.scene.CommonScene\"><resource/></scene>"
            "<scene name=\"gameMenu\" class=\"com.kelbrin.scene.GameMenuScene\"><resource/></scene>"
            "<scene name=\"gamePlay\" class=\"com.kelbrin.scene.GameScene\"><resource/></scene></config>");
        for (auto* list : {&pellix::ConfigFileList::IMAGE_RESOURCE_CONFIG, &pellix::ConfigFileList::ANIMATION_RESOURCE_CONFIG,
                           &pellix::ConfigFileList::VFF_RESOURCE_CONFIG, &pellix::ConfigFileList::XML_RESOURCE_CONFIG,
                           &pellix::ConfigFileList::JSON_RESOURCE_CONFIG})
            list->replaceForTests("<list/>");
    }
    void TearDown() override {
        if (doc) doc->dispose();
        doc.reset();
        gametest::resetAll();
    }
    void bootToTitle(const std::string& os = "Linux 6.1 (desktop)") {
        platform::Device::setOsDescription(os);
        PondaroPellix::Options options;
        options.stage.backend = platform::DisplayKit::Backend::Null;
        doc = PondaroPellix::create(options);
        pellix::SceneRegistry::registerScene<RecordingLevelScene>("GameScene");
        for (int i = 0; i < 300 && !(GameMain::instanceOrNull() && main().currentMenuID() == GameMain::TITLE_MENU); ++i)
            platform::MainLoop::instance().run(1);
        ASSERT_TRUE(GameMain::instanceOrNull());
        ASSERT_EQ(main().currentMenuID(), GameMain::TITLE_MENU) << doc->startupError();
        continues = 0;
        auto& app = *GlobalValue::nativeApplicationMannager;
        app.addEventListener(ContinueGameEvent::CONTINUE_GAME, [this](platform::Event&) { ++continues; });
    }
    // In a level that shows `menu` (none: only the level).
    void inLevel(const std::string& menu = "") {
        main().changeMenu("", GameMain::GAME_SCENE);
        for (int i = 0; i < 60 && main().currentSceneName() != GameMain::GAME_SCENE; ++i) platform::MainLoop::instance().run(1);
        ASSERT_EQ(main().currentSceneName(), GameMain::GAME_SCENE);
        if (!menu.empty()) main().changeMenu(menu);
        RecordingLevelScene::menus.clear();
    }
    GameMain& main() { return GameMain::getInstance(); }
    platform::AppEvents& app() { return platform::AppEvents::instance(); }
    size_t pauses() const {
        size_t n = 0;
        for (const auto& m : RecordingLevelScene::menus) n += m == NativeApplicationMannager::PAUSE_MENU;
        return n;
    }
    std::shared_ptr<PondaroPellix> doc;
    int continues = 0;
};

TEST_F(ActivationAndBackKeyTest, LeavingDuringALevelPausesItUnlessADialogStandsForThePause) {
    struct Case {
        std::string menu;
        size_t pauses;
    };
    const Case cases[] = {{"", 1}, {"settingMenu/setting", 0}, {"confirmationMenu/Do_you_want", 0}, {"pauseMenu/pauseMenu", 0},
                          {"helpMenu/what", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        TearDown();
        SetUp();
        bootToTitle();
        inLevel(c.menu);
        GameSoundManager::isON = GameSoundManager::isMusic = true;
        app().deactivate();
        EXPECT_FALSE(platform::MainLoop::instance().isRendering());
        EXPECT_TRUE(GameSoundManager::effectsPaused() && GameSoundManager::musicPaused()) << "muted on Android";
        EXPECT_TRUE(NativeApplicationMannager::deactiveShow()) << "marked paused in every case";
        EXPECT_EQ(pauses(), c.pauses);
        // A second leave during the same pause opens nothing more.
        app().activate();
        EXPECT_TRUE(platform::MainLoop::instance().isRendering());
        EXPECT_FALSE(GameSoundManager::effectsPaused() || GameSoundManager::musicPaused());
        app().deactivate();
        EXPECT_EQ(pauses(), c.pauses);
        // The back key now continues the level.
        app().activate();
        app().backKey();
        EXPECT_EQ(continues, 1);
        EXPECT_FALSE(app().quitRequested());
    }
}

TEST_F(ActivationAndBackKeyTest, TheBackKeyInALevelPausesItAndThenContinuesIt) {
    bootToTitle();
    inLevel();
    app().backKey();
    EXPECT_EQ(pauses(), 1u);
    EXPECT_TRUE(NativeApplicationMannager::deactiveShow());
    EXPECT_EQ(continues, 0);
    app().backKey();
    EXPECT_EQ(continues, 1);
    EXPECT_EQ(pauses(), 1u);
    // A dialog that takes the key itself hears "backKey", even in a level.
    int heard = 0;
    GlobalValue::nativeApplicationMannager->addEventListener(BackKeyEvent::BACK_KEY, [&](platform::Event&) { ++heard; });
    GlobalValue::nativeApplicationMannager->isDealDialog = true;
    app().backKey();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(continues, 1);
}

TEST_F(ActivationAndBackKeyTest, TheBackKeyStepsBackThroughTheMapAndLeavesFromTheTitle) {
    bootToTitle();
    EXPECT_TRUE(app().keepAwake());
    struct Case {
        std::string from, to;
    };
    const Case cases[] = {{"levelNavigation/LevelNavigation", "regionNavigation/regionMenu"},
                          {"regionNavigation/regionMenu", GameMain::TITLE_MENU},
                          {"about/about", "about/about"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        main().changeMenu(c.from);
        app().backKey();
        EXPECT_EQ(main().currentMenuID(), c.to);
        EXPECT_FALSE(app().quitRequested());
    }
    main().changeMenu(GameMain::TITLE_MENU);
    app().backKey();
    EXPECT_TRUE(app().quitRequested()) << "the system's action follows on the title screen";
}

TEST_F(ActivationAndBackKeyTest, OffAndroidThereIsNoBackKeyKeepAwakeOrMuting) {
    bootToTitle("Windows 7");
    EXPECT_FALSE(app().keepAwake());
    GameSoundManager::isON = GameSoundManager::isMusic = true;
    main().changeMenu("regionNavigation/regionMenu");
    app().deactivate();
    EXPECT_FALSE(GameSoundManager::effectsPaused() || GameSoundManager::musicPaused()) << "no muting off Android";
    app().activate();
    EXPECT_TRUE(platform::MainLoop::instance().isRendering());
    app().backKey();
    EXPECT_TRUE(app().quitRequested()) << "nothing took the key";
}

} // namespace
