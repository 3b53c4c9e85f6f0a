/*
 * Boots a complete game for each test, drives it a counted number of frames at a time, and offers
 * helpers to log in, open menus, touch the stage and read what is showing. SetUp runs the program
 * up to the title menu and then installs the blob store; login() fills that store before it logs
 * in, so it comes before the screens that need a player. Input enters through the display kit's
 * pointer or the app events, and the tap and back key helpers then run frames so the game can
 * react. State is shared through GlobalValue and GameMain, so SetUp and TearDown both reset the
 * pondaro layer.
 */
#pragma once
// The whole game as the program runs it, headless on the built content, offline, with a guest
// logged in over an in-memory blob store: the meta screens open through the real routers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/CompositionRoot.h"
#include "app/GameMain.h"
#include "engine/GlobalEngine.h"
#include "engine/ServerSelection.h"
#include "engine/model/MemoryStorageHandler.h"
#include "engine/model/ModelManager.h"
#include "manager/EnergyManager.h"
#include "manager/GlobalValue.h"
#include "manager/NativeApplicationMannager.h"
#include "manager/OfflineLogin.h"
#include "manager/PlayerProManager.h"
#include "manager/SNManager.h"
#include "objects/PlayerInfo.h"
#include "pellix/display/VffClip.h"
#include "pellix/scene/MainScene.h"
#include "platform/AppEvents.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"
#include "platform/Storage.h"
#include "platform/display/DisplayKit.h"
#include "platform/display/Stage.h"
#include "platform/display/Touch.h"
#include "scene/CommonScene.h"
#include "scene/GameMenuScene.h"
#include "support/BlobFixtures.h"
#include "ui/base/BaseUI.h"

namespace metatest {

using namespace pondaro;
namespace fs = std::filesystem;

inline const fs::path kBuild = PONDARO_BINARY_DIR;
// Two levels up from the test data: /src/tests/data gives /src. A trailing slash in the macro
// would use up one of the two steps.
inline const fs::path kSource = fs::path(PONDARO_TEST_DATA).parent_path().parent_path();

inline bool contentBuilt() {
    return fs::exists(kBuild / "assets/sharedMenus.vsa") && fs::exists(kBuild / "assets/outGameMenus.vsa") &&
           fs::exists(kBuild / "assets/SlotMachineItems/slotMachineItems.xml");
}

// A file that cannot be opened gives an empty string, not an error here; a JSON parse of that
// result then throws at the caller.
inline std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class MetaScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!contentBuilt()) GTEST_SKIP() << "the built game content is not there yet";
        platform::ResetList::resetForTests(platform::Layer::pondaro);
        platform::Storage::setApplicationDir(kBuild.string());
        ServerSelection::Request request;
        request.offline = true;
        std::string why;
        ASSERT_TRUE(selection_.choose(request, &why)) << why;
        CompositionRoot::Options o;
        o.headless = true;
        o.screenWidth = 640;
        o.screenHeight = 960;
        o.keepLastFrame = true;
        root_ = std::make_unique<CompositionRoot>(o);
        root_->startGame();
        // Startup has no fixed length, so the loop stops once the title is current. The limit of
        // 600 frames lets a failed start reach the asserts below, which print the startup error.
        for (int i = 0; i < 600 && !(GameMain::instanceOrNull() && main().currentMenuID() == GameMain::TITLE_MENU); ++i)
            frames(1);
        ASSERT_TRUE(GameMain::instanceOrNull()) << root_->startupError();
        ASSERT_EQ(main().currentMenuID(), GameMain::TITLE_MENU) << root_->startupError();
        store_ = MemoryStorageHandler::install();
    }
    // Runs after a skipped or failed SetUp too, when root_ may still be empty; reset() does
    // nothing then. The root goes first, so the game is torn down before the layer's state is.
    void TearDown() override {
        root_.reset();
        platform::ResetList::resetForTests(platform::Layer::pondaro);
    }

    // A guest with this stored blob (none: a new player) and the local server's login reply.
    void login(const nlohmann::ordered_json& blob = nullptr, const std::string& qid = "meta-guest-1",
               const std::string& mode = SNManager::MODE_ANONYMOUS) {
        // Stored under the same id the login asks for, and before it does.
        if (!blob.is_null()) store_->storeCopy(qid, "mobileuser", blob);
        auto reply = nlohmann::json::parse(readText(kSource / "server/runtime_data.json"));
        ASSERT_EQ(OfflineLogin::applyReply(reply), "");
        bool done = false;
        // The reply may come in a later frame, so the loop runs until the callback reports. A
        // failed assert leaves only this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        OfflineLogin::login(mode, qid, [&] { done = true; });
        for (int i = 0; i < 200 && !done; ++i) frames(1);
        ASSERT_TRUE(done);
        GlobalValue::initStoreKit(mode);
        frames(5);
    }

    void frames(int n) { root_->loop().run(uint64_t(n)); }
    // Enough frames for a dialog's slide (0.1 s delay, 0.25 s and 0.5 s tweens).
    void settle() { frames(60); }
    GameMain& main() { return GameMain::getInstance(); }
    std::shared_ptr<GameMenuScene> menuScene() {
        return std::dynamic_pointer_cast<GameMenuScene>(main().mainScene()->curScene());
    }
    // Null when the current scene is not the menu scene, when no menu is found, or when it is not
    // a T, so callers check the result before use.
    template <class T>
    std::shared_ptr<T> menu(const std::string& id) {
        auto scene = menuScene();
        return scene ? std::dynamic_pointer_cast<T>(scene->menu(id)) : nullptr;
    }
    void open(const std::string& id) {
        main().changeMenu(id);
        settle();
    }
    std::string currentMenu() {
        auto scene = menuScene();
        return scene && scene->currentMenu() ? scene->currentMenu()->uiName() : std::string();
    }
    // Whether the menu is on the stage.
    static bool shown(const std::shared_ptr<platform::DisplayObject>& o) { return o && o->stage() != nullptr; }

    platform::DisplayKit& kit() { return *root_->displayKit(); }
    void pointer(platform::TouchPhase phase, float x, float y) { kit().stagePointer(phase, x, y); }
    // Pressed for a frame, as a mouse click.
    void tapAt(float x, float y) {
        pointer(platform::TouchPhase::Began, x, y);
        frames(1);
        pointer(platform::TouchPhase::Ended, x, y);
        frames(1);
    }
    // A tap in the middle of an object as the player sees it.
    void tap(const std::shared_ptr<platform::DisplayObject>& o) {
        ASSERT_TRUE(o);
        ASSERT_TRUE(o->stage()) << o->name() << " is not on the stage";
        // Bounds in stage space include the offsets and scales of the parents, as the pointer
        // needs: x 100 and width 40 are tapped at 120.
        auto b = o->getBounds(o->stage());
        tapAt(b.x + b.width / 2, b.y + b.height / 2);
    }
    void backKey() {
        platform::AppEvents::instance().backKey();
        frames(1);
    }
    void screenshot(const std::string& name) {
        // One more frame, so the latest change is drawn before the picture is taken. The process
        // id in the default folder keeps parallel runs apart.
        frames(1);
        fs::path dir = fs::temp_directory_path() / ("pondaro-meta-shots-" + std::to_string(::getpid()));
        if (const char* keep = std::getenv("PONDARO_META_SHOTS")) dir = keep;
        fs::create_directories(dir);
        root_->screenshot((dir / (name + ".png")).string());
    }

    PlayerProManager& ppm() { return *GlobalValue::playerProManager; }
    PlayerInfo& info() { return *GlobalValue::playerProManager->playerInfo(); }
    EnergyManager& energy() { return *GlobalValue::energyManager; }

    ServerSelection selection_;
    std::unique_ptr<CompositionRoot> root_;
    std::shared_ptr<MemoryStorageHandler> store_;
};

using testsupport::blobWith;

} // namespace metatest
