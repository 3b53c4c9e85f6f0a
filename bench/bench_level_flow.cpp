// The level flow under load: a full rack (14 rows) blasted by a fire shot's chain of 40 bubbles,
// the release of everything left hanging, the fruit falling into the baskets, pop and basket
// texts, On Fire running, a screen shake and the score bar easing, on the virtual clock at
// 30 fps. Reported: the level frame's time (game tweens, live balls, the play mode with On Fire
// and the shake, the effect queue and the rack work it causes, the score bar's tick), mean and
// worst. A 30 fps frame has 33 ms.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "game/events/BallEvent.h"
#include "game/events/ScoreEvent.h"
#include "game/events/ScreenShakeEvent.h"
#include "game/gamemode/GMFire.h"
#include "game/managers/GameScoreManager.h"
#include "ui/ScoreBarHUD.h"

namespace {

using namespace pondaro;

struct Burst {
    bench::FrameStats frames;
    long blasts = 0, landings = 0;
};

class Level {
public:
    Level() : rig_(7) {}
    ~Level() { dropBar(); }

    // One burst, from the fire shot to the last fruit in a basket.
    Burst burst() {
        dropBar();
        rig_.newLevel(30);
        bar_ = BaseDisplayObject::create<ScoreBarHUD>(nullptr, "scoreBar/score_bar_ani");
        auto& scene = rig_.scene();
        auto& world = rig_.world();
        GameGlobal::gameModeFire->setNumConsecutiveDrops(3);
        ScreenShakeEvent shake(ScreenShakeEvent::START_SCREEN_SHAKE, 0.5, 30, 1.0 / 30);
        scene.dispatchEvent(shake);
        auto& effects = *world.effectManager();
        int n = 0;
        for (Ball* b : rig_.rack().rackedBallList()) {
            if (!b || b->_rackY < 8 || n >= 40) continue;
            b->setState(Ball::BALL_STATE_REMOVING);
            effects.queueBallEffect(b, EffectManager::QUEUED_BALL_EFFECT_FIRE_EXPLODE, n * 6 / 60.0, b->x(),
                                    b->y() + rig_.rack().slidePosition(), b->_rackX, b->_rackY);
            ++n;
        }
        Burst fig;
        auto blasts = scene.addEventListener(BallEvent::EXPLODED_BY_FIRE, [&fig](platform::Event&) { ++fig.blasts; });
        auto landings = scene.addEventListener(BallEvent::BALL_IN_BASKET, [&fig](platform::Event&) { ++fig.landings; });
        for (int f = 0; f < 30 * 40 && (f < 30 || rig_.busy()); ++f) {
            if (f % 10 == 0) {
                ScoreEvent e(static_cast<unsigned>(world.scoreManager()->levelScore() + 500), 500);
                scene.dispatchEvent(e);
            }
            bench::timed(fig.frames, [this] {
                rig_.frame();
                bar_->tick();
            });
        }
        scene.removeEventListener(blasts);
        scene.removeEventListener(landings);
        return fig;
    }

private:
    void dropBar() {
        if (bar_) bar_->dispose();
        bar_.reset();
    }

    bench::LevelRig rig_;
    std::shared_ptr<ScoreBarHUD> bar_;
};

void BM_FireBurstOnAFullRack(benchmark::State& state) {
    bench::FrameStats all;
    long blasts = 0, landings = 0;
    for (auto _ : state) {
        Level level;
        for (int i = 0; i < 5; ++i) {
            Burst b = level.burst();
            all.add(b.frames);
            blasts += b.blasts;
            landings += b.landings;
        }
    }
    state.counters["frames"] = static_cast<double>(all.frames) / static_cast<double>(state.iterations());
    state.counters["level_us_per_frame"] = all.meanUs();
    state.counters["level_us_worst_frame"] = all.worstUs();
    double bursts = 5.0 * static_cast<double>(state.iterations());
    state.counters["blasts_per_burst"] = static_cast<double>(blasts) / bursts;
    state.counters["landings_per_burst"] = static_cast<double>(landings) / bursts;
}
BENCHMARK(BM_FireBurstOnAFullRack)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));

} // namespace

BENCHMARK_MAIN();
