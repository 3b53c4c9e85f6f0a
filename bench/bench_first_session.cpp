// Resident memory over a guest's real first session: the game booted headless in process on its
// own local server, playing docs/examples/first-session.txt (title, "Play" as a guest, the region
// map, region 1's level page, level 1's intro, the level won, the result, the level page again,
// the map, the cash store, a purchase, the map). Reported: resident memory at each of the
// script's milestones, the highest resident memory seen at any frame of the session and the
// process's peak (VmHWM), with the session's wall time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "BenchSupport.h"
#include "app/CompositionRoot.h"
#include "engine/ServerSelection.h"
#include "platform/MainLoop.h"
#include "platform/Random.h"
#include "platform/ResetList.h"
#include "platform/Script.h"
#include "platform/Storage.h"

namespace fs = std::filesystem;

namespace {

const std::string kScript = std::string(PONDARO_SOURCE_DIR) + "/docs/examples/first-session.txt";

// The script's "# milestone FRAME NAME" lines.
std::map<uint64_t, std::string> milestones() {
    std::map<uint64_t, std::string> out;
    std::ifstream in(kScript);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string hash, word, name;
        uint64_t frame = 0;
        if (s >> hash >> word >> frame >> name && hash == "#" && word == "milestone") out[frame] = name;
    }
    return out;
}

// Resident memory in MiB from /proc/self/statm (cheap enough to read every frame).
double residentNowMiB() {
    std::ifstream in("/proc/self/statm");
    long size = 0, resident = 0;
    in >> size >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_FirstSession(benchmark::State& state) {
    if (!bench::contentBuilt({"assets/sharedMenus.vsa", "pondaro-server"})) {
        state.SkipWithError("the game content or the local server is not built");
        return;
    }
    const auto marks = milestones();
    if (marks.empty()) {
        state.SkipWithError(("no milestones in " + kScript).c_str());
        return;
    }
    std::map<std::string, double> at;
    double highest = 0;
    uint64_t highestFrame = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        const fs::path scratch = fs::temp_directory_path() / ("pondaro-first-session-" + std::to_string(::getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        platform::ResetList::resetForTests(platform::Layer::pondaro);
        platform::Storage::setApplicationDir(PONDARO_BINARY_DIR);
        platform::Storage::setStorageDir((scratch / "data").string());
        platform::Random::seed(3);
        std::string error;
        auto script = platform::Script::load(kScript, &error);
        if (!script) {
            state.SkipWithError(error.c_str());
            break;
        }
        uint64_t quitFrame = 4000;
        for (const auto& e : script->events())
            if (e.kind == platform::Script::Kind::Quit) quitFrame = std::min(quitFrame, e.frame);
        {
            pondaro::ServerSelection server;
            pondaro::ServerSelection::Request request;
            request.serverProgram = std::string(PONDARO_BINARY_DIR) + "/pondaro-server";
            if (!server.choose(request, &error) || !server.startedServer()) {
                state.SkipWithError(("no local server: " + error + server.note()).c_str());
                break;
            }
            auto options = bench::headlessGame();
            options.scripted = true;
            pondaro::CompositionRoot root(options);
            root.startGame(std::make_unique<platform::Script>(std::move(*script)));
            auto& loop = root.loop();
            // To the script's quit (the run that meets it returns at once).
            while (loop.frameCount() <= quitFrame && root.startupError().empty()) {
                const uint64_t before = loop.frameCount();
                loop.run(1);
                const double now = residentNowMiB();
                if (now > highest) {
                    highest = now;
                    highestFrame = loop.frameCount() - 1;
                }
                // The milestone frame has just been drawn: its index is the frame count less one.
                auto m = marks.find(loop.frameCount() - 1);
                if (m != marks.end()) at[m->second] = now;
                if (loop.frameCount() == before) break;
            }
            frames = loop.frameCount();
            if (!root.startupError().empty()) {
                state.SkipWithError(("start-up stopped: " + root.startupError()).c_str());
                break;
            }
        }
        fs::remove_all(scratch);
    }
    for (const auto& [frame, name] : marks)
        if (at.count(name)) state.counters["rss_" + name + "_MiB"] = at[name];
    state.counters["rss_highest_MiB"] = highest;
    // Where that was, to read against the milestones' frames.
    state.counters["rss_highest_frame"] = double(highestFrame);
    state.counters["peak_rss_MiB"] = bench::peakResidentMiB();
    state.counters["frames"] = double(frames);
    if (at.size() != marks.size()) state.SkipWithError("the session did not reach every milestone");
}
BENCHMARK(BM_FirstSession)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
