/*
 * Boots the game shell without resources and sends it what a device would: leaving, coming back
 * and the back key. A test boots to the title, moves to a level or menu, then reads the outcome
 * from the main loop's rendering, the sound state, the recorded menus and the count of continue
 * events. The operating system text given at boot decides which behaviour applies, so it is set
 * before the shell starts.
 */
#include <gtest/gtest.h>

#include "app/GameMain.h"
#include "app/GameTestSupport.h"
#include "app/PondaroPellix.h"
#include "app/ShellBootTest.h"
#include "kit/ApplicationEvents.h"
#include "kit/GameSoundManager.h"
#include "manager/GlobalValue.h"
#include "manager/NativeApplicationMannager.h"
#include "pellix/config/ConfigFileList.h"
#include "pellix/scene/SceneRegistry.h"
#include "platform/AppEvents.h"
#include "platform/Device.h"
#include "platform/MainLoop.h"

using namespace pondaro;

namespace {

using gametest::RecordingLevelScene;

// The whole start-up over scenes without resources, up to the title screen.
class ActivationAndBackKeyTest : public gametest::ShellBootTest {
protected:
    // The default text gets the Android behaviour, "Windows 7" does not. A fatal failure in the
    // base boot ends only that function, hence the check before the application manager is
    // dereferenced. The count restarts at 0 because one test boots several times on the same
    // fixture object.
    void bootToTitle(const std::string& os = "Linux 6.1 (desktop)") {
        platform::Device::setOsDescription(os);
        ShellBootTest::bootToTitle();
        if (HasFatalFailure()) return;
        continues = 0;
        auto& app = *GlobalValue::nativeApplicationMannager;
        app.addEventListener(ContinueGameEvent::CONTINUE_GAME, [this](platform::Event&) { ++continues; });
    }
    // In a level that shows `menu` (none: only the level).
    void inLevel(const std::string& menu = "") {
        main().changeMenu("", GameMain::GAME_SCENE);
        // Frames run until the level is current, at most 60, so a change that never completes
        // fails the assertion below instead of hanging.
        for (int i = 0; i < 60 && main().currentSceneName() != GameMain::GAME_SCENE; ++i)
            platform::MainLoop::instance().run(1);
        ASSERT_EQ(main().currentSceneName(), GameMain::GAME_SCENE);
        if (!menu.empty()) main().changeMenu(menu);
        // Cleared last, so that pauses() counts only what opens afterwards: the
        // "pauseMenu/pauseMenu" row opens that menu itself and still expects 0.
        RecordingLevelScene::menus.clear();
    }
    GameMain& main() { return GameMain::getInstance(); }
    platform::AppEvents& app() { return platform::AppEvents::instance(); }
    size_t pauses() const {
        size_t n = 0;
        for (const auto& m : RecordingLevelScene::menus) n += m == NativeApplicationMannager::PAUSE_MENU;
        return n;
    }
    int continues = 0;
};

TEST_F(ActivationAndBackKeyTest, LeavingDuringALevelPausesItUnlessADialogStandsForThePause) {
    struct Case {
        std::string menu;
        size_t pauses;
    };
    const Case cases[] = {{"", 1},
                          {"settingMenu/setting", 0},
                          {"confirmationMenu/Do_you_want", 0},
                          {"pauseMenu/pauseMenu", 0},
                          {"helpMenu/what", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        // gtest calls SetUp before the body and TearDown after it, so this order gives each row a
        // fresh shell and keeps the calls paired.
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
        // Leaving marked the level as paused, and under that mark the key sends a continue event,
        // even in the rows where no pause menu was opened.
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
    GlobalValue::nativeApplicationMannager->addEventListener(BackKeyEvent::BACK_KEY,
                                                             [&](platform::Event&) { ++heard; });
    // With this flag set the key goes to the BACK_KEY listeners; the continue count staying at 1
    // shows that the level does not react as well.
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
    // The last row leads to itself: on the about menu the key changes nothing but still counts as
    // taken, so no quit is requested.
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
    // Under the default description the key would lead from this menu to the title; here it is not
    // taken and ends in a quit request.
    main().changeMenu("regionNavigation/regionMenu");
    app().deactivate();
    EXPECT_FALSE(GameSoundManager::effectsPaused() || GameSoundManager::musicPaused()) << "no muting off Android";
    app().activate();
    EXPECT_TRUE(platform::MainLoop::instance().isRendering());
    app().backKey();
    EXPECT_TRUE(app().quitRequested()) << "nothing took the key";
}

} // namespace
