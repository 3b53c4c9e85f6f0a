// The headless boot: from nothing to the first frame of the title menu, once in process (the
// start-up chain, the common scene's nineteen resources, the menu scene) and once as the whole
// program from process start.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchSupport.h"
#include "app/CompositionRoot.h"
#include "app/GameMain.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"
#include "platform/Storage.h"

namespace fs = std::filesystem;

namespace {

// The frames the in-process boot took to its title menu's first frame (0 when it did not get there).
uint64_t s_titleFrames = 0;

bool contentBuilt() { return bench::contentBuilt({"assets/soundConfig.xml", "assets/sharedMenus.vsa", "data/loc_language.xml"}); }

void BM_BootToTitleInProcess(benchmark::State& state) {
    if (!contentBuilt()) {
        state.SkipWithError("the game content is not built");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        platform::ResetList::resetForTests(platform::Layer::pondaro);
        platform::Storage::setApplicationDir(PONDARO_BINARY_DIR);
        state.ResumeTiming();
        pondaro::CompositionRoot::Options o;
        o.headless = true;
        o.screenWidth = 640;
        o.screenHeight = 960;
        pondaro::CompositionRoot root(o);
        root.startGame();
        auto& loop = root.loop();
        uint64_t frames = 0;
        auto atTitle = [] {
            auto* main = pondaro::GameMain::instanceOrNull();
            return main && main->currentMenuID() == pondaro::GameMain::TITLE_MENU;
        };
        while (!atTitle() && frames < 2000 && root.startupError().empty()) {
            loop.run(1);
            ++frames;
        }
        loop.run(1); // the title menu's first frame
        ++frames;
        if (!atTitle()) {
            state.SkipWithError(("no title menu: " + root.startupError()).c_str());
            break;
        }
        s_titleFrames = frames;
        state.counters["frames"] = double(frames);
    }
}
BENCHMARK(BM_BootToTitleInProcess)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(5));

void BM_BootToTitleProgram(benchmark::State& state) {
    if (!contentBuilt() || s_titleFrames == 0) {
        state.SkipWithError("needs the in-process run first (and the built content)");
        return;
    }
    const std::string dataDir = (fs::temp_directory_path() / ("pondaro-bench-" + std::to_string(::getpid()))).string();
    const std::string cmd = std::string("'") + PONDARO_BINARY_DIR + "/pondaro' --headless --frames " +
                            std::to_string(s_titleFrames) + " --data-dir '" + dataDir + "' >/dev/null 2>&1";
    for (auto _ : state) {
        int rc = std::system(cmd.c_str());
        if (!WIFEXITED(rc) || WEXITSTATUS(rc) != 0) {
            state.SkipWithError("pondaro did not reach its title menu");
            break;
        }
    }
    fs::remove_all(dataDir);
    state.counters["frames"] = double(s_titleFrames);
}
BENCHMARK(BM_BootToTitleProgram)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(5));

} // namespace

BENCHMARK_MAIN();
