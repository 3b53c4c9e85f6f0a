/*
 * Drives the game root through start-up, scene and menu changes, the back key, activation and a
 * lost context, on a virtual clock. Tests call boot() and step frames by hand, or bootToTitle() to
 * begin at the title menu, then steer GameMain with changeMenu and read the outcome from GameMain,
 * the GlobalValue managers and the recording level scene. Those are process-wide, so counts
 * checked inside one test add up across its steps and depend on their order. The last two tests
 * create GameMain directly to check when a root is reachable and that a second one is refused.
 */
#include <gtest/gtest.h>

#include "app/GameTestSupport.h"
#include "app/PondaroPellix.h"
#include "app/ShellBootTest.h"
#include "manager/AdManager.h"
#include "manager/ArtDialogManager.h"
#include "manager/DeltaManager.h"
#include "manager/MenuSession.h"
#include "manager/OnlineSyncManager.h"
#include "manager/PlayerProManager.h"
#include "manager/SNManager.h"
#include "manager/StoreManager.h"
#include "manager/SyncManager.h"
#include "pellix/event/ResourceEvent.h"
#include "pellix/resource/ResourceManager.h"
#include "pellix/scene/MainScene.h"
#include "platform/display/Stage.h"
#include "scene/CommonScene.h"
#include "scene/GameMenuScene.h"
#include "scene/PreloadScene.h"
#include "ui/CommonScreen.h"
#include "ui/base/BaseUI.h"

using namespace pondaro;

namespace {

using gametest::RecordingLevelScene;

class GameBootTest : public gametest::ShellBootTest {
protected:
    // The settings text opens with a // line, which plain JSON forbids, so booting with it also
    // shows that the loader accepts one. The 9 is looked for after start-up in the menu session.
    GameBootTest() : ShellBootTest("// settings\n{\"PowerupsUnlockLevel\": 9}") {}
};

// The first 10 and the next 75 frames together still fall inside the brand time, so the splash
// must be up at both checks.
TEST_F(GameBootTest, TheSplashStaysForTheBrandTimeThenTheTitleMenuOpens) {
    boot();
    frames(10);
    // getInstance() throws when there is no root, so the pointer is tested first.
    ASSERT_TRUE(GameMain::instanceOrNull());
    auto& main = GameMain::getInstance();
    EXPECT_EQ(main.currentSceneName(), GameMain::PRELOAD_SCENE);
    EXPECT_TRUE(doc->splashShown());
    // The managers exist, in their order, once the configuration is in.
    EXPECT_TRUE(GlobalValue::timer && GlobalValue::errorManager && GlobalValue::deltaManager);
    EXPECT_TRUE(GlobalValue::pellixImpl->isWeakDevice);
    EXPECT_EQ(GlobalValue::platform, "ANDROID");
    // However fast the common scene could load, nothing starts before 1500 ms.
    int64_t made = main.preloading() ? 0 : -1;
    // 0 means that the preloader exists at this point, -1 that it does not.
    EXPECT_EQ(made, 0);
    frames(75);
    EXPECT_TRUE(doc->splashShown());
    EXPECT_EQ(main.currentSceneName(), GameMain::PRELOAD_SCENE);
    // Stops at the title menu or after 60 more frames. Running out of frames reports nothing here;
    // the checks below then fail.
    for (int i = 0; i < 60 && main.currentMenuID() != GameMain::TITLE_MENU; ++i) frames(1);
    EXPECT_FALSE(doc->splashShown());
    EXPECT_EQ(main.currentSceneName(), GameMain::GAME_MENU_SCENE);
    EXPECT_EQ(main.currentMenuID(), GameMain::TITLE_MENU);
    EXPECT_FALSE(main.isPreloading());
    // The preloader is detached but not destroyed, because a lost context shows the same object
    // again.
    EXPECT_FALSE(main.preloading()->parent());
    auto menuScene = std::dynamic_pointer_cast<GameMenuScene>(main.mainScene()->curScene());
    ASSERT_TRUE(menuScene);
    ASSERT_TRUE(menuScene->currentMenu());
    // data() is a std::any; any_cast throws std::bad_any_cast when the menu was handed something
    // other than a bool.
    EXPECT_EQ(std::any_cast<bool>(menuScene->currentMenu()->data()), true);
    EXPECT_TRUE(menuScene->isPlaying());
    // No interstitial and no delta restart after the preloader.
    EXPECT_EQ(GlobalValue::adManager->interstitials(), 0);
    EXPECT_EQ(GlobalValue::deltaManager->starts(), 1); // the sender's own start
    // This is PowerupsUnlockLevel from the fixture's settings text.
    EXPECT_EQ(MenuSession::get().SLOT_MACHINE_UNLOCKED_LEVEL_INDEX, 9);
    EXPECT_FALSE(doc->startupFailed());
}

// The manager counters are not cleared between the steps, so each expected number is a running
// total since boot. The delta manager, for example, has one start from start-up and gets its
// second from the first return to the menus.
TEST_F(GameBootTest, IntoALevelAndBackToTheMenus) {
    bootToTitle();
    auto& main = GameMain::getInstance();
    main.changeMenu("", GameMain::GAME_SCENE);
    EXPECT_TRUE(GlobalEngine::disableNetwork());
    EXPECT_EQ(main.currentSceneName(), GameMain::GAME_SCENE);
    EXPECT_EQ(main.currentMenuID(), GameMain::LOADING_MENU);
    // Entering with an empty menu name shows the loading menu and hands no menu to the level
    // scene.
    EXPECT_TRUE(RecordingLevelScene::menus.empty());

    // Leaving the level before any sync manager exists skips the save instead of failing.
    GlobalValue::playerProManager->setBFFFull(true);
    EXPECT_NO_THROW(main.changeMenu("levelNavigation/LevelNavigation", GameMain::GAME_MENU_SCENE));
    EXPECT_FALSE(GlobalValue::playerProManager->bffFull());
    EXPECT_FALSE(GlobalEngine::disableNetwork());
    EXPECT_EQ(main.currentMenuID(), "levelNavigation/LevelNavigation");
    EXPECT_EQ(GlobalValue::deltaManager->schedules(), 1);
    EXPECT_EQ(GlobalValue::deltaManager->starts(), 2);
    // Weak devices never get the interstitial.
    EXPECT_EQ(GlobalValue::adManager->interstitials(), 0);

    // Counts the copies the scene flow asks for.
    struct CountingSync : SyncManager {
        int saves = 0;
        // Takes the place of the real save, so leaving a level only raises the counter.
        void save(const std::shared_ptr<MobileUserData>&, bool) override { ++saves; }
    };
    auto sync = std::make_shared<CountingSync>();
    GlobalValue::syncManager = sync;
    // Start-up marked the device as weak, which would hold the interstitial count at 0 for the
    // rest of the test.
    GlobalValue::pellixImpl->isWeakDevice = false;
    // Two round trips without moving the clock: both returns save, which gives 2, but only the
    // first shows an interstitial, which gives 1.
    for (int i = 0; i < 2; ++i) {
        main.changeMenu("", GameMain::GAME_SCENE);
        main.changeMenu("regionNavigation/regionMenu", GameMain::GAME_MENU_SCENE);
    }
    EXPECT_EQ(sync->saves, 2);
    // Still the 1 from the first return; these two schedule no further delta.
    EXPECT_EQ(GlobalValue::deltaManager->schedules(), 1);
    // The first return on a strong device shows one; the next comes only after the period.
    EXPECT_EQ(GlobalValue::adManager->interstitials(), 1);
    // Only the clock moves here, no frame runs. 60000 ms is enough for the period, so the third
    // return on a strong device brings the total to 2.
    gametest::clock().advance(60000);
    main.changeMenu("", GameMain::GAME_SCENE);
    main.changeMenu("regionNavigation/regionMenu", GameMain::GAME_MENU_SCENE);
    EXPECT_EQ(GlobalValue::adManager->interstitials(), 2);
}

// The network flag follows both mode and menu. The outro keeps the network closed in
// MODE_ANONYMOUS and opens it in MODE_SN, and the intro closes it again although the mode is still
// MODE_SN.
TEST_F(GameBootTest, SocialModeOpensTheNetworkBetweenLevels) {
    bootToTitle();
    auto& main = GameMain::getInstance();
    main.changeMenu("", GameMain::GAME_SCENE);
    GlobalValue::snManager->curMode = SNManager::MODE_ANONYMOUS;
    main.changeMenu("outroMenu/Outro_page", GameMain::GAME_SCENE);
    EXPECT_TRUE(GlobalEngine::disableNetwork());
    GlobalValue::snManager->curMode = SNManager::MODE_SN;
    main.changeMenu("outroMenu/Outro_page", GameMain::GAME_SCENE);
    EXPECT_FALSE(GlobalEngine::disableNetwork());
    main.changeMenu("introMenu/Intro");
    EXPECT_TRUE(GlobalEngine::disableNetwork());
    // The entry with the empty name leaves no record, so the list holds the three named calls in
    // order, with the repeated outro kept twice.
    EXPECT_EQ(RecordingLevelScene::menus,
              (std::vector<std::string>{"outroMenu/Outro_page", "outroMenu/Outro_page", "introMenu/Intro"}));
}

// Menus learn through data() where the player came from: the setting dialog receives the region
// map's name, and the map receives the dialog's name on the way back. The state menu is attached
// alongside the map and taken off for the login menu.
TEST_F(GameBootTest, MenuSceneRouting) {
    bootToTitle();
    auto& main = GameMain::getInstance();
    auto scene = std::dynamic_pointer_cast<GameMenuScene>(main.mainScene()->curScene());
    ASSERT_TRUE(scene);
    main.changeMenu("regionNavigation/regionMenu");
    // Held on to so that the same map object can be checked while the dialog is open and after it
    // closes.
    auto region = scene->currentMenu();
    auto state = scene->menu("stateMenu/stateUI");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->parent(), scene.get());
    main.changeMenu("settingMenu/setting");
    EXPECT_EQ(std::any_cast<std::string>(scene->currentMenu()->data()), "regionNavigation/regionMenu");
    EXPECT_EQ(region->parent(), scene.get());        // the dialog lies over the region map
    EXPECT_EQ(MenuSession::get().menuMask, nullptr); // no mask art without content
    main.changeMenu("regionNavigation/regionMenu");
    EXPECT_EQ(std::any_cast<std::string>(region->data()), "settingMenu/setting");
    // The scene keeps a closed menu: the lookup still finds the dialog, which has merely lost its
    // parent.
    EXPECT_EQ(scene->menu("settingMenu/setting")->parent(), nullptr);
    // Children are drawn in index order, so the last index keeps the state menu on top of the map
    // that has just returned.
    EXPECT_EQ(scene->getChildIndex(state.get()), scene->numChildren() - 1);
    main.changeMenu("logionMenu/loginMenu");
    EXPECT_EQ(state->parent(), nullptr);
    EXPECT_EQ(std::any_cast<bool>(scene->currentMenu()->data()), false);
    // The slot machine is refused without the experiment variant: nothing changes.
    main.changeMenu("slotMachine_all/SlotMachine");
    EXPECT_EQ(scene->currentMenu()->uiName(), "logionMenu/loginMenu");
    // A refused menu is not even created, so the lookup gives null.
    EXPECT_EQ(scene->menu("slotMachine_all/SlotMachine"), nullptr);
    EXPECT_EQ(scene->getRegionCount(), 1);
}

// The file has to go before boot(), since start-up is what reads it.
TEST_F(GameBootTest, AMissingDataFileStopsStartUpNamingIt) {
    std::filesystem::remove(std::filesystem::path(platform::Storage::applicationDir()) / "data/loc_language.xml");
    boot();
    // The splash test reaches the title menu within 145 frames (10 + 75 + 60), so 200 leave room
    // for the failure to surface.
    frames(200);
    EXPECT_TRUE(doc->startupFailed());
    EXPECT_NE(doc->startupError().find("data/loc_language.xml"), std::string::npos) << doc->startupError();
    EXPECT_EQ(GlobalValue::timer, nullptr); // the managers were never made
}

// Both lists are replaced before boot(). The shared scene then asks for level_json, and the second
// list maps that id to a file the test does not provide. The error must carry the file name from
// the mapping, not just the id.
TEST_F(GameBootTest, AMissingSharedResourceStopsStartUpNamingIt) {
    pellix::ConfigFileList::SCENE_CONFIG.replaceForTests(
        "<config><scene name=\"gameLoadingAndMask\" class=\"com.kelbrin.scene.CommonScene\"><resource>"
        "<item type=\"Json\" id=\"level_json\"/></resource></scene>"
        "<scene name=\"gameMenu\" class=\"com.kelbrin.scene.GameMenuScene\"><resource/></scene></config>");
    pellix::ConfigFileList::JSON_RESOURCE_CONFIG.replaceForTests(
        "<JSONResource><item id=\"level_json\" path=\"data/levels_1_to_100.json\"/></JSONResource>");
    boot();
    frames(200);
    EXPECT_TRUE(doc->startupFailed());
    EXPECT_NE(doc->startupError().find("levels_1_to_100.json"), std::string::npos) << doc->startupError();
    // The root survives the failure, so getInstance() still works; what is not reached is the
    // title menu.
    EXPECT_NE(GameMain::getInstance().currentMenuID(), GameMain::TITLE_MENU);
}

// quitRequested() has to read false after the menu and message box steps and true after the last
// back key, so the step that quits must stay at the end.
TEST_F(GameBootTest, BackKeyAndActivationReachTheApplication) {
    bootToTitle();
    auto& main = GameMain::getInstance();
    auto& app = platform::AppEvents::instance();
    // Region map back to the title; the system's action is suppressed.
    main.changeMenu("levelNavigation/LevelNavigation");
    app.backKey();
    EXPECT_EQ(main.currentMenuID(), "regionNavigation/regionMenu");
    app.backKey();
    EXPECT_EQ(main.currentMenuID(), GameMain::TITLE_MENU);
    EXPECT_FALSE(app.quitRequested());
    // The message box takes the back key as its cancel button.
    int cancelled = 0;
    // The confirm callback is null because only the cancel path runs; the lambda counts through a
    // reference to the local.
    ArtDialogManager::showConfirm("T", "Q", "Yes", "No", nullptr, [&] { ++cancelled; });
    app.backKey();
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(app.quitRequested());
    // In a level the back key opens the pause menu.
    main.changeMenu("", GameMain::GAME_SCENE);
    app.backKey();
    EXPECT_EQ(RecordingLevelScene::menus.back(), "pauseMenu/pauseMenu");
    // Deactivation stops rendering and writes the settings; activation resumes.
    main.changeMenu(GameMain::TITLE_MENU, GameMain::GAME_MENU_SCENE);
    app.deactivate();
    EXPECT_FALSE(platform::MainLoop::instance().isRendering());
    // The file must exist as soon as deactivate() returns, with no frame run in between, because
    // the system may end an inactive application.
    EXPECT_TRUE(platform::Storage::exists(ConfigManager::registerFilePath()));
    app.activate();
    EXPECT_TRUE(platform::MainLoop::instance().isRendering());
    // On the title menu the back key leaves the game (the save is skipped without a sync manager).
    app.backKey();
    EXPECT_TRUE(app.quitRequested());
}

// The resource events are sent by hand, so no graphics context is really lost. The start event
// puts the preloader on the native overlay with an empty bar, and the complete event detaches it.
TEST_F(GameBootTest, ALostContextShowsThePreloaderUntilTheRestoreCompletes) {
    bootToTitle();
    auto& main = GameMain::getInstance();
    auto overlay = GlobalValue::pellixImpl->nativeOverlay();
    auto& res = *GlobalValue::resManager;
    res.dispatchEventWith(pellix::ResourceEvent::RESTORE_START);
    EXPECT_EQ(main.preloading()->parent(), static_cast<platform::DisplayObjectContainer*>(overlay.get()));
    EXPECT_FLOAT_EQ(main.preloading()->barScale(), 0);
    res.dispatchEventWith(pellix::ResourceEvent::RESTORE_PROGRESS, false, 0.456);
    // The fraction is cut to a whole percent: 0.456 becomes 45, and the bar stands at 0.45.
    EXPECT_FLOAT_EQ(main.preloading()->barScale(), 0.45f);
    res.dispatchEventWith(pellix::ResourceEvent::RESTORE_COMPLETE);
    EXPECT_EQ(main.preloading()->parent(), nullptr);
    main.preloading()->updateProgressBar(150);
    // updateProgressBar takes percent; 150 is capped at 100, so the bar ends at 1.
    EXPECT_FLOAT_EQ(main.preloading()->barScale(), 1);
}

// A second call means different things here: initStoreKit keeps the kit of the first id, while
// confirmOnline disposes the running sync manager and installs a new one.
TEST_F(GameBootTest, OnlineAndStoreRegistries) {
    bootToTitle();
    GlobalValue::initStoreKit("24");
    GlobalValue::initStoreKit("1");
    EXPECT_EQ(GlobalValue::storeKitManager->snId(), "24");
    GlobalValue::confirmOnline();
    // This pointer keeps the replaced manager alive, so disposed() can still be asked and the new
    // manager cannot reuse its address.
    auto first = std::dynamic_pointer_cast<OnlineSyncManager>(GlobalValue::syncManager);
    GlobalValue::confirmOnline();
    EXPECT_TRUE(first->disposed());
    EXPECT_NE(GlobalValue::syncManager, first);
    EXPECT_TRUE(GlobalValue::connectToQuarnServer);
    // An activation after a direct launch counts a visit.
    platform::AppEvents::instance().deactivate();
    platform::AppEvents::instance().activate();
    ASSERT_FALSE(StatsTrackingManager::records().empty());
    EXPECT_EQ(StatsTrackingManager::records().back().kind, "visit");
    EXPECT_EQ(StatsTrackingManager::records().back().values[0], "DIRECT");
}

TEST_F(GameBootTest, StartUpRules) {
    // The leading zero does not make the number octal, an empty text gives 0, and a value beyond
    // the int range stops at 2147483647 instead of wrapping.
    EXPECT_EQ(PondaroPellix::parseBuild("020801"), 20801);
    EXPECT_EQ(PondaroPellix::parseBuild(""), 0);
    EXPECT_EQ(PondaroPellix::parseBuild("99999999999"), 2147483647);
    struct Cheat {
        const char* text;
        bool present;
        bool on;
    };
    const Cheat cheats[] = {{"false", true, false}, {"FALSE", true, false}, {"no", true, true},
                            {"true", true, true},   {"", true, false},      {"", false, false}};
    // The last column applies where cheat codes are enabled; otherwise each expected value becomes
    // false. An override is on when it is present, not empty and not "false" in lower or upper
    // case, so even "no" turns it on.
    for (auto& c : cheats)
        EXPECT_EQ(PondaroPellix::debugOverrideFor(c.text, c.present), c.on && pellix::Debug::cheatCodesEnabled())
            << c.text;
    const std::pair<const char*, int> models[] = {
        {"KFTT", -26}, {"Kindle Fire", -26}, {"Kindle Fire HD", 0}, {"kftt", 0}, {"", 0}, {"Linux Desktop", 0}};
    // Models are compared as whole, case-sensitive names, so "Kindle Fire HD" and "kftt" get no
    // adjustment.
    for (auto& [model, adj] : models) {
        EXPECT_EQ(PondaroPellix::heightAdjustFor(model), adj) << model;
        EXPECT_EQ(PondaroPellix::isKindleModel(model), adj != 0) << model;
    }
}

// The menus and screens reach the root only as their Navigator and the common scene only as
// the CommonScreen the root installs: both must be the running ones, and gone with the root.
TEST_F(GameBootTest, MenusReachTheRootAsNavigatorAndTheCommonSceneAsItsCommonScreen) {
    boot();
    frames(10);
    auto& main = GameMain::getInstance();
    EXPECT_EQ(&Navigator::get(), &main);
    EXPECT_TRUE(Navigator::get().isPreloading());
    EXPECT_EQ(CommonScreen::current(), nullptr) << "nothing is shared before the common scene loads";
    for (int i = 0; i < 200 && main.currentMenuID() != GameMain::TITLE_MENU; ++i) frames(1);
    ASSERT_EQ(main.currentMenuID(), GameMain::TITLE_MENU);
    EXPECT_FALSE(Navigator::get().isPreloading());
    ASSERT_TRUE(main.commonScene());
    EXPECT_EQ(CommonScreen::current(), main.commonScene().get());
    EXPECT_EQ(Navigator::get().runningScene(), main.mainScene()->curScene());
    EXPECT_TRUE(std::dynamic_pointer_cast<GameMenuScene>(Navigator::get().runningScene()));

    // Straight into the level: no loading menu in between.
    Navigator::get().switchScene(GameMain::GAME_SCENE);
    EXPECT_EQ(main.currentSceneName(), GameMain::GAME_SCENE);
    // switchScene leaves the menu id alone, whereas changeMenu with an empty name sets it to
    // LOADING_MENU.
    EXPECT_EQ(main.currentMenuID(), GameMain::TITLE_MENU);
    EXPECT_TRUE(std::dynamic_pointer_cast<RecordingLevelScene>(Navigator::get().runningScene()));
}

// Runs without boot(): create() alone makes the root reachable as Navigator, and get() throws both
// before that and after the root is gone.
TEST_F(GameBootTest, TheCommonSceneIsSharedOnlyWhileTheRootHoldsIt) {
    EXPECT_THROW(Navigator::get(), std::logic_error);
    auto main = GameMain::create();
    EXPECT_EQ(Navigator::get().runningScene(), nullptr);
    auto common = std::make_shared<CommonScene>();
    main->setCommonScene(common);
    EXPECT_EQ(CommonScreen::current(), common.get());
    main->setCommonScene(nullptr);
    EXPECT_EQ(CommonScreen::current(), nullptr);
    // The root's end takes the scene it held off the menus, even without a reset.
    main->setCommonScene(common);
    // The local pointer still holds the common scene, so the null that follows comes from the
    // root's end and not from the scene's destruction.
    main.reset();
    EXPECT_EQ(CommonScreen::current(), nullptr);
    EXPECT_THROW(Navigator::get(), std::logic_error);
}

// getInstance() never makes a root on demand: with none left it throws, just as create() does
// while one exists.
TEST_F(GameBootTest, ASecondGameMainIsAnError) {
    auto first = GameMain::create();
    EXPECT_THROW(GameMain::create(), std::logic_error);
    first.reset();
    GameMain::resetForTests();
    EXPECT_THROW(GameMain::getInstance(), std::logic_error);
}

} // namespace
