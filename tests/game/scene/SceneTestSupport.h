#pragma once
// A level scene built display-free: the level served by the level-services double, a level
// timer on the virtual clock, menus that record what they are given, and a frame driver that
// runs the level timer and then the scene's update, as the display kit does.
#include <gtest/gtest.h>

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/GameTestSupport.h"
#include "game/events/BallEvent.h"
#include "game/events/GameEvent.h"
#include "game/objects/Ball.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "kit/TimerManager.h"
#include "manager/MenuSession.h"
#include "platform/MainLoop.h"
#include "platform/display/Sprite.h"
#include "scene/GameScene.h"
#include "ui/LevelProfile.h"
#include "ui/base/ILevelMenu.h"
#include "ui/base/LevelMenuRegistry.h"

namespace scenetest {

struct SceneServices : gametest::FakeLevelServices {
    std::shared_ptr<pondaro::TimerManager> createLevelTimer() override {
        return std::make_shared<pondaro::TimerManager>();
    }
    void disposeLevelTimer(pondaro::TimerManager& timer) override { timer.dispose(); }
};

// A menu that shows an empty sprite and keeps every data it was given.
struct FakeMenu : pondaro::ILevelMenu {
    explicit FakeMenu(std::string name) : name_(std::move(name)), view_(std::make_shared<platform::Sprite>()) {}
    const std::string& uiName() const override { return name_; }
    void setData(const std::any& d) override { data.push_back(d); }
    void toTop() override { ++raised; }
    std::shared_ptr<platform::DisplayObject> view() override { return view_; }
    void dispose() override { ++disposed; }

    std::string name_;
    std::shared_ptr<platform::Sprite> view_;
    std::vector<std::any> data;
    int raised = 0;
    int disposed = 0;
};

inline std::string textOf(const std::any& a) {
    if (auto* s = std::any_cast<std::string>(&a)) return *s;
    return a.has_value() ? "<other>" : "<none>";
}

// A looping hopper of four kinds, so that a position in the queue shows in the ball's name.
inline nlohmann::json hopperFile() {
    using nlohmann::json;
    json list = json::array({{{"type", "ball"}, {"color", "pink"}},
                             {{"type", "coconut"}, {"color", "none"}},
                             {{"type", "steel_ball"}, {"color", "none"}},
                             {{"type", "paint_ball"}, {"color", "none"}}});
    return {
        {"game_hopper",
         {{"h", {{"name", "h"}, {"ballCount", 4}, {"hopperMode", "Ordered"}, {"loop", true}, {"ballList", list}}}}}};
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::resetAll();
        services = std::make_shared<SceneServices>();
        pondaro::LevelServices::set(services);
        pondaro::GameGlobal::fixedFramerate = 30;
        nlohmann::json levels = {{"game_level", nlohmann::json::object()}};
        levels["game_level"]["12"] = gametest::levelRecord(12, {gametest::row("pink"), gametest::row("blue")}, 18, "h");
        levels["game_level"]["1"] = gametest::levelRecord(1, {gametest::row("pink")}, 18, "h");
        levels["game_level"]["5"] = gametest::levelRecord(5, {gametest::row("pink")}, 18, "h");
        services->resources["level_json"] = levels;
        services->resources["game_hopper"] = hopperFile();
        for (const char* name :
             {"outroMenu/Outro_page", "pauseMenu/pauseMenu", "sendBonuMenu/sendBonuMenu",
              "ranOutBubblesMenu/ranOutBubbles", "greatJob/greatJob_monkey", "helpMenu/what",
              "confirmationMenu/Do_you_want", "settingMenu/setting", "introMenu/Intro", "FTUE/power_ups_unlocked",
              "leaderBoardBrag/leaderboard02", "gameButton/button_HUD", "scoreBar/score_bar_ani",
              "BubbleFromFriends/hud_bff_bg", "powerUp/ingame_powerup_bg", "ballFire/ball_popup_bg"}) {
            pondaro::LevelMenuRegistry::registerMenu(name, [this](const std::string&, const std::string& ui) {
                auto m = std::make_shared<FakeMenu>(ui);
                made[ui] = m;
                return m;
            });
        }
    }
    void TearDown() override {
        if (scene) scene->dispose();
        scene.reset();
        gametest::resetAll();
    }

    platform::VirtualClock& clock() {
        return static_cast<platform::VirtualClock&>(platform::MainLoop::instance().clock());
    }

    // Enters the level as the map would.
    pondaro::GameScene& enter(const std::string& level = "LEVEL_12") {
        pondaro::MenuSession::get().selectLevelObj->name = level;
        scene = pellix::BaseScene::create<pondaro::GameScene>();
        scene->addEventListener(pondaro::BallEvent::LAUNCHED, [this](platform::Event& e) {
            launched.push_back(static_cast<pondaro::BallEvent&>(e).ball);
        });
        scene->addEventListener(pondaro::BallEvent::RACK_HIT_MISS, [this](platform::Event& e) {
            misses.push_back(static_cast<pondaro::BallEvent&>(e).ball);
        });
        return *scene;
    }
    // One frame of 1/30 s: the level timer, then the scene.
    void frame() {
        clock().advance(34);
        platform::MainLoop::instance().frame();
        if (scene) scene->update();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Enough frames for the ball on its way up to reach the launcher.
    void settle() { frames(6); }
    // The shot in flight lands (the board's part): it leaves the field.
    void land() {
        for (auto& b : scene->balls())
            if (b->physicsMode() == pondaro::Ball::PHYSICS_LAUNCHING) b->remove();
        frame();
    }
    int count() const { return pondaro::GameGlobal::world->bubbleCounter(); }
    void setCount(int c) { pondaro::GameGlobal::world->setBubbleCounter(c); }
    std::string launcherName() const {
        auto* b = scene->launcherBall();
        return b ? b->name() : "<none>";
    }
    std::string hopperName() const {
        auto* b = scene->hopperBall();
        return b ? b->name() : "<none>";
    }
    std::string queueType(int index) const {
        return scene->ballQueue().at(static_cast<size_t>(index)).value("type", "");
    }
    int soundCount(const std::string& id) const {
        int n = 0;
        for (const auto& s : services->sounds) n += s == id;
        return n;
    }
    FakeMenu* menu(const std::string& name) {
        auto it = made.find(name);
        return it == made.end() ? nullptr : it->second.get();
    }

    std::shared_ptr<SceneServices> services;
    std::shared_ptr<pondaro::GameScene> scene;
    std::map<std::string, std::shared_ptr<FakeMenu>> made;
    std::vector<pondaro::Ball*> launched;
    std::vector<pondaro::Ball*> misses;
};

} // namespace scenetest
