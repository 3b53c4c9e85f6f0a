// One level frame with a rack full of special bubbles, three birds hovering and a storm cloud
// drifting; and the birds' contact test that every falling ball runs on each sub-step.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "game/events/BallEvent.h"
#include "game/events/GameEvent.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRack.h"
#include "game/objects/Cloud.h"
#include "game/objects/CloudBall.h"
#include "game/objects/Hummingbird.h"
#include "game/objects/Launcher.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/LevelServices.h"
#include "game/world/PinRack.h"
#include "kit/GameTweenManager.h"
#include "kit/TimerManager.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"
#include "scene/GameScene.h"

namespace {

using namespace pondaro;

std::string slurp(const std::string& name) {
    std::ifstream f(std::string(PONDARO_SOURCE_DIR) + "/content/data/" + name, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read content/data/" + name);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

struct Services : LevelServices {
    nlohmann::json levels, hoppers;
    nlohmann::json jsonResource(const std::string& id) override {
        return id == "level_json" ? levels : id == "game_hopper" ? hoppers : nlohmann::json();
    }
};

// The scene with a launcher whose count is the turn clock.
struct BenchScene : GameScene {
    void launch() {
        if (!_launcher) _launcher = std::make_shared<Launcher>();
        _launcher->recoil();
        BallEvent e(BallEvent::LAUNCHED, nullptr);
        dispatchEvent(e);
    }
};

// A level of every kind, three birds at home and a cloud over the rack.
struct SpecialsLevel {
    std::shared_ptr<BenchScene> scene;
    std::shared_ptr<GameWorldLevel> world;
    std::unique_ptr<PinRack> pins;
    GameTweenManager tweens;
    std::vector<Cloud*> clouds;

    SpecialsLevel() {
        platform::ResetList::resetForTests(platform::Layer::pondaro);
        platform::MainLoop::resetForTests(std::make_shared<platform::VirtualClock>());
        auto services = std::make_shared<Services>();
        services->levels = nlohmann::json::parse(slurp("levels_1_to_100.json"));
        services->hoppers = nlohmann::json::parse(slurp("game_hopper.json"));
        auto& level = services->levels["game_level"]["100"];
        level["numBirds"] = 3;
        level["rackData"] = nlohmann::json::array({
            std::vector<std::string>(11, "random"),
            {"blue", "hive_ball", "orange", "rotator_one_r_ball", "green", "random", "pink", "adder_ball", "random",
             "vineroot_ball", "blue"},
            {"random", "random", "spawner_ball", "random", "mega_spawner_ball", "random", "cloud_ball", "random",
             "tnt_ball", "random", "random"},
            {"random", "rackbomb_ball", "random", "random", "poacher_ball", "random", "random", "rotator_one_l_ball",
             "random", "hive_ball", "random"},
            {"random", "random", "random", "none", "rowRammer_ball", "none", "random", "random", "random", "random",
             "random"},
            std::vector<std::string>(11, "random"),
            std::vector<std::string>(11, "random"),
        });
        LevelServices::set(services);
        scene = std::make_shared<BenchScene>();
        GameGlobal::gameScene = scene.get();
        GameGlobal::tweenManager = &tweens;
        GameGlobal::deltaTime = 1.0 / 30;
        world = std::make_shared<GameWorldLevel>();
        GameGlobal::world = world.get();
        if (!world->setLevelName("LEVEL_100").empty()) throw std::runtime_error("level 100 did not load");
        world->initializeLevel(false);
        GameGlobal::currentGameMode = 2;
        pins = std::make_unique<PinRack>();
        for (int i = 0; i < 3; ++i) Hummingbird::appear(*pins->roster());
        BallRack* rack = world->ballRack();
        for (Ball* b : rack->getBallsOfType(Ball::TYPE_CLOUD))
            if (auto* anchor = dynamic_cast<CloudBall*>(b); anchor && anchor->cloud())
                clouds.push_back(anchor->cloud());
        for (int i = 0; i < 60; ++i) frame();
        for (Cloud* c : clouds) {
            BallEvent e(BallEvent::LAUNCHED, nullptr);
            scene->dispatchEvent(e);
            (void)c;
        }
    }
    ~SpecialsLevel() {
        if (pins) pins->disappearAll(false);
        pins.reset();
        world->dispose();
        world.reset();
        tweens.removeAll();
        platform::ResetList::resetForTests(platform::Layer::pondaro);
    }
    void frame() {
        tweens.updateAll(1.0 / 30);
        auto live = scene->balls();
        for (auto& b : live)
            if (!b->isRemoved()) b->update(1.0 / 30);
        for (Cloud* c : clouds) c->update(1.0 / 30);
        for (auto& bird : *pins->roster()) bird->onUpdate();
        world->update(1.0 / 30);
        if (GameGlobal::gameTimer) GameGlobal::gameTimer->onFrame();
    }
};

void BM_SpecialsLevelFrame(benchmark::State& state) {
    SpecialsLevel level;
    for (auto _ : state) level.frame();
    state.counters["racked"] = static_cast<double>(level.world->ballRack()->rackBallCount());
    state.counters["birds"] = static_cast<double>(level.pins->roster()->size());
}
BENCHMARK(BM_SpecialsLevelFrame)->Unit(benchmark::kMicrosecond);

// A turn end in that level: every special acts (rotators turn, the rammer moves, vines grow,
// counters tick, spawners throw), then a second of frames settles it. The level is built anew
// every 20 turns so that adder rows do not pile up.
void BM_SpecialsTurnEnd(benchmark::State& state) {
    std::unique_ptr<SpecialsLevel> level;
    int turns = 0;
    for (auto _ : state) {
        if (turns++ % 20 == 0) {
            state.PauseTiming();
            level.reset();
            level = std::make_unique<SpecialsLevel>();
            state.ResumeTiming();
        }
        level->scene->launch();
        GameEvent turn(GameEvent::TURN_COMPLETE);
        level->scene->dispatchEvent(turn);
        for (int i = 0; i < 30; ++i) level->frame();
    }
}
BENCHMARK(BM_SpecialsTurnEnd)->Unit(benchmark::kMicrosecond);

// The pin rack's walk for one falling ball over one 1/30 s frame: up to five sub-steps, each
// asking every bird for contact before the basket rims.
void BM_FallingBallAgainstBirds(benchmark::State& state) {
    SpecialsLevel level;
    Ball ball;
    ball.nx = 200;
    ball.ny = 600;
    ball.xspd = 30;
    ball.yspd = 900;
    for (auto _ : state) benchmark::DoNotOptimize(level.pins->collideBall(ball, 0, 0, 1.0 / 30));
}
BENCHMARK(BM_FallingBallAgainstBirds)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
