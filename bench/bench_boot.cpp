// The headless boot: from nothing to the first frame of the title menu, once in process (the
// start-up chain, the common scene's nineteen resources, the menu scene) and once as the whole
// program, from its spawn (the local server it starts included).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

bool contentBuilt() {
    return bench::contentBuilt({"assets/soundConfig.xml", "assets/sharedMenus.vsa", "data/loc_language.xml"});
}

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
        pondaro::CompositionRoot root(bench::headlessGame());
        root.startGame();
        const int toTitle = bench::runUntil(root, bench::atTitle);
        if (toTitle < 0) {
            state.SkipWithError(("no title menu: " + root.startupError()).c_str());
            break;
        }
        root.loop().run(1); // the title menu's first frame
        const uint64_t frames = uint64_t(toTitle) + 1;
        s_titleFrames = frames;
        state.counters["frames"] = double(frames);
    }
}
BENCHMARK(BM_BootToTitleInProcess)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(5));

// The real program as a child: from its spawn to the moment the title menu's first frame is drawn,
// marked by the picture of that frame that a script asks for (a `shot` event writes the frame drawn
// last); the exit after it is reported apart (to_exit_ms).
void BM_StartToTitleProgram(benchmark::State& state) {
    if (!contentBuilt() || s_titleFrames == 0) {
        state.SkipWithError("needs the in-process run first (and the built content)");
        return;
    }
    const fs::path scratch = fs::temp_directory_path() / ("pondaro-bench-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    const fs::path shot = scratch / "title.png";
    const fs::path script = scratch / "title.script";
    {
        std::ofstream out(script);
        out << s_titleFrames << " shot " << shot.string() << "\n";
    }
    const std::string program = std::string(PONDARO_BINARY_DIR) + "/pondaro";
    const std::string frames = std::to_string(s_titleFrames + 2);
    const std::string dataDir = (scratch / "data").string();
    const std::string scriptPath = script.string();
    std::vector<const char*> argv = {program.c_str(), "--headless", "--frames",         frames.c_str(), "--data-dir",
                                     dataDir.c_str(), "--script",   scriptPath.c_str(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    bench::FrameStats exits;
    for (auto _ : state) {
        fs::remove(shot);
        bench::Stopwatch w;
        pid_t child = 0;
        if (posix_spawn(&child, program.c_str(), &quiet, nullptr, const_cast<char* const*>(argv.data()), environ) !=
            0) {
            state.SkipWithError("pondaro did not start");
            break;
        }
        bool drawn = false;
        int status = 0;
        while (!(drawn = fs::exists(shot)) && ::waitpid(child, &status, WNOHANG) == 0) ::usleep(200);
        state.SetIterationTime(w.seconds());
        if (!drawn) {
            state.SkipWithError("pondaro ended before its title menu's first frame");
            break;
        }
        ::waitpid(child, &status, 0);
        exits.add(w.seconds());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("pondaro failed after its title menu");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
    fs::remove_all(scratch);
    state.counters["frames"] = double(s_titleFrames);
    state.counters["to_exit_ms"] = exits.meanMs();
}
BENCHMARK(BM_StartToTitleProgram)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::iterations(5));

} // namespace

BENCHMARK_MAIN();
