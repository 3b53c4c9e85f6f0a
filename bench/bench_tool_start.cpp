// Start-up of the command-line tools: from spawn to exit of `TOOL --help`, which loads the
// program and its shared libraries and does nothing else, so the figure is what the dynamic
// linker and static start-up cost. PONDARO_TOOL_DIR runs the tools of another build folder
// (for a before/after comparison); the default is this build's.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::string toolDir() {
    const char* dir = std::getenv("PONDARO_TOOL_DIR");
    return dir && *dir ? dir : PONDARO_BINARY_DIR;
}

void BM_ToolHelp(benchmark::State& state, const char* tool) {
    const std::string program = toolDir() + "/" + tool;
    if (access(program.c_str(), X_OK) != 0) {
        state.SkipWithError(("not built: " + program).c_str());
        return;
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>("--help"), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t child = -1;
        if (posix_spawn(&child, program.c_str(), &quiet, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError(("cannot start " + program).c_str());
            break;
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status)) {
            state.SkipWithError((program + " --help did not exit").c_str());
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
}

} // namespace

BENCHMARK_CAPTURE(BM_ToolHelp, sim, "pondaro-sim")->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK_CAPTURE(BM_ToolHelp, levelgen, "pondaro-levelgen")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);
BENCHMARK_CAPTURE(BM_ToolHelp, pack, "pondaro-pack")->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK_CAPTURE(BM_ToolHelp, profile, "pondaro-profile")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);
BENCHMARK_CAPTURE(BM_ToolHelp, content, "pondaro-content")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);
BENCHMARK_CAPTURE(BM_ToolHelp, screens, "pondaro-screens")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);
BENCHMARK_CAPTURE(BM_ToolHelp, game, "pondaro")->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

BENCHMARK_MAIN();
