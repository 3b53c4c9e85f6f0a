/*
 * Boots one harness per test, chooses the offline server and then starts catching log events, so
 * the tests can drive menus by id and ask afterwards what was opened or logged. Everything is
 * skipped when the built content is absent.
 */
#pragma once
// The map screens on the shared harness: the game booted headless on the built content, played
// offline so the title's buttons log in for real; error logs captured.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameMain.h"
#include "engine/ServerSelection.h"
#include "logging/Logger.h"
#include "manager/GlobalValue.h"
#include "qdk/QdkTestSupport.h"
#include "scene/GameMenuScene.h"
#include "ui/base/BaseUI.h"
#include "ui/harness/ScreenHarness.h"

namespace maptest {

inline bool contentBuilt() {
    return std::filesystem::exists(uitest::buildDir() + "/assets/outGameMenus.vsa") &&
           std::filesystem::exists(uitest::buildDir() + "/assets/RegionMap/regionMap.xml");
}

class MapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip leaves only this function: a derived SetUp runs on with `game` still null and
        // must test IsSkipped() before using it.
        if (!contentBuilt()) GTEST_SKIP() << "the built game content is not there yet";
        game = std::make_unique<uitest::ScreenHarness>();
        pondaro::ServerSelection::Request offline;
        offline.offline = true;
        std::string why;
        ASSERT_TRUE(selection.choose(offline, &why)) << why;
        capture = std::make_shared<qdktest::CaptureTarget>();
        qdk::Logger::addTarget(capture);
    }
    // Also runs after a skip, where resetting the null pointer does nothing.
    void TearDown() override { game.reset(); }

    bool errorLogged(const std::string& text) const {
        for (const auto& e : capture->events)
            if (e.level >= qdk::LogEventLevel::ERROR && e.message.find(text) != std::string::npos) return true;
        return false;
    }
    // Counts each matching change, so a menu opened twice gives 2.
    int opened(const std::string& menuId) const {
        int n = 0;
        for (const auto& c : game->menuChanges()) n += c.menuId == menuId;
        return n;
    }
    // Null if the screen is of another type, so check the result before use.
    template <class T>
    std::shared_ptr<T> screenAs(const std::string& menuId) const {
        return std::dynamic_pointer_cast<T>(game->screen(menuId));
    }
    // Frames until the current menu is that one (at most `seconds`).
    bool waitForMenu(const std::string& menuId, double seconds = 5) {
        // Counts 60 frames to a second: the default 5 allows 300, and none run if the menu is
        // already current.
        for (int i = 0; i < int(seconds * 60) && game->currentMenu() != menuId; ++i) game->frames(1);
        return game->currentMenu() == menuId;
    }

    std::unique_ptr<uitest::ScreenHarness> game;
    pondaro::ServerSelection selection;
    std::shared_ptr<qdktest::CaptureTarget> capture;
};

// Ids are compared exactly, so the spelling matters.
inline const std::string kTitle = "logionMenu/loginMenu";
inline const std::string kMap = "regionNavigation/regionMenu";
inline const std::string kLevels = "levelNavigation/LevelNavigation";
inline const std::string kPromotion = "newBuyerPromotion/about_02";

} // namespace maptest
