// Loading the common scene's resources from the built content: every file read and decoded,
// atlas pages made into textures, and each page drawn once by the headless painter (its
// "upload"). Run after `make`; the content step writes the files into the build folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../tests/pellix/CoreTestSupport.h"
#include "BenchSupport.h"
#include "backends/sdl/SdlPainter.h"
#include "pellix/resource/AnimationResource.h"
#include "pellix/resource/ImageResource.h"
#include "pellix/resource/ResourceManager.h"
#include "pellix/resource/VffResource.h"

namespace {

namespace fs = std::filesystem;

struct Entry {
    const char* type;
    const char* id;
    const char* file; // the weak variant where there is one, as the start-up loads
};

// The common scene's nineteen resources, in its load order.
const Entry kScene[] = {
    {"Image", "basicImageResource", "assets/BasicImageResource.xml"},
    {"Vff", "sharedMenus_vff", "assets/shared256.vsa"},
    {"Vff", "monkeyLogo_vff", "assets/logoMonkey256.vsa"},
    {"Xml", "sound_xml", "assets/soundConfig.xml"},
    {"Json", "level_json", "data/levels_1_to_100.json"},
    {"Image", "regionMap", "assets/RegionMap/regionMap.xml"},
    {"Image", "slotMachineItems", "assets/SlotMachineItems/slotMachineItems.xml"},
    {"Vff", "slotMachineRewardAnimation_vff", "assets/slotMachineRewardAnimation256.vsa"},
    {"Vff", "outGameMenus_vff", "assets/outGameMenus.vsa"},
    {"Animation", "BirdAnimation", "assets/InGame/BirdAnimation256.ani"},
    {"Animation", "BallAnimation", "assets/InGame/BallAnimation.ani"},
    {"Vff", "inGameMenu_vff", "assets/inGame256.vsa"},
    {"Animation", "BallAnimation2", "assets/InGame/BallAnimation2.ani"},
    {"Json", "game_hopper", "data/game_hopper.json"},
    {"Xml", "FTUE", "assets/FTUE.xml"},
    {"Xml", "ComboFont1", "assets/ComboFont1.xml"},
    {"Xml", "ComboFont2", "assets/ComboFont2.xml"},
    {"Xml", "TikiFont", "assets/TikiFont.xml"},
    {"Xml", "CounterFont", "assets/CounterFont.xml"},
};

// The scene table with the resources whose files are built (all nineteen once every content
// step has run); a missing file would fail the pass.
std::vector<const Entry*> installScene() {
    core::Tables t;
    core::Tables::Scene scene{"gameLoadingAndMask", "com.kelbrin.scene.CommonScene", {}};
    std::vector<const Entry*> used;
    for (const auto& e : kScene) {
        if (!fs::exists(std::string(PONDARO_BINARY_DIR) + "/" + e.file)) continue;
        used.push_back(&e);
        scene.items.emplace_back(e.type, e.id);
        std::string item = core::item(e.id, e.file);
        std::string type = e.type;
        (type == "Image"       ? t.image
         : type == "Animation" ? t.animation
         : type == "Vff"       ? t.vff
         : type == "Xml"       ? t.xml
                               : t.json) += item;
    }
    t.scenes = {scene};
    t.install();
    return used;
}

void drawPages(platform::SdlPainter& painter, const std::vector<std::shared_ptr<platform::Texture>>& pages) {
    painter.beginFrame(0xFF000000);
    for (const auto& p : pages) painter.drawTexture(*p, platform::Matrix{}, 1.0f);
    painter.endFrame();
}

void BM_LoadCommonSceneResources(benchmark::State& state) {
    core::resetAll();
    platform::Storage::setApplicationDir(PONDARO_BINARY_DIR);
    const auto used = installScene();
    if (used.empty()) {
        state.SkipWithError("no built content; run make first");
        return;
    }
    platform::SdlPainter painter(640, 960);
    std::size_t pages = 0;
    for (auto _ : state) {
        pellix::ResourceManager manager;
        manager.loadSceneResources("gameLoadingAndMask");
        platform::MainLoop::instance().runUntil([&] { return !manager.isLoading(); }, 60000);
        std::vector<std::shared_ptr<platform::Texture>> textures;
        for (const auto* e : used) {
            auto r = manager.getReferenceByID(e->id, false);
            if (!r || !r->loaded) {
                state.SkipWithError((std::string(e->id) + " did not load").c_str());
                return;
            }
            if (auto img = std::dynamic_pointer_cast<pellix::ImageResource>(r); img && img->texture())
                textures.push_back(img->texture());
            if (auto c = std::dynamic_pointer_cast<pellix::ContainerResource>(r))
                for (const auto& a : c->atlases()) textures.push_back(a->texture());
        }
        drawPages(painter, textures);
        pages = textures.size();
    }
    state.counters["resources"] = double(used.size());
    state.counters["pages"] = double(pages);
    core::resetAll();
}
BENCHMARK(BM_LoadCommonSceneResources)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(5));

} // namespace

BENCHMARK_MAIN();
