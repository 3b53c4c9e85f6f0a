#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/GameTestSupport.h"
#include "game/world/GameGlobal.h"
#include "scene/CommonScene.h"
#include "scene/GameScene.h"
#include "ui/CommonScreen.h"
#include "ui/LevelScreen.h"

namespace {

using namespace pondaro;

using ScreenPortTest = gametest::LevelTest;

// The menus keep the common screen as a raw pointer: a scene that goes must take itself off, or
// the next menu built draws from a freed scene.
TEST_F(ScreenPortTest, TheCommonSceneIsTheCommonScreenFromItsSetUpUntilItGoes) {
    EXPECT_EQ(CommonScreen::current(), nullptr);
    auto first = std::make_shared<CommonScene>();
    EXPECT_EQ(CommonScreen::current(), nullptr) << "before its set-up the menus draw without it";
    first->init();
    EXPECT_EQ(CommonScreen::current(), first.get());

    auto second = std::make_shared<CommonScene>();
    second->init();
    EXPECT_EQ(CommonScreen::current(), second.get());
    first.reset();
    EXPECT_EQ(CommonScreen::current(), second.get()) << "an older scene going leaves the newer one";
    second.reset();
    EXPECT_EQ(CommonScreen::current(), nullptr);
}

// The port's operations have do-nothing defaults, so one the level scene failed to take over
// would leave the menus' calls silently lost; each is seen on the scene's own state.
TEST_F(ScreenPortTest, TheMenusReachTheRunningLevelThroughItsScreen) {
    EXPECT_EQ(LevelScreen::current(), nullptr);
    auto scene = std::make_shared<GameScene>();
    GameGlobal::gameScene = scene.get();
    LevelScreen* screen = LevelScreen::current();
    ASSERT_EQ(screen, static_cast<LevelScreen*>(scene.get()));

    struct Case {
        const char* what;
        std::function<void(LevelScreen&)> act;
        std::function<bool(const GameScene&)> seen;
    };
    const std::vector<Case> cases = {
        {"back key held", [](LevelScreen& s) { s.setDeacitveBackChangeMenu(true); },
         [](const GameScene& g) { return g.deacitveBackChangeMenu; }},
        {"scroll peak started", [](LevelScreen& s) { s.setScrollPeakStart(true); },
         [](const GameScene& g) { return g.scrollPeakStart; }},
        {"outro shown", [](LevelScreen& s) { s.setOutroShow(true); }, [](const GameScene& g) { return g.outroShow(); }},
    };
    for (const auto& c : cases) {
        c.act(*screen);
        EXPECT_TRUE(c.seen(*scene)) << c.what;
    }
    EXPECT_TRUE(screen->isScrollPeakStart());
    EXPECT_EQ(&screen->bffFriends(), &scene->bffFriends());
    EXPECT_EQ(&screen->bus(), static_cast<platform::EventDispatcher*>(scene.get()));
    EXPECT_EQ(screen->layer(StageLayer::Scene), static_cast<platform::Sprite*>(scene.get()));
    GameGlobal::gameScene = nullptr;
}

} // namespace
