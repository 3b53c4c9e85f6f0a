// The level flow under load: a full rack (14 rows) blasted by a fire shot's chain of 40 bubbles,
// the release of everything left hanging, the fruit falling into the baskets, pop and basket
// texts, On Fire running, a screen shake and the score bar easing, on the virtual clock at
// 30 fps. Reported: the level frame's time (game tweens, live balls, the play mode with On Fire
// and the shake, the effect queue and the rack work it causes, the score bar's tick), mean and
// worst. A 30 fps frame has 33 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "game/events/BallEvent.h"
#include "game/events/ScoreEvent.h"
#include "game/events/ScreenShakeEvent.h"
#include "game/factory/BallFactory.h"
#include "game/gamemode/GMFire.h"
#include "game/gamemode/GMPlay.h"
#include "game/managers/EffectManager.h"
#include "game/managers/GameRackUndoManager.h"
#include "game/managers/GameScoreManager.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRack.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/LevelServices.h"
#include "game/world/PinRack.h"
#include "manager/GameTweenManager.h"
#include "manager/TimerManager.h"
#include "platform/Clock.h"
#include "platform/MainLoop.h"
#include "platform/Random.h"
#include "platform/display/Sprite.h"
#include "scene/GameScene.h"
#include "ui/ScoreBarHUD.h"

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
    std::shared_ptr<TimerManager> timer;
    nlohmann::json jsonResource(const std::string& id) override {
        if (id == "level_json") return levels;
        if (id == "game_hopper") return hoppers;
        return nullptr;
    }
    std::shared_ptr<TimerManager> createLevelTimer() override { return timer; }
};

class BenchScene : public GameScene {
public:
    void prune() {
        std::erase_if(_balls, [](const std::shared_ptr<Ball>& b) { return !b || b->isRemoved(); });
    }
};

struct Figures {
    double spent = 0, worst = 0;
    long frames = 0, blasts = 0, landings = 0;
};

class Level {
public:
    Level() {
        services_ = std::make_shared<BenchServices>();
        services_->levels = nlohmann::json::parse(slurp("levels_1_to_100.json"), nullptr, true, true);
        services_->hoppers = nlohmann::json::parse(slurp("game_hopper.json"), nullptr, true, true);
        LevelServices::set(services_);
        clock_ = std::make_shared<platform::VirtualClock>();
        platform::MainLoop::setInstance(std::make_shared<platform::MainLoop>(clock_));
        platform::Random::seed(7);
        timer_ = std::make_shared<TimerManager>();
        services_->timer = timer_;
        GameGlobal::gameTimer = timer_;
        scene_ = std::make_shared<BenchScene>();
        scene_->txtEffectSprite = std::make_shared<platform::Sprite>();
        scene_->basketEffectSprite = std::make_shared<platform::Sprite>();
        GameGlobal::gameScene = scene_.get();
        GameGlobal::tweenManager = &tweens_;
        undo_ = std::make_unique<GameRackUndoManager>();
        GameGlobal::gameRackUndoManager = undo_.get();
    }
    ~Level() {
        endLevel();
        undo_.reset();
        GameGlobal::gameRackUndoManager = nullptr;
        GameGlobal::tweenManager = nullptr;
        scene_.reset();
        GameGlobal::gameScene = nullptr;
        GameGlobal::gameTimer.reset();
        platform::MainLoop::setInstance(nullptr);
        LevelServices::set(nullptr);
    }

    // One burst, from the fire shot to the last fruit in a basket.
    Figures burst() {
        newLevel();
        GameGlobal::gameModeFire->setNumConsecutiveDrops(3);
        ScreenShakeEvent shake(ScreenShakeEvent::START_SCREEN_SHAKE, 0.5, 30, 1.0 / 30);
        scene_->dispatchEvent(shake);
        auto& effects = *world_->effectManager();
        const auto& racked = world_->ballRack()->rackedBallList();
        int n = 0;
        for (Ball* b : racked) {
            if (!b || b->_rackY < 8 || n >= 40) continue;
            b->setState(Ball::BALL_STATE_REMOVING);
            effects.queueBallEffect(b, EffectManager::QUEUED_BALL_EFFECT_FIRE_EXPLODE, n * 6 / 60.0, b->x(),
                                    b->y() + world_->ballRack()->slidePosition(), b->_rackX, b->_rackY);
            ++n;
        }
        Figures fig;
        auto blasts = scene_->addEventListener(BallEvent::EXPLODED_BY_FIRE, [&fig](platform::Event&) { ++fig.blasts; });
        auto landings = scene_->addEventListener(BallEvent::BALL_IN_BASKET, [&fig](platform::Event&) { ++fig.landings; });
        for (int f = 0; f < 30 * 40 && (f < 30 || busy()); ++f) {
            if (f % 10 == 0) {
                ScoreEvent e(static_cast<unsigned>(world_->scoreManager()->levelScore() + 500), 500);
                scene_->dispatchEvent(e);
            }
            auto t0 = std::chrono::steady_clock::now();
            frame();
            double d = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            fig.spent += d;
            fig.worst = std::max(fig.worst, d);
            ++fig.frames;
        }
        scene_->removeEventListener(blasts);
        scene_->removeEventListener(landings);
        return fig;
    }

private:
    void newLevel() {
        endLevel();
        world_ = std::make_shared<GameWorldLevel>();
        GameGlobal::world = world_.get();
        if (!world_->setLevelName("3").empty()) throw std::runtime_error("level 3 does not load");
        world_->initializeLevel(false);
        pins_ = std::make_unique<PinRack>();
        std::vector<std::vector<std::string>> full(14, std::vector<std::string>(11, "random"));
        world_->ballRack()->setRackData(full, false);
        world_->setBubbleCounter(30);
        bar_ = BaseDisplayObject::create<ScoreBarHUD>(nullptr, "scoreBar/score_bar_ani");
    }
    void endLevel() {
        if (bar_) bar_->dispose();
        bar_.reset();
        if (pins_) pins_->dispose();
        pins_.reset();
        if (world_) world_->dispose();
        world_.reset();
        GameGlobal::world = nullptr;
    }
    bool busy() const {
        if (world_->effectManager()->getNumQueuedBallEffects() > 0) return true;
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
        timer_->onFrame();
        bar_->tick();
    }

    std::shared_ptr<BenchServices> services_;
    std::shared_ptr<platform::VirtualClock> clock_;
    std::shared_ptr<TimerManager> timer_;
    std::shared_ptr<BenchScene> scene_;
    GameTweenManager tweens_;
    std::unique_ptr<GameRackUndoManager> undo_;
    std::shared_ptr<GameWorldLevel> world_;
    std::unique_ptr<PinRack> pins_;
    std::shared_ptr<ScoreBarHUD> bar_;
};

void BM_FireBurstOnAFullRack(benchmark::State& state) {
    Figures all;
    for (auto _ : state) {
        Level level;
        for (int i = 0; i < 5; ++i) {
            Figures f = level.burst();
            all.spent += f.spent;
            all.frames += f.frames;
            all.worst = std::max(all.worst, f.worst);
            all.blasts += f.blasts;
            all.landings += f.landings;
        }
    }
    state.counters["frames"] = static_cast<double>(all.frames) / static_cast<double>(state.iterations());
    state.counters["level_us_per_frame"] = all.frames ? all.spent / static_cast<double>(all.frames) * 1e6 : 0;
    state.counters["level_us_worst_frame"] = all.worst * 1e6;
    double bursts = 5.0 * static_cast<double>(state.iterations());
    state.counters["blasts_per_burst"] = static_cast<double>(all.blasts) / bursts;
    state.counters["landings_per_burst"] = static_cast<double>(all.landings) / bursts;
}
BENCHMARK(BM_FireBurstOnAFullRack)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
