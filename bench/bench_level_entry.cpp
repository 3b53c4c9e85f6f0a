// Entering and leaving level 1 a hundred times headless, in process: the time per entry (scene
// switch, level set-up, first frame, teardown back to the map) and resident memory at the title,
// in the level and after the hundred entries, with its growth over the run, where a leak of the
// level shows.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "BenchSupport.h"
#include "app/CompositionRoot.h"
#include "app/GameMain.h"
#include "game/world/GameGlobal.h"
#include "manager/ConfigManager.h"
#include "manager/GlobalValue.h"
#include "pellix/scene/MainScene.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"
#include "platform/Storage.h"
#include "scene/LevelSelection.h"

namespace {

bool runUntil(pondaro::CompositionRoot& root, const std::function<bool()>& done) {
    return bench::runUntil(root, done) >= 0;
}

void BM_EnterAndLeaveLevel1(benchmark::State& state) {
    if (!bench::contentBuilt({"assets/InGame/BallAnimation.ani"})) {
        state.SkipWithError("the game content is not built");
        return;
    }
    platform::ResetList::resetForTests(platform::Layer::pondaro);
    platform::Storage::setApplicationDir(PONDARO_BINARY_DIR);
    pondaro::CompositionRoot root(bench::headlessGame());
    root.startGame();
    if (!runUntil(root, bench::atTitle)) {
        state.SkipWithError(("no title menu: " + root.startupError()).c_str());
        return;
    }
    auto* main = pondaro::GameMain::instanceOrNull();
    const double atTitleMiB = bench::residentMiB();
    const nlohmann::json* table =
        pondaro::GlobalValue::configManager->getConfigFile(pondaro::ConfigManager::REGION_LEVEL_FILE);
    std::string error;
    if (!table || !pondaro::LevelSelection::buildRegions(*table).empty() ||
        !pondaro::LevelSelection::selectLevel(1, error)) {
        state.SkipWithError("level 1 is not on the map");
        return;
    }
    auto inLevel = [main] {
        return main->mainScene() && main->mainScene()->sceneName() == pondaro::GameMain::GAME_SCENE &&
               pondaro::GameGlobal::gameScene != nullptr;
    };
    auto inMap = [main] {
        return main->mainScene() && main->mainScene()->sceneName() == pondaro::GameMain::GAME_MENU_SCENE &&
               main->currentMenuID() != pondaro::GameMain::LOADING_MENU;
    };
    bool ok = true;
    double inLevelMiB = 0;
    auto once = [&] {
        main->changeMenu("", pondaro::GameMain::GAME_SCENE);
        ok = runUntil(root, inLevel) && ok;
        root.loop().run(2);
        if (inLevelMiB == 0) inLevelMiB = bench::residentMiB();
        main->changeMenu("regionNavigation/regionMenu", pondaro::GameMain::GAME_MENU_SCENE);
        ok = runUntil(root, inMap) && ok;
    };
    once(); // warm: pools, pictures and fonts made on first use
    const double before = bench::residentMiB();
    int entries = 0;
    for (auto _ : state) {
        once();
        ++entries;
    }
    if (!ok) state.SkipWithError("an entry or a return did not arrive");
    const double after = bench::residentMiB();
    state.counters["rss_title_MiB"] = atTitleMiB;
    state.counters["rss_in_level_MiB"] = inLevelMiB;
    state.counters["rss_after_MiB"] = after;
    state.counters["rss_growth_MiB"] = after - before;
    state.counters["entries"] = entries;
}
BENCHMARK(BM_EnterAndLeaveLevel1)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(100));

} // namespace

BENCHMARK_MAIN();
