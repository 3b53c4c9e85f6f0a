#pragma once
// The whole game, headless, offline, on the built content, with the runtime values the local
// server serves: the level's intro, play, the pause and the last-chance offer as a player meets
// them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/CompositionRoot.h"
#include "app/GameMain.h"
#include "engine/ServerSelection.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "logging/LogLines.h"
#include "manager/GlobalValue.h"
#include "manager/OfflineLogin.h"
#include "manager/PlayerProManager.h"
#include "manager/SNManager.h"
#include "pellix/display/VffClip.h"
#include "pellix/resource/ResourceManager.h"
#include "pellix/resource/VffResource.h"
#include "pellix/scene/MainScene.h"
#include "platform/AppEvents.h"
#include "platform/MainLoop.h"
#include "platform/Random.h"
#include "platform/ResetList.h"
#include "platform/Storage.h"
#include "platform/display/DisplayKit.h"
#include "platform/display/Touch.h"
#include "scene/CommonScene.h"
#include "scene/GameMenuScene.h"
#include "scene/GameScene.h"
#include "scene/LevelEntry.h"
#include "ui/IntroMenu.h"
#include "ui/base/BaseUI.h"
#include "ui/base/ILevelMenu.h"
#include "ui/base/LevelMenuAdapter.h"
#include "ui/components/ClipPath.h"
#include "ui/harness/OfflineGameTest.h"

namespace introtest {

namespace fs = std::filesystem;
using namespace pondaro;

inline const fs::path kBuild = PONDARO_BINARY_DIR;
inline const fs::path kSource = fs::path(PONDARO_TEST_DATA).parent_path().parent_path();

// The reply of the local server's login, as it serves it.
inline nlohmann::json servedReply() {
    std::ifstream in(kSource / "server/runtime_data.json");
    return nlohmann::json::parse(in);
}

class IntroFixture : public testlog::WithLogLines<uitest::OfflineGameTest> {
protected:
    IntroFixture() : WithLogLines("intro") {}

    // The runtime values as served, with the price table replaced (null removes it).
    void installPrices(const nlohmann::json* prices) {
        nlohmann::json reply = servedReply();
        if (prices) {
            if (prices->is_null())
                reply["runtimeData"].erase("MOBILE_POWERUP_PRICES");
            else
                reply["runtimeData"]["MOBILE_POWERUP_PRICES"] = *prices;
        }
        ASSERT_EQ(OfflineLogin::applyReply(reply), "");
    }
    // The menu object of the id in the scene on show.
    std::shared_ptr<BaseUI> shown(const std::string& id) const {
        if (auto* scene = GameScene::current()) {
            auto it = scene->menus().find(id);
            if (it == scene->menus().end()) return nullptr;
            auto adapter = std::dynamic_pointer_cast<LevelMenuAdapter>(it->second);
            return adapter ? adapter->menu() : nullptr;
        }
        auto main = GameMain::getInstance().mainScene();
        auto* menus = main ? dynamic_cast<GameMenuScene*>(main->curScene().get()) : nullptr;
        return menus ? menus->menu(id) : nullptr;
    }
    template <class T>
    std::shared_ptr<T> shownAs(const std::string& id) const {
        return std::dynamic_pointer_cast<T>(shown(id));
    }
    // The level's intro from the command line's way in, at rest.
    std::shared_ptr<IntroMenu> openIntro(int level = 1) {
        LevelEntry::arm(level, true);
        EXPECT_TRUE(runUntil([this] { return menu() == "introMenu/Intro" && shown("introMenu/Intro"); }, 600))
            << menu();
        frames(40);
        return shownAs<IntroMenu>("introMenu/Intro");
    }
    // Play on the intro, then the level with its tutorial board closed.
    void play() {
        tap(455, 789);
        ASSERT_TRUE(runUntil([] { return GameScene::current() && GameGlobal::world; }, 600)) << menu();
        runUntil([] { return false; }, 90);
        if (menu() == "FTUE/how_to_play") tap(320, 803);
        runUntil([this] { return menu() != "FTUE/how_to_play"; }, 120);
        frames(30);
    }
    // With PONDARO_INTRO_SHOTS set, a picture of the screen as it stands, for the eye.
    void shot(const std::string& name) {
        if (const char* dir = std::getenv("PONDARO_INTRO_SHOTS"))
            root_->screenshot(std::string(dir) + "/" + name + ".png");
    }
    static std::string text(const std::shared_ptr<platform::DisplayObject>& from, const std::string& path) {
        auto part = ClipPath::find(from.get(), path);
        return part ? BaseUI::partText(part.get()) : "<missing>";
    }
    static int frameOf(const std::shared_ptr<platform::DisplayObject>& from, const std::string& path) {
        auto clip = std::dynamic_pointer_cast<pellix::VffClip>(ClipPath::find(from.get(), path));
        return clip ? clip->currentFrame() : -1;
    }
};

} // namespace introtest
