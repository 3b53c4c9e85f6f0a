// Loading and checking the whole level file, as a level start and the start-up check do.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "game/definition/LevelCheck.h"

namespace {

// Returns the file's bytes unchanged: binary mode keeps line ends as they are, so the string's
// size is the file's size. A file that cannot be opened throws instead of giving an empty text.
std::string slurp(const std::string& name) {
    std::ifstream f(std::string(PONDARO_SOURCE_DIR) + "/content/data/" + name, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read content/data/" + name);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void BM_LoadAndValidateLevels(benchmark::State& state) {
    const std::string levels = slurp("levels_1_to_100.json"), hoppers = slurp("game_hopper.json");
    for (auto _ : state) {
        // Both texts were read before the loop, so the timing covers parsing and checking but no
        // disk access.
        auto l = nlohmann::json::parse(levels);
        auto h = nlohmann::json::parse(hoppers);
        auto faults = pondaro::LevelCheck::checkFiles(l, h);
        if (!faults.empty()) state.SkipWithError(faults.front().c_str());
        benchmark::DoNotOptimize(faults);
    }
    // Bytes per pass are both texts together, which turns the time into a parsing and checking
    // rate.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(levels.size() + hoppers.size()));
}
BENCHMARK(BM_LoadAndValidateLevels)->Unit(benchmark::kMillisecond);

// Parses once, outside the loop, so only the check of the level keyed "100" is timed.
void BM_ValidateOneLevel(benchmark::State& state) {
    auto l = nlohmann::json::parse(slurp("levels_1_to_100.json"));
    auto h = nlohmann::json::parse(slurp("game_hopper.json"));
    for (auto _ : state) benchmark::DoNotOptimize(pondaro::LevelCheck::checkLevel("100", l, h));
}
BENCHMARK(BM_ValidateOneLevel)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
