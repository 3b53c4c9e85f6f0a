// The board under play: 1,000 shots into a full rack (14 rows of plain balls, refilled when it
// runs low), each flown, resolved, its pops and drops run through the effect queue and its fruit
// fallen, on the virtual clock at 30 fps. Reported: the board's update time per frame (tweens,
// every live ball, the play mode, the effect queue and the rack work they cause).
#include <benchmark/benchmark.h>

#include <cmath>

#include "BenchSupport.h"
#include "game/events/BallEvent.h"
#include "game/objects/Launcher.h"

namespace {

using namespace pondaro;

class BenchLauncher : public Launcher {
public:
    void count() { ++_launchCount; }
};

class Board {
public:
    Board() : rig_(42) {
        rig_.scene().useLauncher<BenchLauncher>();
        rig_.scene().addEventListener(BallEvent::RACK_HIT_SUCCESS, [this](platform::Event&) { ++hits; });
        rig_.newLevel(1 << 20);
    }

    // Plays the shots, timing the board's frame updates.
    void play(int shots) {
        for (int s = 0; s < shots; ++s) {
            if (rig_.world().gameOver() || rig_.world().levelWon() || rig_.rack().rackSize() < 40)
                rig_.newLevel(1 << 20);
            shoot(s);
            for (int f = 0; f < 30 * 30 && (f == 0 || rig_.busy()); ++f) bench::timed(stats, [this] { rig_.frame(); });
        }
    }

    bench::FrameStats stats;
    long hits = 0;

private:
    void shoot(int n) {
        auto& scene = rig_.scene();
        auto ball = GameGlobal::ballFactory->createBall("ball");
        scene.addBallToArray(ball);
        ball->putOnLauncher();
        // Angles spread over the whole accepted range, walls included.
        scene.aim(30 + std::fmod(n * 37.0, 120.0));
        scene.launcherAs<BenchLauncher>().count();
        BallEvent launched(BallEvent::LAUNCHED, ball.get());
        scene.dispatchEvent(launched);
        ball->newLaunch(scene.dir);
    }

    bench::LevelRig rig_;
};

void BM_ThousandShotsOnAFullRack(benchmark::State& state) {
    bench::FrameStats all;
    long hits = 0;
    for (auto _ : state) {
        Board board;
        board.play(1000);
        all.add(board.stats);
        hits += board.hits;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["hits"] = static_cast<double>(hits) / runs;
    state.counters["board_us_worst_frame"] = all.worstUs();
    state.counters["frames"] = static_cast<double>(all.frames) / runs;
    state.counters["board_us_per_frame"] = all.meanUs();
}
BENCHMARK(BM_ThousandShotsOnAFullRack)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));

} // namespace

BENCHMARK_MAIN();
