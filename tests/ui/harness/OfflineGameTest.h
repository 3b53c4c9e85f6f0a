#pragma once
// The whole game in this process, headless and offline on the built content, with a storage
// folder of its own (process id and test name in its name) and the real persistence under it: up
// to the title menu, then connected as an anonymous player, as one who skipped the social login.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/CompositionRoot.h"
#include "app/GameMain.h"
#include "engine/ServerSelection.h"
#include "game/world/GameGlobal.h"
#include "manager/GlobalValue.h"
#include "manager/SNManager.h"
#include "platform/MainLoop.h"
#include "platform/Random.h"
#include "platform/ResetList.h"
#include "platform/Storage.h"
#include "platform/display/DisplayKit.h"
#include "platform/display/Touch.h"
#include "scene/GameScene.h"
#include "ui/base/ILevelMenu.h"

namespace uitest {

class OfflineGameTest : public ::testing::Test {
protected:
    // The storage folder is named "pondaro-<scratch>-<pid>-<test>".
    explicit OfflineGameTest(std::string scratch) : scratch_(std::move(scratch)) {}

    static std::filesystem::path builtDir() { return PONDARO_BINARY_DIR; }

    void SetUp() override {
        namespace fs = std::filesystem;
        if (!fs::exists(builtDir() / "assets/inGameMenu.vsa") || !fs::exists(builtDir() / "assets/sharedMenus.vsa"))
            GTEST_SKIP() << "the built content is not there yet";
        platform::ResetList::resetForTests(platform::Layer::pondaro);
        dir_ = fs::temp_directory_path() / ("pondaro-" + scratch_ + "-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        platform::Storage::setApplicationDir(builtDir().string());
        platform::Storage::setStorageDir((dir_ / "data").string());
        platform::Random::seed(7);
        pondaro::ServerSelection::Request request;
        request.offline = true;
        std::string why;
        ASSERT_TRUE(server_.choose(request, &why)) << why;
        pondaro::CompositionRoot::Options o;
        o.headless = true;
        o.screenWidth = 640;
        o.screenHeight = 960;
        root_ = std::make_unique<pondaro::CompositionRoot>(o);
        root_->startGame();
        using pondaro::GameMain;
        ASSERT_TRUE(runUntil(
            [] {
                return GameMain::instanceOrNull() && pondaro::GlobalValue::snManager &&
                       GameMain::getInstance().currentMenuID() == GameMain::TITLE_MENU;
            },
            1200))
            << root_->startupError();
        bool loggedIn = false;
        pondaro::GlobalValue::snManager->connectToSN(pondaro::SNManager::MODE_ANONYMOUS,
                                                     [&loggedIn] { loggedIn = true; });
        ASSERT_TRUE(runUntil([&loggedIn] { return loggedIn; }, 1200));
    }
    void TearDown() override {
        root_.reset();
        platform::ResetList::resetForTests(platform::Layer::pondaro);
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    // Frames until `done` holds, at most that many; whether it holds.
    bool runUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            root_->loop().run(1);
        }
        return done();
    }
    void frames(int n) { root_->loop().run(uint64_t(n)); }
    // The menu the level scene shows, else the last one the game opened.
    std::string menu() const {
        if (auto* scene = pondaro::GameScene::current())
            return scene->curMenu() ? scene->curMenu()->uiName() : std::string();
        return pondaro::GameMain::getInstance().currentMenuID();
    }
    // A touch that begins and ends at the stage point, within one frame.
    void tap(float x, float y) {
        root_->displayKit()->stagePointer(platform::TouchPhase::Began, x, y);
        root_->displayKit()->stagePointer(platform::TouchPhase::Ended, x, y);
    }

    std::filesystem::path dir_;
    pondaro::ServerSelection server_;
    std::unique_ptr<pondaro::CompositionRoot> root_;

private:
    std::string scratch_;
};

} // namespace uitest
