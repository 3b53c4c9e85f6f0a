#pragma once
// What the benchmark programs share: frame figures (mean and worst), resident memory from
// /proc, the built-content check, and the bare level rig that the board and level-flow
// benchmarks play on (a level world over the source level files on the virtual clock at 30 fps,
// with no display).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CompositionRoot.h"
#include "app/GameMain.h"
#include "game/factory/BallFactory.h"
#include "game/gamemode/GMFire.h"
#include "game/gamemode/GMPlay.h"
#include "game/managers/EffectManager.h"
#include "game/managers/GameRackUndoManager.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRack.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/LevelServices.h"
#include "game/world/PinRack.h"
#include "kit/GameTweenManager.h"
#include "kit/TimerManager.h"
#include "platform/Clock.h"
#include "platform/MainLoop.h"
#include "platform/Random.h"
#include "platform/display/Sprite.h"
#include "scene/GameScene.h"

namespace bench {

// ---- figures

// Seconds of a stretch of work, from construction to seconds().
class Stopwatch {
public:
    Stopwatch() : t0_(std::chrono::steady_clock::now()) {}
    double seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0_).count(); }

private:
    std::chrono::steady_clock::time_point t0_;
};

// The calling thread's CPU time: what a frame costs whatever else the machine runs.
class CpuStopwatch {
public:
    CpuStopwatch() : t0_(now()) {}
    double seconds() const { return now() - t0_; }

private:
    static double now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }
    double t0_;
};

// Frame times: count, mean and worst.
struct FrameStats {
    double spent = 0, worst = 0;
    long frames = 0;
    void add(double seconds) {
        spent += seconds;
        worst = std::max(worst, seconds);
        ++frames;
    }
    void add(const FrameStats& o) {
        spent += o.spent;
        worst = std::max(worst, o.worst);
        frames += o.frames;
    }
    double meanUs() const { return frames ? spent / double(frames) * 1e6 : 0; }
    double worstUs() const { return worst * 1e6; }
    double meanMs() const { return meanUs() / 1000; }
    double worstMs() const { return worstUs() / 1000; }
};

// Times one frame of work into the figures.
template <class F>
void timed(FrameStats& stats, F&& work) {
    Stopwatch w;
    work();
    stats.add(w.seconds());
}

// The iterations a benchmark runs: n, or 1 when PONDARO_BENCH_SMOKE is set (each program run
// once, quickly, to see that it still works).
inline int64_t iterations(int64_t n) { return std::getenv("PONDARO_BENCH_SMOKE") ? 1 : n; }

// ---- memory

// A "VmRSS"-style line of /proc/self/status in MiB (0 where there is none).
inline double procStatusMiB(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0) {
            std::istringstream s(line.substr(key.size() + 1));
            double kb = 0;
            s >> kb;
            return kb / 1024.0;
        }
    return 0;
}
inline double residentMiB() { return procStatusMiB("VmRSS"); }
inline double peakResidentMiB() { return procStatusMiB("VmHWM"); }

// ---- content

#ifdef PONDARO_BINARY_DIR
// Whether the content step wrote these files into the build folder.
inline bool contentBuilt(std::initializer_list<const char*> files) {
    const std::filesystem::path build = PONDARO_BINARY_DIR;
    for (const char* f : files)
        if (!std::filesystem::exists(build / f)) return false;
    return true;
}
#endif

// ---- the whole game in process

// A headless game on the device's default screen.
inline pondaro::CompositionRoot::Options headlessGame() {
    pondaro::CompositionRoot::Options o;
    o.headless = true;
    o.screenWidth = 640;
    o.screenHeight = 960;
    return o;
}

inline bool atTitle() {
    auto* main = pondaro::GameMain::instanceOrNull();
    return main && main->currentMenuID() == pondaro::GameMain::TITLE_MENU;
}

// Runs frames until `done` holds (asked before each); answers the frames run, or -1 when it did
// not come within maxFrames or start-up stopped.
inline int runUntil(pondaro::CompositionRoot& root, const std::function<bool()>& done, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames && root.startupError().empty(); ++i) {
        if (done()) return i;
        root.loop().run(1);
    }
    return done() ? maxFrames : -1;
}

#ifdef PONDARO_SOURCE_DIR
inline std::string contentSource(const std::string& name) {
    std::ifstream f(std::string(PONDARO_SOURCE_DIR) + "/content/data/" + name, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read content/data/" + name);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// ---- the bare level rig

class RigServices : public pondaro::LevelServices {
public:
    nlohmann::json levels, hoppers;
    std::shared_ptr<pondaro::TimerManager> timer;
    nlohmann::json jsonResource(const std::string& id) override {
        if (id == "level_json") return levels;
        if (id == "game_hopper") return hoppers;
        return nullptr;
    }
    std::shared_ptr<pondaro::TimerManager> createLevelTimer() override { return timer; }
};

class RigScene : public pondaro::GameScene {
public:
    void prune() {
        std::erase_if(_balls, [](const std::shared_ptr<pondaro::Ball>& b) { return !b || b->isRemoved(); });
    }
    template <class L>
    void useLauncher() {
        _launcher = std::make_shared<L>();
    }
    template <class L>
    L& launcherAs() {
        return static_cast<L&>(*_launcher);
    }
    // Aims from the launcher at that angle (degrees from the right, counter-clockwise).
    void aim(double degrees) {
        double a = degrees * 3.14159265358979323846 / 180;
        double y = pondaro::GameWorldLevel::MONKEY_Y();
        _aimingLine = {320, y, 320 + 100 * std::cos(a), y - 100 * std::sin(a), degrees};
        dir = {std::cos(a), -std::sin(a)};
    }
    pondaro::Vector2 dir;
};

// A level world with a full rack (14 rows of random plain balls) and the singletons a level
// frame reads; frame() is one level update at 30 fps.
class LevelRig {
public:
    explicit LevelRig(uint64_t seed) {
        using namespace pondaro;
        services_ = std::make_shared<RigServices>();
        services_->levels = nlohmann::json::parse(contentSource("levels_1_to_100.json"), nullptr, true, true);
        services_->hoppers = nlohmann::json::parse(contentSource("game_hopper.json"), nullptr, true, true);
        LevelServices::set(services_);
        clock_ = std::make_shared<platform::VirtualClock>();
        platform::MainLoop::setInstance(std::make_shared<platform::MainLoop>(clock_));
        platform::Random::seed(seed);
        timer_ = std::make_shared<TimerManager>();
        services_->timer = timer_;
        GameGlobal::gameTimer = timer_;
        scene_ = std::make_shared<RigScene>();
        scene_->txtEffectSprite = std::make_shared<platform::Sprite>();
        scene_->basketEffectSprite = std::make_shared<platform::Sprite>();
        GameGlobal::gameScene = scene_.get();
        GameGlobal::tweenManager = &tweens_;
        undo_ = std::make_unique<GameRackUndoManager>();
        GameGlobal::gameRackUndoManager = undo_.get();
    }
    ~LevelRig() {
        using namespace pondaro;
        endLevel();
        undo_.reset();
        GameGlobal::gameRackUndoManager = nullptr;
        GameGlobal::tweenManager = nullptr;
        scene_.reset();
        GameGlobal::gameScene = nullptr;
        GameGlobal::gameTimer.reset();
        platform::MainLoop::setInstance(nullptr);
        pondaro::LevelServices::set(nullptr);
    }
    LevelRig(const LevelRig&) = delete;
    LevelRig& operator=(const LevelRig&) = delete;

    // Level 3's set-up with its rack replaced by a full one.
    void newLevel(int bubbles) {
        using namespace pondaro;
        endLevel();
        world_ = std::make_shared<GameWorldLevel>();
        GameGlobal::world = world_.get();
        if (!world_->setLevelName("3").empty()) throw std::runtime_error("level 3 does not load");
        world_->initializeLevel(false);
        pins_ = std::make_unique<PinRack>();
        std::vector<std::vector<std::string>> full(14, std::vector<std::string>(11, "random"));
        world_->ballRack()->setRackData(full, false);
        world_->setBubbleCounter(bubbles);
    }
    void endLevel() {
        if (pins_) pins_->dispose();
        pins_.reset();
        if (world_) world_->dispose();
        world_.reset();
        pondaro::GameGlobal::world = nullptr;
    }

    // Balls in flight or falling, or effects queued.
    bool busy() const {
        using namespace pondaro;
        if (world_->effectManager() && world_->effectManager()->getNumQueuedBallEffects() > 0) return true;
        for (const auto& b : scene_->balls())
            if (!b->isRemoved() && b->physicsMode() != Ball::PHYSICS_INACTIVE) return true;
        return false;
    }

    // One level update: game tweens, every live ball, the play mode, the world (effect queue and
    // rack work) and the level timer.
    void frame() {
        using namespace pondaro;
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
    }

    RigScene& scene() { return *scene_; }
    pondaro::GameWorldLevel& world() { return *world_; }
    pondaro::BallRack& rack() { return *world_->ballRack(); }

private:
    std::shared_ptr<RigServices> services_;
    std::shared_ptr<platform::VirtualClock> clock_;
    std::shared_ptr<pondaro::TimerManager> timer_;
    std::shared_ptr<RigScene> scene_;
    pondaro::GameTweenManager tweens_;
    std::unique_ptr<pondaro::GameRackUndoManager> undo_;
    std::shared_ptr<pondaro::GameWorldLevel> world_;
    std::unique_ptr<pondaro::PinRack> pins_;
};
#endif

// The level's rack made full (14 rows of random colours), its group put where the scene had the
// old one, and the fire mode told that three drops ran: the stage of the fire-chain frames.
inline void fillRackForFireChain() {
    auto* rack = pondaro::GameGlobal::world->ballRack();
    auto* old = rack->rackGroup();
    auto* holder = old ? old->parent() : nullptr;
    const int at = holder ? holder->getChildIndex(old) : -1;
    rack->setRackData(std::vector<std::vector<std::string>>(14, std::vector<std::string>(11, "random")), false);
    if (holder && rack->rackGroup())
        holder->addChildAt(std::static_pointer_cast<platform::DisplayObject>(rack->rackGroup()->shared_from_this()),
                           std::max(at, 0));
    pondaro::GameGlobal::gameModeFire->setNumConsecutiveDrops(3);
}

// Up to 40 bubbles of the rack's lower rows (row 8 down) burst by fire, a tenth of a second
// apart; the number queued.
inline int queueFireChain() {
    using pondaro::Ball;
    using pondaro::EffectManager;
    auto* rack = pondaro::GameGlobal::world->ballRack();
    auto& effects = *pondaro::GameGlobal::world->effectManager();
    int n = 0;
    for (Ball* b : rack->rackedBallList()) {
        if (!b || b->_rackY < 8 || n >= 40) continue;
        b->setState(Ball::BALL_STATE_REMOVING);
        effects.queueBallEffect(b, EffectManager::QUEUED_BALL_EFFECT_FIRE_EXPLODE, n * 6 / 60.0, b->x(),
                                b->y() + rack->slidePosition(), b->_rackX, b->_rackY);
        ++n;
    }
    return n;
}

} // namespace bench
