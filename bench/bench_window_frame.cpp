// A level's frames in a window: the real game booted in process with the window back end, level 9
// entered, the aim swung across and back, a shot fired and flown into the rack, then a fire chain
// of 40 bubbles on a full rack with its fruit, texts and screen shake. Each frame (update, draw,
// present) is timed in wall time: mean, 99th percentile, worst, and the frames over the 33 ms of
// a 30 fps frame. The renderer the window chose is the benchmark's label; the argument 0 runs
// the same frames through SDL's OpenGL renderer, which draws in software where there is no GPU.
//
// It needs a display: without DISPLAY it runs itself again under xvfb-run (a virtual X server of
// 1280 x 1024), and says so when xvfb-run is missing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "backends/sdl/Window.h"
#include "game/gamemode/GMFire.h"
#include "game/managers/EffectManager.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRack.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "platform/display/DisplayKit.h"
#include "scene/GameScene.h"
#include "ui/harness/ScreenHarness.h"

using namespace pondaro;

namespace {

void BM_WindowLevelFrames(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run (scripts/install-deps installs xvfb)");
        return;
    }
    if (!bench::contentBuilt({"assets/inGame256.vsa", "assets/InGame/BallAnimation.ani"})) {
        state.SkipWithError("the game content is not built");
        return;
    }
    if (state.range(0) == 0)
        setenv("SDL_RENDER_DRIVER", "opengl", 1);
    else
        unsetenv("SDL_RENDER_DRIVER");
    uitest::ScreenHarness::Options options;
    options.window = true;
    uitest::ScreenHarness game(options);
    game.login();
    game.enterLevel(9);
    if (!GameGlobal::world || !GameGlobal::gameScene || !GameGlobal::gameModeFire) {
        state.SkipWithError("level 9 did not start");
        return;
    }
    auto& kit = game.displayKit();
    if (!kit.window()) {
        state.SkipWithError("the game did not open a window");
        return;
    }
    state.SetLabel(kit.window()->rendererDescription());
    game.seconds(2);
    std::vector<double> times;
    bench::FrameStats cpu;
    auto frame = [&] {
        bench::Stopwatch w;
        bench::CpuStopwatch c;
        game.frames(1);
        times.push_back(w.seconds());
        cpu.add(c.seconds());
    };
    for (auto _ : state) {
        kit.stagePointer(platform::TouchPhase::Began, 320, 600);
        for (int f = 0; f < 60; ++f) {
            kit.stagePointer(platform::TouchPhase::Moved, 320 + 200 * float(f < 30 ? f : 60 - f) / 30, 600);
            frame();
        }
        kit.stagePointer(platform::TouchPhase::Ended, 320, 600);
        kit.stagePointer(platform::TouchPhase::Began, 300, 400);
        kit.stagePointer(platform::TouchPhase::Ended, 300, 400);
        for (int f = 0; f < 90; ++f) frame();
        // The fire chain over a full rack, as in bench_level_frame (without its shake).
        bench::fillRackForFireChain();
        bench::queueFireChain();
        for (int f = 0; f < 150; ++f) frame();
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double t : times) sum += t;
    const auto over = std::count_if(times.begin(), times.end(), [](double t) { return t > 0.033; });
    state.counters["frames"] = double(times.size());
    state.counters["frame_mean_ms"] = times.empty() ? 0 : sum / double(times.size()) * 1000;
    state.counters["frame_p99_ms"] =
        sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)] * 1000;
    state.counters["frame_worst_ms"] = sorted.empty() ? 0 : sorted.back() * 1000;
    state.counters["frames_over_33ms"] = double(over);
    state.counters["frame_cpu_mean_ms"] = cpu.meanMs();
}
BENCHMARK(BM_WindowLevelFrames)
    ->ArgName("chosen")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(3));

} // namespace

int main(int argc, char** argv) {
    // No display: the same program again inside a virtual X server.
    if (!std::getenv("DISPLAY") && !std::getenv("PONDARO_BENCH_XVFB")) {
        setenv("PONDARO_BENCH_XVFB", "1", 1);
        std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                                const_cast<char*>("-screen 0 1280x1024x24")};
        for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
        // Not there: the benchmark says why it skipped.
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
