// The region map under a finger: the game booted headless in process with the sample player
// logged in, the map dragged page by page across every region and back, then each region's level
// navigation opened in turn (behind its loading screen, its atlas swapped in) and the map shown
// again between them. Reported: the mean and worst frame of each (the loop's update and the
// software painter's draw; the frames behind the loading screen apart), and resident memory after region 1 and after
// the last region, with the peak, which must not grow with the number of regions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "app/GameMain.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "manager/PlayerProManager.h"
#include "objects/RegionObject.h"
#include "platform/display/DisplayKit.h"
#include "platform/display/TouchProcessor.h"
#include "scene/CommonScene.h"
#include "ui/GameLoading.h"
#include "ui/RegionHolderGroup.h"
#include "ui/RegionMenu.h"
#include "ui/harness/ScreenHarness.h"

using namespace pondaro;

namespace {

const std::string kMap = "regionNavigation/regionMenu";
const std::string kLevels = "levelNavigation/LevelNavigation";

bool loadingShown() {
    auto* main = GameMain::instanceOrNull();
    auto loading = main && main->commonScene() ? main->commonScene()->gameLoading() : nullptr;
    return loading && loading->stage();
}

void BM_MapDragAndLevelNavigation(benchmark::State& state) {
    if (!bench::contentBuilt({"assets/outGameMenus.vsa", "assets/RegionMap/regionMap.xml"})) {
        state.SkipWithError("the game content is not built");
        return;
    }
    // The sample has a free spin waiting and the served reply a promotion: neither may open by
    // itself over the map.
    RegionMenu::autoOpenSlotMachine = false;
    uitest::ScreenHarness game;
    auto reply = uitest::ScreenHarness::servedReply();
    reply["runtimeData"].erase("MOBILE_PROMOTION");
    // Every level reached, so that every region is open and a drag can reach it.
    auto blob = uitest::ScreenHarness::sampleBlob();
    auto reached = nlohmann::ordered_json::array();
    for (int i = 0; i < 100; ++i)
        reached.push_back({{"isLocked", false}, {"highScore", 20000 + 10 * i}, {"stars", 1 + i % 3}});
    blob["levelsInfo"] = reached;
    game.login("1", "100000000000001", blob, reply);
    game.open(kMap);
    game.seconds(1);
    auto map = std::dynamic_pointer_cast<RegionMenu>(game.screen(kMap));
    const auto regions = GlobalValue::playerProManager ? GlobalValue::playerProManager->myRegionData()
                                                       : std::vector<std::shared_ptr<RegionObject>>{};
    if (!map || regions.empty()) {
        state.SkipWithError("the region map did not open");
        return;
    }
    auto& touch = game.displayKit().touchProcessor();
    auto frame = [&game](bench::FrameStats& into) { bench::timed(into, [&game] { game.frames(1); }); };
    // One page: a finger on the region shown, a short flick (its last step chooses one region
    // on), lifted, the strip snapping.
    auto swipe = [&](float dx, bench::FrameStats& into) {
        auto holder = game.find("regionHolder" + std::to_string(map->current()));
        if (!holder) return;
        const platform::Point at = uitest::ScreenHarness::stagePosition(*holder);
        touch.began(at.x, at.y);
        frame(into);
        for (int i = 1; i <= 2; ++i) {
            touch.moved(at.x + dx * float(i) / 2.f, at.y);
            frame(into);
        }
        touch.ended(at.x + dx, at.y);
        for (int i = 0; i < 30; ++i) frame(into);
    };

    // The level navigation's frames apart from those behind its loading screen (where the
    // region's atlas is read).
    bench::FrameStats drag, levels, loading;
    double afterFirst = 0, afterLast = 0, afterSweep1 = 0;
    // The map opens on the last region reached; the sweep starts from the first.
    bench::FrameStats unused;
    for (int guard = 0; map->current() > 1 && guard < 50; ++guard) swipe(80, unused);
    int visited = 1;
    for (auto _ : state) {
        for (int i = 1; i < map->regionCount(); ++i) {
            swipe(-80, drag);
            visited = std::max(visited, map->current());
        }
        for (int i = map->regionCount(); i > 1; --i) swipe(80, drag);
        for (size_t r = 0; r < regions.size(); ++r) {
            MenuSession::get().selectRegionObj = regions[r];
            GameMain::getInstance().changeMenu(kLevels);
            for (int f = 0; f < 600 && (f < 60 || loadingShown() || game.currentMenu() != kLevels); ++f)
                frame(loadingShown() ? loading : levels);
            if (r == 0 && afterFirst == 0) afterFirst = bench::residentMiB();
            GameMain::getInstance().changeMenu(kMap);
            for (int f = 0; f < 60; ++f) frame(levels);
        }
        afterLast = bench::residentMiB();
        if (afterSweep1 == 0) afterSweep1 = afterLast;
    }
    state.counters["regions"] = double(regions.size());
    // The farthest region the drags reached: the sweep really went across the map.
    state.counters["regions_dragged_to"] = double(visited);
    state.counters["drag_mean_ms"] = drag.meanMs();
    state.counters["drag_worst_ms"] = drag.worstMs();
    state.counters["levels_mean_ms"] = levels.meanMs();
    state.counters["levels_worst_ms"] = levels.worstMs();
    state.counters["loading_mean_ms"] = loading.meanMs();
    state.counters["loading_worst_ms"] = loading.worstMs();
    state.counters["rss_region1_MiB"] = afterFirst;
    state.counters["rss_last_region_MiB"] = afterLast;
    // The sweeps after the first, where nothing is made for the first time any more.
    state.counters["rss_growth_later_sweeps_MiB"] = afterLast - afterSweep1;
    state.counters["peak_rss_MiB"] = bench::peakResidentMiB();
}
BENCHMARK(BM_MapDragAndLevelNavigation)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));

} // namespace

BENCHMARK_MAIN();
