// A level's frame in the real game: booted headless in process, the sample player logged in,
// level 9 entered with its HUD (past the early levels' tutorial tips), its rack replaced by a
// full one (14 rows) and blasted by a fire shot's chain of 40 bubbles, everything left hanging released, the fruit
// falling into the baskets with pop and basket texts, On Fire, a screen shake and the score bar easing. Each loop frame
// is split into its update (queued work, frame listeners, the frame event, the tweens) and its draw by the software
// painter; both are reported, mean and worst, in wall time and in the game thread's CPU time (what the frame costs,
// whatever else the machine runs). A 30 fps frame has 33 ms. The argument 0 runs the same frames with every draw made
// afresh (no reuse of the repeated draws a frame starts with), the figure beside it; a second benchmark times the
// frames between shots (the aim swinging, the rack at rest).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "backends/sdl/SdlPainter.h"
#include "game/events/ScoreEvent.h"
#include "game/events/ScreenShakeEvent.h"
#include "game/gamemode/GMFire.h"
#include "game/managers/EffectManager.h"
#include "game/managers/GameScoreManager.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRack.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "platform/MainLoop.h"
#include "platform/display/DisplayKit.h"
#include "platform/display/Juggler.h"
#include "platform/display/Stage.h"
#include "scene/GameScene.h"
#include "ui/harness/ScreenHarness.h"

using namespace pondaro;

namespace {

// Takes over the loop's frame handler to time the draw apart from the rest of the frame; the
// work is the display kit's own frame, step for step.
class SplitFrames {
public:
    explicit SplitFrames(platform::DisplayKit& kit) : kit_(kit), loop_(platform::MainLoop::instance()) {
        loop_.setFrameHandler([this](int64_t elapsedMs) {
            if (!loop_.isRendering()) return;
            const double fixed = kit_.fixedFrameRate();
            double seconds = fixed > 0 ? 1.0 / fixed : double(elapsedMs) / 1000.0;
            if (seconds < 0) seconds = 0;
            kit_.stage()->broadcastEnterFrame(seconds);
            kit_.nativeOverlay()->broadcastEnterFrame(seconds);
            platform::Juggler::main().advanceTime(seconds);
            bench::Stopwatch draw;
            bench::CpuStopwatch drawCpu;
            kit_.renderFrame();
            lastDraw_ = draw.seconds();
            lastDrawCpu_ = drawCpu.seconds();
        });
    }
    ~SplitFrames() {
        loop_.setFrameHandler([this](int64_t elapsedMs) {
            if (loop_.isRendering()) kit_.advanceFrame(elapsedMs);
        });
    }
    // One loop frame, into the whole-frame, update-only and draw figures (and into `later` once
    // everything the burst shows has been drawn once).
    void frame(uitest::ScreenHarness& game, bool firstBurst) {
        lastDraw_ = lastDrawCpu_ = 0;
        bench::Stopwatch whole;
        bench::CpuStopwatch wholeCpu;
        game.frames(1);
        const double all = whole.seconds();
        total.add(all);
        cpu.add(wholeCpu.seconds());
        update.add(all - lastDraw_);
        draw.add(lastDraw_);
        drawCpu.add(lastDrawCpu_);
        if (!firstBurst) later.add(all);
        if (auto* p = platform::SdlPainter::headlessOf(kit_)) {
            reused += double(p->lastFrameCounts().reused);
            made += double(p->lastFrameCounts().drawn);
        }
    }
    void report(benchmark::State& state) const {
        state.counters["frames"] = double(total.frames);
        state.counters["frame_mean_ms"] = total.meanMs();
        state.counters["frame_worst_ms"] = total.worstMs();
        state.counters["frame_cpu_mean_ms"] = cpu.meanMs();
        state.counters["frame_cpu_worst_ms"] = cpu.worstMs();
        state.counters["update_mean_ms"] = update.meanMs();
        state.counters["update_worst_ms"] = update.worstMs();
        state.counters["draw_mean_ms"] = draw.meanMs();
        state.counters["draw_worst_ms"] = draw.worstMs();
        state.counters["draw_cpu_mean_ms"] = drawCpu.meanMs();
        // The share of a frame's draws that came from the kept copy of the repeated ones.
        state.counters["draws_reused_pct"] = reused + made > 0 ? 100.0 * reused / (reused + made) : 0;
    }

    bench::FrameStats total, cpu, update, draw, drawCpu, later;
    double reused = 0, made = 0;

private:
    platform::DisplayKit& kit_;
    platform::MainLoop& loop_;
    double lastDraw_ = 0, lastDrawCpu_ = 0;
};

// Level 9 entered past its start, its painter reusing repeated draws or not.
bool enterLevel9(uitest::ScreenHarness& game, benchmark::State& state) {
    if (!bench::contentBuilt({"assets/inGame256.vsa", "assets/InGame/BallAnimation.ani"})) {
        state.SkipWithError("the game content is not built");
        return false;
    }
    game.login();
    game.enterLevel(9);
    if (!GameGlobal::world || !GameGlobal::gameScene || !GameGlobal::gameModeFire) {
        state.SkipWithError("level 9 did not start");
        return false;
    }
    if (auto* p = platform::SdlPainter::headlessOf(game.displayKit())) p->setReuseRepeatedDraws(state.range(0) != 0);
    game.seconds(2); // the level's own start
    return true;
}

bool busy() {
    auto* world = GameGlobal::world;
    if (!world || !GameGlobal::gameScene) return false;
    if (world->effectManager() && world->effectManager()->getNumQueuedBallEffects() > 0) return true;
    for (const auto& b : GameGlobal::gameScene->balls())
        if (!b->isRemoved() && b->physicsMode() != Ball::PHYSICS_INACTIVE) return true;
    return false;
}

// A full rack, the screen shaking, then the fire chain over its lower rows.
int burst() {
    bench::fillRackForFireChain();
    ScreenShakeEvent shake(ScreenShakeEvent::START_SCREEN_SHAKE, 0.5, 30, 1.0 / 30);
    GameGlobal::gameScene->bus().dispatchEvent(shake);
    return bench::queueFireChain();
}

void BM_LevelFrameFullRackWithEffects(benchmark::State& state) {
    uitest::ScreenHarness game;
    if (!enterLevel9(game, state)) return;
    SplitFrames split(game.displayKit());
    long blasted = 0;
    bool firstBurst = true;
    for (auto _ : state) {
        blasted += burst();
        for (int f = 0; f < 30 * 40 && (f < 30 || busy()); ++f) {
            if (f % 10 == 0) {
                ScoreEvent e(static_cast<unsigned>(GameGlobal::world->scoreManager()->levelScore() + 500), 500);
                GameGlobal::gameScene->bus().dispatchEvent(e);
            }
            split.frame(game, firstBurst);
        }
        firstBurst = false;
    }
    split.report(state);
    state.counters["blasted_per_burst"] = double(blasted) / double(state.iterations());
    // The first burst draws On Fire's panel, the texts and the fruit for the first time.
    state.counters["frame_worst_later_bursts_ms"] = split.later.worstMs();
}
BENCHMARK(BM_LevelFrameFullRackWithEffects)
    ->ArgName("reuse")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(5));

// Between shots: the player drags the aim across and back for two seconds, the rack at rest.
void BM_LevelFrameAiming(benchmark::State& state) {
    uitest::ScreenHarness game;
    if (!enterLevel9(game, state)) return;
    SplitFrames split(game.displayKit());
    auto& kit = game.displayKit();
    for (auto _ : state) {
        kit.stagePointer(platform::TouchPhase::Began, 320, 600);
        for (int f = 0; f < 60; ++f) {
            const float x = 320 + 200 * float(f < 30 ? f : 60 - f) / 30;
            kit.stagePointer(platform::TouchPhase::Moved, x, 600 - float(f));
            split.frame(game, false);
        }
        kit.stagePointer(platform::TouchPhase::Ended, 320, 540);
        split.frame(game, false);
    }
    split.report(state);
}
BENCHMARK(BM_LevelFrameAiming)
    ->ArgName("reuse")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(5));

} // namespace

BENCHMARK_MAIN();
