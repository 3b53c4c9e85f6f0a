// The first opening of each screen after a level, as a player meets it: the dialog built from the
// built menu pack and bound, filled, and its first frame drawn by the headless software painter.
// Run after `make`; the content step writes the packs into the build folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "pellix/resource/VffResource.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"
#include "platform/Storage.h"
#include "platform/display/DisplayKit.h"
#include "platform/display/Sprite.h"
#include "ui/LeaderBoardBragMenu.h"
#include "ui/OutroMenu.h"
#include "ui/SendBonusMenu.h"

using namespace pondaro;

namespace {

namespace fs = std::filesystem;

// The stream is not checked after opening: a missing file gives an empty string, so loadFromBytes
// alone decides whether the caller gets a pack or null.
std::shared_ptr<pellix::VffResource> pack(const std::string& file) {
    const fs::path path = fs::path(PONDARO_BINARY_DIR) / "assets" / file;
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto res = std::make_shared<pellix::VffResource>("assets/" + file);
    std::string why;
    if (!res->loadFromBytes(file, bytes.str(), &why)) return nullptr;
    return res;
}

// The library may call a benchmark function several times while it settles on an iteration count,
// so all the setup here must be repeatable. Loading the pack stays outside the timed loop.
template <class T>
void firstOpening(benchmark::State& state, const std::string& file, const std::string& menuId, std::any data) {
    platform::Storage::setApplicationDir(PONDARO_BINARY_DIR);
    auto menus = pack(file);
    if (!menus) {
        state.SkipWithError("the built menus are not there: run make first");
        return;
    }
    platform::MainLoop loop(std::make_shared<platform::VirtualClock>());
    auto root = std::make_shared<platform::Sprite>();
    platform::DisplayKit::Config c;
    c.backend = platform::DisplayKit::Backend::Software;
    c.driveLoop = false;
    // The callback captures root by reference and the kit is handed the loop, so both are declared
    // first and, destroyed in reverse order, outlive the kit.
    platform::DisplayKit kit([&] { return root; }, platform::Rectangle{}, c, loop);
    kit.start();
    loop.turn();
    // These statics are filled for every T, before the first dialog is created.
    LeaderBoardBragMenu::currentLevelRank = 2;
    LeaderBoardBragMenu::friendsBeaten = {{{"qid", "7"}, {"value", 10}}, {{"qid", "8"}, {"value", 20}}};
    for (auto _ : state) {
        auto dialog = BaseDisplayObject::create<T>(menus, menuId);
        dialog->setData(data);
        root->addChild(dialog);
        kit.renderFrame();
        // Teardown is not timed, but it must happen: a dialog left under root would be drawn again
        // in the next iteration's frame.
        state.PauseTiming();
        dialog->removeFromParent();
        dialog->dispose();
        state.ResumeTiming();
    }
    platform::ResetList::resetForTests(platform::Layer::pondaro);
}

void BM_FirstOpening_Result(benchmark::State& state) {
    OutroMenu::VIEW_TYPE = 1;
    // std::any matches exact types, so 3u is held as unsigned int and a cast to int would fail.
    firstOpening<OutroMenu>(state, "inGame256.vsa", OutroMenu::MENU_ID, std::any(3u));
}
void BM_FirstOpening_SendBonus(benchmark::State& state) {
    std::vector<SendBonusMenu::Entry> used = {{"7", "pink", 1200}, {"8", "fire_ball", 300}};
    firstOpening<SendBonusMenu>(state, "inGame256.vsa", SendBonusMenu::MENU_ID, std::any(used));
}
void BM_FirstOpening_RankAndBrag(benchmark::State& state) {
    // The any is empty here; the rank and the beaten friends are set as statics in firstOpening.
    firstOpening<LeaderBoardBragMenu>(state, "shared256.vsa", LeaderBoardBragMenu::MENU_ID, std::any());
}

} // namespace

BENCHMARK(BM_FirstOpening_Result)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstOpening_SendBonus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstOpening_RankAndBrag)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
