#include "scene/LevelEntry.h"

#include "kit/Navigator.h"
#include "logging/Logger.h"
#include "manager/ConfigManager.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "manager/PlayerProManager.h"
#include "manager/SNManager.h"
#include "pellix/Pellix.h"
#include "pellix/resource/ImageResource.h"
#include "pellix/resource/ResourceManager.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"
#include "scene/LevelSelection.h"
#include "ui/base/MenuClassTable.h"

namespace pondaro {

namespace {
constexpr const char* INTRO_MENU = "introMenu/Intro";
}

void LevelEntry::arm(int levelNumber, bool viaIntro) {
    s_level = levelNumber;
    s_viaIntro = viaIntro;
    s_entered = false;
    s_error.clear();
    auto& loop = platform::MainLoop::instance();
    if (s_listener) loop.removeFrameListener(s_listener);
    s_listener = loop.addFrameListener([](int64_t) {
        if (!tryEnter() || !s_listener) return;
        // Not from inside the loop's own frame walk.
        uint64_t id = s_listener;
        s_listener = 0;
        platform::MainLoop::instance().post([id] { platform::MainLoop::instance().removeFrameListener(id); });
    });
}

namespace {
// As the level card does: the level's intro first when the game has one, which starts play.
// The intro spends the energy of the player's profile: a run that skipped the title screen logs
// in as its guest first (on the server of the run, or offline), as the title's play would.
void openLevel(Navigator& main) {
    if (!LevelEntry::viaIntro() || !MenuClassTable::hasClass(INTRO_MENU)) {
        main.changeMenu("", Navigator::GAME_SCENE);
        return;
    }
    auto& profile = GlobalValue::playerProManager;
    auto& sn = GlobalValue::snManager;
    auto open = [] {
        if (Navigator* m = Navigator::current()) m->changeMenu(INTRO_MENU);
    };
    if (profile && !profile->initialized() && sn)
        sn->connectToSN(SNManager::MODE_ANONYMOUS, open, open);
    else
        open();
}
} // namespace

bool LevelEntry::tryEnter() {
    if (s_entered || s_level <= 0) return true;
    Navigator* main = Navigator::current();
    // Start-up is done once the menu scene shows its first menu.
    if (!main || main->isPreloading() || main->currentSceneName() != Navigator::GAME_MENU_SCENE ||
        main->currentMenuID() == Navigator::LOADING_MENU || main->currentMenuID().empty())
        return false;
    s_entered = true;
    const nlohmann::json* table = GlobalValue::configManager
                                      ? GlobalValue::configManager->getConfigFile(ConfigManager::REGION_LEVEL_FILE)
                                      : nullptr;
    std::string fault = table ? LevelSelection::buildRegions(*table) : "the region table is not loaded";
    if (fault.empty()) LevelSelection::selectLevel(s_level, fault);
    if (!fault.empty()) {
        s_error = "--level " + std::to_string(s_level) + ": " + fault;
        qdk::Logger::getLogger<LevelEntry>()->error(s_error);
        platform::MainLoop::instance().quit();
        return true;
    }
    // The region's picture first, as the map loads it, then the level; without it the level
    // still opens, on a plain background.
    auto* root = pellix::Pellix::current();
    std::string name = "Region_" + std::to_string(MenuSession::get().selectRegionObj->regionIndex);
    if (root && root->isWeakDevice) name += "256";
    auto& res = GlobalValue::resManager;
    if (!res) {
        openLevel(*main);
        return true;
    }
    auto picture = std::make_shared<pellix::ImageResource>("assets/RegionMap/" + name + ".xml");
    picture->id = name;
    res->registerDynamicAtlasImageResource(picture);
    auto enter = [] {
        if (Navigator* m = Navigator::current()) openLevel(*m);
    };
    res->getDynamicAtlasImageResource(
        picture,
        [enter](const std::shared_ptr<pellix::ImageResource>& loaded) {
            MenuSession::get().selectedRegionImageResource = loaded;
            enter();
        },
        nullptr,
        [enter](const std::string& message) {
            qdk::Logger::getLogger<LevelEntry>()->warn("region picture: " + message);
            enter();
        });
    return true;
}

void LevelEntry::resetForTests() {
    s_level = 0;
    s_entered = false;
    s_viaIntro = false;
    s_error.clear();
    s_listener = 0;
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "LevelEntry", [] { LevelEntry::resetForTests(); });
} // namespace

} // namespace pondaro
