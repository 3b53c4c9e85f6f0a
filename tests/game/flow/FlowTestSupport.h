/*
 * Provides the fixture that builds a level, steps it frame by frame and records what it does.
 * SetUp installs the doubles and points the globals at the fixture's objects, start() then builds
 * the world from a level record, and frame() advances everything by one step. Tests act through
 * send() and sendBall() and read the results from the hooks, the settings and the log. A test that
 * wants to record events in dispatch order calls record() before start().
 */
#pragma once
// A level of the flow tests: a real world, scene bus, level timer and game tweens on the virtual
// clock, with the scene's hooks and the settings replaced by recording doubles.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/GameTestSupport.h"
#include "game/definition/LevelDef.h"
#include "game/events/BallEvent.h"
#include "game/events/GameEvent.h"
#include "game/events/ScoreEvent.h"
#include "game/gamemode/GMPlay.h"
#include "game/gamemode/LevelSceneHooks.h"
#include "game/managers/EffectManager.h"
#include "game/managers/GameScoreManager.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRack.h"
#include "game/ports/FireSign.h"
#include "game/tasks/TaskQueue.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/PinRack.h"
#include "kit/GameTweenManager.h"
#include "kit/TimerManager.h"
#include "platform/display/Sprite.h"
#include "scene/GameScene.h"

namespace flowtest {

// One call of showOutro, comparable as a whole so that tests can match a full list of outros.
struct Outro {
    int points;
    bool won;
    int reason;
    bool operator==(const Outro&) const = default;
};

// Stands in for the scene behind the hooks. Calls are appended to lists or counted, and answers
// come from fields a test sets beforehand, so a test scripts the scene's side and then reads back
// what the level asked of it.
struct FakeHooks : pondaro::LevelSceneHooks {
    std::vector<Outro> outros;
    std::vector<std::shared_ptr<pondaro::Ball>> live;
    // What launchBonusBall / launchFountainBall / bumpFireBall hand out, front first.
    std::vector<std::shared_ptr<pondaro::Ball>> bonusBalls, fountainBalls, fireBalls;
    int bonusCalls = 0, fountainCalls = 0, bumpCalls = 0, forcedLaunches = 0, coinsAdded = 0;
    // Set to false to let the level meet a launch that does not succeed.
    bool launchSucceeds = true;
    std::vector<std::pair<double, double>> positions;
    std::vector<std::vector<nlohmann::json>> queues;
    std::vector<std::string> music;
    std::vector<nlohmann::json> coinGrants;
    std::vector<std::string> ftueShown;
    std::vector<std::pair<std::string, std::string>> ftueComplete;
    std::vector<bool> pauses;
    std::string mode = "0";
    std::string qid = "0";
    pondaro::Ball* launcher = nullptr;
    pondaro::Ball* hopper = nullptr;

    void showOutro(int points, bool winMode, int lostReason) override {
        outros.push_back({points, winMode, lostReason});
    }
    static pondaro::Ball* take(std::vector<std::shared_ptr<pondaro::Ball>>& from, int& calls) {
        // Counted before the list is looked at, so a call that finds nothing is counted too. With
        // three balls in the list, four calls give three balls, then null, and a count of 4.
        ++calls;
        if (from.empty()) return nullptr;
        auto b = from.front();
        from.erase(from.begin());
        return b.get();
    }
    pondaro::Ball* launchBonusBall() override { return take(bonusBalls, bonusCalls); }
    pondaro::Ball* launchFountainBall() override { return take(fountainBalls, fountainCalls); }
    pondaro::Ball* bumpFireBall() override { return take(fireBalls, bumpCalls); }
    bool launchBall(bool force) override {
        // An unforced launch leaves no trace here; forced ones are counted whether or not the
        // launch succeeds.
        if (force) ++forcedLaunches;
        return launchSucceeds;
    }
    void addCoins(int num) override { coinsAdded += num; }
    void setPosition(double rackPos, double yPos) override { positions.emplace_back(rackPos, yPos); }
    void setBallQueue(std::vector<nlohmann::json> q) override { queues.push_back(std::move(q)); }
    pondaro::Ball* launcherBall() override { return launcher; }
    pondaro::Ball* hopperBall() override { return hopper; }
    // Null unless a test supplies one, in which case createFireSign hands it out.
    std::shared_ptr<pondaro::FireSign> fireSign;
    int fireSignCleanUps = 0;
    std::shared_ptr<pondaro::FireSign> createFireSign() override { return fireSign; }
    void cleanUpFireSign() override { ++fireSignCleanUps; }
    void checkBubbleScore() override {}
    void hideMonkeyLauncher() override {}
    void setOutroShow(bool) override {}
    void setGamePause(bool v) override { pauses.push_back(v); }
    // Builds a new list from live on each call, so a test can swap live between two turns and the
    // next call sees the change.
    std::vector<pondaro::Ball*> balls() override {
        std::vector<pondaro::Ball*> out;
        for (auto& b : live) out.push_back(b.get());
        return out;
    }
    // Starts and stops share one list, marked + and -, so a test can check their order against
    // each other: +music_fire followed by -bg_1 means the new music began before the old one was
    // closed.
    void playMusic(const std::string& id, int) override { music.push_back("+" + id); }
    void closeMusic(const std::string& id) override { music.push_back("-" + id); }
    bool isSoundPlaying(const std::string&) override { return false; }
    void addCoin(int value, const std::string& phylum, const std::string& klass, const std::string& family) override {
        // Kept as a JSON array of four in this order, which lets a number sit next to strings.
        coinGrants.push_back({value, phylum, klass, family});
    }
    int maxUnlockedLevelName() override { return maxLevel; }
    std::string snMode() override { return mode; }
    std::string playerId() override { return qid; }
    void logShowFtue(const std::string& level) override { ftueShown.push_back(level); }
    void sendFTUEComplete(const std::string& q, const std::string& s) override { ftueComplete.emplace_back(q, s); }
    int maxLevel = 1;
};

// Adds integer settings and the level timer to the shared fake. A key missing from ints yields the
// caller's default, so a test sets just the values it cares about. The first argument of getInt is
// ignored, so equal keys in two groups would share one value.
struct Settings : gametest::FakeLevelServices {
    std::map<std::string, int> ints;
    std::shared_ptr<pondaro::TimerManager> timer;
    // The level gets the fixture's own timer, the one frame() steps. With a timer of its own,
    // level callbacks would not fire in these tests.
    std::shared_ptr<pondaro::TimerManager> createLevelTimer() override { return timer; }
    int getInt(const std::string&, const std::string& key, int def) override {
        auto it = ints.find(key);
        return it == ints.end() ? def : it->second;
    }
};

// A ball of the scene's list (not racked) at a field position in a physics mode.
inline std::shared_ptr<pondaro::Ball> looseBall(double x, double y, int mode = pondaro::Ball::PHYSICS_INACTIVE,
                                                const std::string& name = "ball") {
    auto b = std::make_shared<pondaro::Ball>();
    b->setName(name);
    b->setPosition2D(x, y);
    b->setPhysicsMode(mode);
    return b;
}

class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears what an earlier test may have left in the globals, so it has to come before the
        // doubles are installed.
        gametest::resetAll();
        settings = std::make_shared<Settings>();
        pondaro::LevelServices::set(settings);
        hooks = std::make_shared<FakeHooks>();
        pondaro::LevelSceneHooks::set(hooks);
        scene = std::make_shared<pondaro::GameScene>();
        scene->txtEffectSprite = std::make_shared<platform::Sprite>();
        scene->basketEffectSprite = std::make_shared<platform::Sprite>();
        // The globals for the scene and the tweens are bare pointers to objects this fixture owns,
        // which is why TearDown sets them to null.
        pondaro::GameGlobal::gameScene = scene.get();
        timer = std::make_shared<pondaro::TimerManager>();
        pondaro::GameGlobal::gameTimer = timer;
        settings->timer = timer;
        tweens = std::make_unique<pondaro::GameTweenManager>();
        pondaro::GameGlobal::tweenManager = tweens.get();
        // The fixed step that frame() hands to the world.
        pondaro::GameGlobal::deltaTime = 1.0 / 30;
        levels = {{"game_level", nlohmann::json::object()}};
        settings->resources["game_hopper"] = {{"game_hopper", nlohmann::json::object()}};
    }
    void TearDown() override {
        // The world goes first, while the scene, timer and tweens it was built on still exist. The
        // check allows for tests that never started a level or have already dropped their world.
        if (world) world->dispose();
        world.reset();
        pinRack.reset();
        hooks->live.clear();
        pondaro::GameGlobal::gameScene = nullptr;
        pondaro::GameGlobal::tweenManager = nullptr;
        tweens.reset();
        gametest::resetAll();
    }

    // Level 5 with star values 23000, 28000, 33000 and the given shots; the play mode begins.
    pondaro::GameWorldLevel& start(int shots = 19, int birds = 0, std::vector<int> stars = {23000, 28000, 33000}) {
        // The record must be complete and stored among the resources before the world is built
        // from it. It has two rows, one pink and one blue.
        auto rec = gametest::levelRecord(5, {gametest::row("pink"), gametest::row("blue")}, shots);
        rec["numBirds"] = birds;
        rec["star_values"] = stars;
        levels["game_level"]["5"] = rec;
        settings->resources["level_json"] = levels;
        world = std::make_unique<pondaro::GameWorldLevel>();
        // The global is set before the level is loaded, so code that runs during loading can
        // already reach the world through it.
        pondaro::GameGlobal::world = world.get();
        // An empty string means the name was accepted; any other result fails the test with that
        // text.
        EXPECT_EQ(world->setLevelName("LEVEL_5"), "");
        world->initializeLevel();
        pinRack = std::make_shared<pondaro::PinRack>();
        world->setBubbleCounter(shots);
        return *world;
    }
    pondaro::GameScoreManager& scorer() { return *world->scoreManager(); }
    pondaro::EffectManager& effects() { return *world->effectManager(); }

    // One level frame: the play mode, then the world (effect queue), the tweens and the timer.
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // The clock moves 33 ms a frame while the world is told 1/30 s, so 30 frames are 990
            // ms by the clock but a full second for the world. Leave a little room in tests that
            // sit close to a time limit.
            clock().advance(33);
            // Tweens step ahead of the play mode and the world, so a tween started by either of
            // them in this frame gets its first step in the next.
            tweens->updateAll();
            if (pondaro::GameGlobal::GamePlay) pondaro::GameGlobal::GamePlay->update();
            // Skipped once a test has dropped the world; the clock, tweens and timer keep going,
            // which shows whether anything was left running.
            if (world) world->update(pondaro::GameGlobal::deltaTime);
            if (timer->running()) timer->onFrame(); // as the frame event drives it
        }
    }
    // Rounds to the nearest frame: 2.5 s gives 75 frames. The added half keeps a product just
    // below a whole number from losing a frame.
    void seconds(double s) { frame(static_cast<int>(s * 30 + 0.5)); }
    platform::VirtualClock& clock() {
        // The cast is unchecked and relies on the main loop holding a virtual clock at this point.
        return static_cast<platform::VirtualClock&>(platform::MainLoop::instance().clock());
    }
    void send(const std::string& type, nlohmann::json value = 0) {
        // The event can live on the stack because its listeners have run before dispatchEvent
        // returns.
        pondaro::GameEvent e(type, std::move(value));
        scene->dispatchEvent(e);
    }
    void sendBall(const std::string& type, pondaro::Ball* ball = nullptr) {
        pondaro::BallEvent e(type, ball);
        scene->dispatchEvent(e);
    }
    // Every event type dispatched on the scene from now on, with its value when it has one.
    std::vector<std::string>& record(const std::vector<std::string>& types) {
        // The listener copies the type name, since the list passed in is usually a temporary that
        // is gone before the first event arrives.
        for (const auto& t : types)
            scene->addEventListener(t, [this, t](platform::Event& e) {
                std::string entry = t;
                // A value of null or 0 adds nothing, so turnComplete is logged bare while a count
                // of 3 gives bubblesPoppedThisTurn=3. A test therefore cannot tell a 0 from a
                // missing value in the log.
                if (auto* g = dynamic_cast<pondaro::GameEvent*>(&e); g && !g->value().is_null() && g->value() != 0)
                    entry += "=" + g->value().dump();
                log.push_back(entry);
            });
        return log;
    }

    std::shared_ptr<Settings> settings;
    std::shared_ptr<FakeHooks> hooks;
    std::shared_ptr<pondaro::GameScene> scene;
    std::shared_ptr<pondaro::TimerManager> timer;
    std::unique_ptr<pondaro::GameTweenManager> tweens;
    std::unique_ptr<pondaro::GameWorldLevel> world;
    std::shared_ptr<pondaro::PinRack> pinRack;
    nlohmann::json levels;
    std::vector<std::string> log;
};

} // namespace flowtest
