// The first opening of each level dialog, as a player meets it: the game booted headless in
// process, the sample player logged in and level 9 entered; then each dialog built from the
// game's loaded menu pack, bound, filled, put on the level scene and its first frame run (the
// loop's update and the software painter's draw). That whole stretch is the hitch. Beside it,
// the intro's frames while its leaderboard strip drifts.
// Run after `make`: the content step writes the packs into the build folder.
#include <benchmark/benchmark.h>

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/GameMain.h"
#include "game/world/GameGlobal.h"
#include "manager/ArtDialogManager.h"
#include "manager/GlobalValue.h"
#include "pellix/resource/ResourceManager.h"
#include "pellix/resource/VffResource.h"
#include "scene/GameScene.h"
#include "scene/LevelFlowHooks.h"
#include "ui/LeaderBoardBragMenu.h"
#include "ui/OutroMenu.h"
#include "ui/SendBonusMenu.h"
#include "ui/base/BaseUI.h"
#include "ui/base/LevelMenuAdapter.h"
#include "ui/base/LevelMenuRegistry.h"
#include "ui/base/MenuClassTable.h"
#include "ui/harness/ScreenHarness.h"

using namespace pondaro;

namespace {

const std::string kInGame = "inGameMenu_vff";
const std::string kShared = "sharedMenus_vff";

// One game for the whole program: booting it is seconds, and every dialog opens over the same
// level, as in play.
std::unique_ptr<uitest::ScreenHarness> s_game;

uitest::ScreenHarness* game() {
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (!bench::contentBuilt({"assets/inGame256.vsa", "assets/shared256.vsa", "assets/InGame/BallAnimation.ani"}))
            return nullptr;
        s_game = std::make_unique<uitest::ScreenHarness>();
        if (!s_game->startupError().empty() || s_game->currentMenu() != GameMain::TITLE_MENU) return nullptr;
        s_game->login();
        s_game->enterLevel(9);
        if (!GameScene::current()) return nullptr;
    }
    return GameScene::current() ? s_game.get() : nullptr;
}

// Builds the menu as the level scene does (a level-flow class, else the menu class over the
// loaded pack), fills it and puts it on the scene.
std::shared_ptr<ILevelMenu> openOnScene(const std::string& uiName, const std::string& resourceId,
                                        const std::any& data) {
    auto menu = LevelMenuRegistry::create(uiName, resourceId);
    if (!menu) {
        auto pack = GlobalValue::resManager->getReferenceAs<pellix::VffResource>(resourceId, false);
        auto ui = MenuClassTable::create(uiName, pack);
        ui->setResourceId(resourceId);
        menu = std::make_shared<LevelMenuAdapter>(ui);
    }
    menu->setData(data);
    if (auto view = menu->view()) {
        GameScene::current()->addChild(view);
        auto* ui = dynamic_cast<BaseUI*>(view.get());
        if (ui && ui->isDialog()) GlobalValue::adjustSizeAndPosition(*view);
    }
    menu->toTop();
    return menu;
}

void closeOnScene(const std::shared_ptr<ILevelMenu>& menu) {
    if (!menu) return;
    if (auto view = menu->view()) view->removeFromParent();
    menu->dispose();
}

struct Dialog {
    std::string name;
    // Makes and shows the dialog; the answer closes and drops it.
    std::function<std::function<void()>()> open;
};

std::function<std::function<void()>()> menuOpener(std::string uiName, std::string resourceId, std::any data,
                                                  std::function<void()> before = nullptr) {
    return [=] {
        if (before) before();
        auto menu = openOnScene(uiName, resourceId, data);
        return std::function<void()>([menu] { closeOnScene(menu); });
    };
}

// A HUD piece of the level with its side panel slid out.
std::function<std::function<void()>()> panelOpener(std::string uiName) {
    return [=] {
        auto hud = LevelMenuRegistry::create(uiName, kInGame);
        if (!hud) {
            auto pack = GlobalValue::resManager->getReferenceAs<pellix::VffResource>(kInGame, false);
            hud = std::make_shared<LevelMenuAdapter>(MenuClassTable::create(uiName, pack));
        }
        if (auto v = hud->view()) GameScene::current()->addChild(v);
        if (LevelFlowHooks::showPanel) LevelFlowHooks::showPanel(*hud, true);
        return std::function<void()>([hud] { closeOnScene(hud); });
    };
}

const std::vector<Dialog>& dialogs() {
    static const std::vector<Dialog> all = [] {
        std::vector<SendBonusMenu::Entry> used = {{"100000000000002", "pink", 1200},
                                                  {"100000000000003", "fire_ball", 300}};
        auto rank = [] {
            LeaderBoardBragMenu::currentLevelRank = 2;
            LeaderBoardBragMenu::friendsBeaten = {{{"qid", "100000000000002"}, {"value", 10}},
                                                  {{"qid", "100000000000003"}, {"value", 20}}};
        };
        std::vector<Dialog> d = {
            // The level's own frame under no dialog, the floor of every figure below.
            {"none_level_frame_only", [] { return std::function<void()>([] {}); }},
            {"intro", menuOpener("introMenu/Intro", kShared, std::string("9"))},
            {"desperate_buy", menuOpener(GameScene::RUN_OUT_BUBBLES_UINAME, kInGame, std::any())},
            {"pause", menuOpener(GameScene::PAUSE_MENU_UINAME, kInGame, std::string("9"))},
            {"powerup_panel", panelOpener(GameScene::POWER_UP_UINAME)},
            {"help", menuOpener(GameScene::HELP_UINAME, kShared, std::string(GameScene::PAUSE_MENU_UINAME))},
            {"result_won", menuOpener(OutroMenu::MENU_ID, kInGame, std::any(3u), [] { OutroMenu::VIEW_TYPE = 1; })},
            {"result_lost", menuOpener(OutroMenu::MENU_ID, kInGame, std::any(0u), [] { OutroMenu::VIEW_TYPE = 0; })},
            {"send_bonus", menuOpener(SendBonusMenu::MENU_ID, kInGame, std::any(used))},
            {"rank_and_brag", menuOpener(LeaderBoardBragMenu::MENU_ID, kShared, std::any(), rank)},
            {"friend_bubble_panel", panelOpener(GameScene::BFF_HUD_UINAME)},
            {"confirmation", menuOpener(GameScene::CONFIRMATION_MENU_UINAME, kShared, std::any())},
            {"great_job", menuOpener(GameScene::GREAT_JOB_MONKEY_UINAME, kInGame, std::any(3))},
            {"modal",
             [] {
                 ArtDialogManager::release(); // made on first use: drop it so each opening is a first
                 ArtDialogManager::showConfirm("Error", "Please check your internet connection and try again.", "Retry",
                                               "Cancel");
                 return std::function<void()>([] {
                     ArtDialogManager::close();
                     ArtDialogManager::release();
                 });
             }},
        };
        return d;
    }();
    return all;
}

void firstOpening(benchmark::State& state, const Dialog& dialog) {
    auto* g = game();
    if (!g) {
        state.SkipWithError("the game did not boot into a level (is the content built?)");
        return;
    }
    bench::FrameStats hitch;
    for (auto _ : state) {
        bench::Stopwatch w;
        auto close = dialog.open();
        g->frames(1); // the first frame: the loop's update and the software draw
        hitch.add(w.seconds());
        state.PauseTiming();
        close();
        g->frames(1);
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = hitch.worstMs();
}

// The intro over the level, its strip drifting: the mean and worst frame (update and draw).
void BM_IntroFrameWithDriftingStrip(benchmark::State& state) {
    auto* g = game();
    if (!g) {
        state.SkipWithError("the game did not boot into a level (is the content built?)");
        return;
    }
    auto intro = openOnScene("introMenu/Intro", kShared, std::string("9"));
    g->seconds(1); // the slide-in, so the frames below are the strip's
    bench::FrameStats frames;
    for (auto _ : state) bench::timed(frames, [g] { g->frames(1); });
    closeOnScene(intro);
    g->frames(1);
    state.counters["mean_ms"] = frames.meanMs();
    state.counters["worst_ms"] = frames.worstMs();
}

} // namespace

int main(int argc, char** argv) {
    for (const Dialog& d : dialogs())
        benchmark::RegisterBenchmark(("BM_FirstOpening/" + d.name).c_str(),
                                     [&d](benchmark::State& state) { firstOpening(state, d); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(bench::iterations(20));
    benchmark::RegisterBenchmark("BM_IntroFrameWithDriftingStrip", BM_IntroFrameWithDriftingStrip)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(bench::iterations(300));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    s_game.reset(); // the game goes before the statics it stands on
    return 0;
}
