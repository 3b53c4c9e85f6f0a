/*
 * Gives the special-ball tests a small game without a window or real time. SetUp installs fake
 * services, a scene and a tween manager in the global slots, and a test then drives them by
 * sending events and stepping frames. level() can add a real world, rack and ball factory on top,
 * and endLevel() takes them down again. The globals are raw pointers to objects the fixture owns,
 * so they are valid only while the test runs.
 */
#pragma once
// Set-up shared by the special-bubble tests: a scene as the level's bus, the level's tweens
// stepped by hand on 1/30 s frames, settings, sounds and a small animation pack of named clips.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/GameTestSupport.h"
#include "game/events/BallEvent.h"
#include "game/events/GameEvent.h"
#include "game/events/ScreenShakeEvent.h"
#include "game/factory/BallFactory.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRack.h"
#include "game/objects/Launcher.h"
#include "game/objects/MonkeyShocked.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "kit/GameTweenManager.h"
#include "pellix/PellixFixtures.h"
#include "pellix/resource/AnimationResource.h"
#include "scene/GameScene.h"

namespace specialstest {

// The scene with its shocked monkey in reach.
class TestScene : public pondaro::GameScene {
public:
    // Borrowed from the scene, and null when the scene has no such monkey.
    pondaro::MonkeyShocked* shocked() const { return _monkeyShocked.get(); }
    // A launch as the scene counts it: the launcher's count, then "launched".
    void launch(pondaro::Ball* ball = nullptr) {
        // The launcher is made on the first launch, so tests that never launch go without one. The
        // recoil comes before the event, so listeners find the launch already counted.
        if (!_launcher) _launcher = std::make_shared<pondaro::Launcher>();
        _launcher->recoil();
        pondaro::BallEvent e(pondaro::BallEvent::LAUNCHED, ball);
        dispatchEvent(e);
    }
};

// Fake services whose answers a test sets through plain maps, and which log sound calls for later
// checks.
struct Services : gametest::FakeLevelServices {
    std::map<std::string, std::shared_ptr<pellix::AnimationResource>> packs;
    nlohmann::json settingsFile = nlohmann::json::object();
    std::vector<std::string> closed;
    std::vector<std::pair<std::string, int>> repeats;

    int getInt(const std::string& file, const std::string& key, int def) override {
        auto it = numbers.find(key);
        // Cuts toward zero, so 2.9 reads as 2 and -2.9 as -2. The default is returned as it is
        // when the key is not set.
        return it == numbers.end() ? def : static_cast<int>(std::trunc(it->second));
    }
    std::shared_ptr<pellix::AnimationResource> animationResource(const std::string& id) override {
        auto it = packs.find(id);
        return it == packs.end() ? nullptr : it->second;
    }
    nlohmann::json getConfigFile(const std::string& name) override {
        // Only the settings file has content here. Other names give a null JSON value, not an
        // empty object.
        return name == "gameSetting" ? settingsFile : nlohmann::json();
    }
    void playSoundRepeat(const std::string& id, int repeat) override {
        repeats.emplace_back(id, repeat);
        // Repeated sounds go into the common log too, so count() finds them along with single
        // plays.
        sounds.push_back(id);
    }
    void closeSound(const std::string& id) override { closed.push_back(id); }
    size_t count(const std::string& sound) const { return size_t(std::count(sounds.begin(), sounds.end(), sound)); }
};

// A pack of one-frame clips (frames > 1 for the names given with a count).
inline std::shared_ptr<pellix::AnimationResource> pack(const std::string& url,
                                                       const std::vector<std::pair<std::string, int>>& clips) {
    // One list of frame names feeds both the image page and the XML, so the two must use the same
    // spelling. A clip "idle" with count 2 gives idle_f0 and idle_f1, numbered 1 and 2 in the XML.
    // Names go in unescaped and must not hold XML marks such as < or &.
    std::vector<std::string> frames;
    std::string xml = "<anims>";
    for (auto& [name, count] : clips) {
        xml += "<anim name=\"" + name + "\" frameRate=\"24\">";
        for (int i = 0; i < count; ++i) {
            std::string f = name + "_f" + std::to_string(i);
            frames.push_back(f);
            xml += "<frame number=\"" + std::to_string(i + 1) + "\">" + f + "</frame>";
        }
        xml += "</anim>";
    }
    xml += "</anims>";
    auto r = std::make_shared<pellix::AnimationResource>(url);
    std::string err;
    // EXPECT is used because ASSERT needs a function that returns void. A failed load is reported,
    // but the resource is still returned.
    EXPECT_TRUE(r->loadFromBytes(url, fixtures::container({fixtures::rowPage(frames)}, xml), &err)) << err;
    return r;
}

class SpecialsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Shared state is reset first, so that the services and globals set below are not wiped
        // again.
        gametest::resetAll();
        services = std::make_shared<Services>();
        pondaro::LevelServices::set(services);
        scene = std::make_shared<TestScene>();
        pondaro::GameGlobal::gameScene = scene.get();
        pondaro::GameGlobal::tweenManager = &tweens;
        pondaro::GameGlobal::deltaTime = 1.0 / 30;
    }
    void TearDown() override {
        // The world and factory go while the services and scene still exist. Then the remaining
        // tweens are dropped, before the shared state is reset.
        endLevel();
        tweens.removeAll();
        gametest::resetAll();
    }

    // Frames of 1/30 s on the level's tweens.
    void frames(int n) {
        for (int i = 0; i < n; ++i) tweens.updateAll(1.0 / 30);
    }
    // Rounds up to whole frames: 0.11 s is 3.3 frames and runs 4. The small subtraction keeps a
    // rounding error just above a whole number from adding a frame.
    void seconds(double s) { frames(static_cast<int>(std::ceil(s * 30 - 1e-9))); }

    // Records every event of a type sent on the scene.
    std::shared_ptr<std::vector<std::string>> record(const std::vector<std::string>& types) {
        auto seen = std::make_shared<std::vector<std::string>>();
        // Each listener keeps its own copy of the type name and a share of the log. One log for
        // all types keeps the order in which the events were sent.
        for (const auto& t : types) scene->addEventListener(t, [seen, t](platform::Event&) { seen->push_back(t); });
        return seen;
    }
    std::shared_ptr<std::vector<nlohmann::json>> values(const std::string& type) {
        auto seen = std::make_shared<std::vector<nlohmann::json>>();
        scene->addEventListener(type, [seen](platform::Event& e) {
            // Events of this type that are not a GameEvent carry no value and are skipped.
            if (auto* g = dynamic_cast<pondaro::GameEvent*>(&e)) seen->push_back(g->value());
        });
        return seen;
    }
    void sendGame(const std::string& type, nlohmann::json value = 0) {
        pondaro::GameEvent e(type, std::move(value));
        scene->dispatchEvent(e);
    }
    void sendBall(const std::string& type, pondaro::Ball* ball) {
        pondaro::BallEvent e(type, ball);
        scene->dispatchEvent(e);
    }

    // A level of these rows in a real world and rack (the effect queue only records).
    void level(std::vector<std::vector<std::string>> rows) {
        services->resources["level_json"] = {{"game_level", {{"1", gametest::levelRecord(1, rows)}}}};
        services->resources["game_hopper"] = {{"game_hopper", nlohmann::json::object()}};
        world = std::make_shared<pondaro::GameWorldLevel>();
        pondaro::GameGlobal::world = world.get();
        ASSERT_EQ(world->setLevelName("LEVEL_1"), "");
        // The factory and its chosen colours are kept when a test builds another level.
        if (!factory) {
            factory = std::make_unique<pondaro::BallFactory>();
            factory->selectBallColors();
            pondaro::GameGlobal::ballFactory = factory.get();
        }
        world->initializeLevel(false);
        rack = world->ballRack();
        pondaro::GameGlobal::currentGameMode = 2;
    }
    // May be called with no level, or twice, as each owner is checked before use. The world is
    // disposed before the factory, and the globals are cleared so that none points to a freed
    // object.
    void endLevel() {
        if (world) world->dispose();
        world.reset();
        rack = nullptr;
        pondaro::GameGlobal::world = nullptr;
        pondaro::GameGlobal::ballRack = nullptr;
        if (factory) factory->dispose();
        factory.reset();
        pondaro::GameGlobal::ballFactory = nullptr;
    }
    // Short text for one cell: the colour of a plain ball, the name of a special one, or "-" when
    // empty.
    std::string word(int c, int r) const {
        pondaro::Ball* b = rack->getBallAt(c, r);
        return b ? (b->name() == "ball" ? b->color : b->name()) : "-";
    }
    void turnComplete() { sendGame(pondaro::GameEvent::TURN_COMPLETE); }

    std::shared_ptr<Services> services;
    std::shared_ptr<TestScene> scene;
    std::shared_ptr<pondaro::GameWorldLevel> world;
    std::unique_ptr<pondaro::BallFactory> factory;
    // Borrowed from the world, so it must be cleared whenever the world goes.
    pondaro::BallRack* rack = nullptr;
    pondaro::GameTweenManager tweens;
};

} // namespace specialstest
