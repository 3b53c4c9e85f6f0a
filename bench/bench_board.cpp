// The board under play: 1,000 shots into a full rack (14 rows of plain balls, refilled when it
// runs low), each flown, resolved, its pops and drops run through the effect queue and its fruit
// fallen, on the virtual clock at 30 fps. Reported: the board's update time per frame (tweens,
// every live ball, the play mode, the effect queue and the rack work they cause).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "game/factory/BallFactory.h"
#include "game/gamemode/GMPlay.h"
#include "game/managers/EffectManager.h"
#include "game/managers/GameRackUndoManager.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRack.h"
#include "game/objects/Launcher.h"
#include "game/events/BallEvent.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/LevelServices.h"
#include "game/world/PinRack.h"
#include "manager/GameTweenManager.h"
#include "platform/Clock.h"
#include "platform/MainLoop.h"
#include "platform/Random.h"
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

class BenchServices : public LevelServices {
public:
    nlohmann::json levels, hoppers;
    nlohmann::json jsonResource(const std::string& id) override {
        if (id == "level_json") return levels;
        if (id == "game_hopper") return hoppers;
        return nullptr;
    }
};

class BenchLauncher : public Launcher {
public:
    void count() { ++_launchCount; }
};

class BenchScene : public GameScene {
public:
    BenchScene() { _launcher = std::make_shared<BenchLauncher>(); }
    void aim(double degrees) {
        double a = degrees * 3.14159265358979323846 / 180;
        double y = GameWorldLevel::MONKEY_Y();
        _aimingLine = {320, y, 320 + 100 * std::cos(a), y - 100 * std::sin(a), degrees};
        dir = {std::cos(a), -std::sin(a)};
    }
    void prune() {
        std::erase_if(_balls, [](const std::shared_ptr<Ball>& b) { return !b || b->isRemoved(); });
    }
    BenchLauncher& launcherBench() { return static_cast<BenchLauncher&>(*_launcher); }
    Vector2 dir;
};

class Board {
public:
    Board() {
        services_ = std::make_shared<BenchServices>();
        services_->levels = nlohmann::json::parse(slurp("levels_1_to_100.json"));
        services_->hoppers = nlohmann::json::parse(slurp("game_hopper.json"), nullptr, true, true);
        LevelServices::set(services_);
        clock_ = std::make_shared<platform::VirtualClock>();
        platform::MainLoop::setInstance(std::make_shared<platform::MainLoop>(clock_));
        platform::Random::seed(42);
        scene_ = std::make_shared<BenchScene>();
        GameGlobal::gameScene = scene_.get();
        GameGlobal::tweenManager = &tweens_;
        undo_ = std::make_unique<GameRackUndoManager>();
        GameGlobal::gameRackUndoManager = undo_.get();
        scene_->addEventListener(BallEvent::RACK_HIT_SUCCESS, [this](platform::Event&) { ++hits; });
        newLevel();
    }
    ~Board() {
        endLevel();
        undo_.reset();
        GameGlobal::gameRackUndoManager = nullptr;
        GameGlobal::tweenManager = nullptr;
        scene_.reset();
        GameGlobal::gameScene = nullptr;
        platform::MainLoop::setInstance(nullptr);
        LevelServices::set(nullptr);
    }

    // Plays the shots; answers the seconds spent in the board's frame updates and the frames.
    std::pair<double, long> play(int shots) {
        double spent = 0;
        long frames = 0;
        for (int s = 0; s < shots; ++s) {
            if (world_->gameOver() || world_->levelWon() || rack_->rackSize() < 40) newLevel();
            shoot(s);
            for (int f = 0; f < 30 * 30 && (f == 0 || busy()); ++f) {
                auto t0 = std::chrono::steady_clock::now();
                frame();
                double d = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                spent += d;
                worst = std::max(worst, d);
                ++frames;
            }
        }
        return {spent, frames};
    }

private:
    void newLevel() {
        endLevel();
        world_ = std::make_shared<GameWorldLevel>();
        GameGlobal::world = world_.get();
        if (!world_->setLevelName("3").empty()) throw std::runtime_error("level 3 does not load");
        world_->initializeLevel(false);
        pins_ = std::make_unique<PinRack>();
        rack_ = world_->ballRack();
        std::vector<std::vector<std::string>> full(14, std::vector<std::string>(11, "random"));
        rack_->setRackData(full, false);
        world_->setBubbleCounter(1 << 20);
    }
    void endLevel() {
        if (pins_) pins_->dispose();
        pins_.reset();
        if (world_) world_->dispose();
        world_.reset();
        GameGlobal::world = nullptr;
    }
    void shoot(int n) {
        auto ball = GameGlobal::ballFactory->createBall("ball");
        scene_->addBallToArray(ball);
        ball->putOnLauncher();
        // Angles spread over the whole accepted range, walls included.
        scene_->aim(30 + std::fmod(n * 37.0, 120.0));
        scene_->launcherBench().count();
        BallEvent launched(BallEvent::LAUNCHED, ball.get());
        scene_->dispatchEvent(launched);
        ball->newLaunch(scene_->dir);
    }
    bool busy() const {
        if (!rack_->canFire()) return true;
        if (world_->effectManager() && world_->effectManager()->getNumQueuedBallEffects() > 0) return true;
        for (const auto& b : scene_->balls())
            if (!b->isRemoved() && b->physicsMode() != Ball::PHYSICS_INACTIVE) return true;
        return false;
    }
    void frame() {
        clock_->advance(33);
        GameGlobal::deltaTime = 1.0 / 30;
        tweens_.updateAll(GameGlobal::deltaTime);
        auto balls = scene_->balls();
        for (auto& b : balls)
            if (!b->isRemoved() && b->physicsMode() != Ball::PHYSICS_INACTIVE) {
                b->update(GameGlobal::deltaTime);
                b->rendering(GameGlobal::deltaTime);
            }
        scene_->prune();
        if (GameGlobal::GamePlay) GameGlobal::GamePlay->update();
        world_->update(GameGlobal::deltaTime);
    }

    std::shared_ptr<BenchServices> services_;
    std::shared_ptr<platform::VirtualClock> clock_;
    std::shared_ptr<BenchScene> scene_;
    GameTweenManager tweens_;
    std::unique_ptr<GameRackUndoManager> undo_;
    std::shared_ptr<GameWorldLevel> world_;
    std::unique_ptr<PinRack> pins_;
    BallRack* rack_ = nullptr;

public:
    long hits = 0;
    double worst = 0;
};

void BM_ThousandShotsOnAFullRack(benchmark::State& state) {
    double spent = 0, worst = 0;
    long frames = 0, hits = 0;
    for (auto _ : state) {
        Board board;
        auto [s, f] = board.play(1000);
        spent += s;
        frames += f;
        hits += board.hits;
        worst = std::max(worst, board.worst);
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["board_us_worst_frame"] = worst * 1e6;
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["board_us_per_frame"] = frames ? spent / static_cast<double>(frames) * 1e6 : 0;
}
BENCHMARK(BM_ThousandShotsOnAFullRack)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
