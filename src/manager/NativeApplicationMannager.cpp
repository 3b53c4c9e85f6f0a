#include "manager/NativeApplicationMannager.h"

#include "app/GameMain.h"
#include "app/GlobalEngine.h"
#include "app/GlobalValue.h"
#include "manager/ISyncManager.h"
#include "app/events/ApplicationEvents.h"
#include "logging/Logger.h"
#include "manager/ArtDialogManager.h"
#include "manager/GameSoundManager.h"
#include "pellix/Pellix.h"
#include "pellix/define/Device.h"
#include "platform/AppEvents.h"
#include "platform/KeyEvent.h"
#include "ui/ArtDialog.h"

namespace pondaro {

namespace {
bool isAndroid() {
    auto* root = pellix::Pellix::current();
    return root && root->osKind == pellix::Device::ANDROID;
}
} // namespace

NativeApplicationMannager::NativeApplicationMannager() {
    auto& app = platform::AppEvents::instance();
    tokens_.push_back(app.addEventListener(platform::AppEvents::DEACTIVATE, [this](platform::Event&) { onDeactivate(); }));
    tokens_.push_back(app.addEventListener(platform::AppEvents::ACTIVATE, [this](platform::Event&) { onActivate(); }));
    if (isAndroid()) {
        app.setKeepAwake(true);
        tokens_.push_back(app.addEventListener(platform::AppEvents::KEY_DOWN, [this](platform::Event& e) {
            auto* key = dynamic_cast<platform::KeyEvent*>(&e);
            if (!key || key->keyCode() != platform::AppEvents::KEY_BACK) return;
            if (onBackKey()) key->preventDefault();
        }));
    }
}

NativeApplicationMannager::~NativeApplicationMannager() { dispose(); }

void NativeApplicationMannager::dispose() {
    for (auto& t : tokens_) platform::AppEvents::instance().removeEventListener(t);
    tokens_.clear();
}

void NativeApplicationMannager::onDeactivate() {
    if (auto* root = pellix::Pellix::current()) root->triggerMainRender(false);
    if (isAndroid()) GameSoundManager::closeSoundAndMusic();
    auto* main = GameMain::instanceOrNull();
    if (main && main->currentSceneName() == GameMain::GAME_SCENE && main->currentMenuID() != "pauseMenu/pauseMenu") {
        pausedOnDeactivate = true;
        main->changeMenu("pauseMenu/pauseMenu");
    }
}

void NativeApplicationMannager::onActivate() {
    if (!isAndroid()) return;
    if (auto* root = pellix::Pellix::current()) root->triggerMainRender(true);
    GameSoundManager::openSoundAndMusic();
}

void NativeApplicationMannager::saveData() {
    static const auto log = qdk::Logger::getLogger<NativeApplicationMannager>();
    if (!GlobalValue::syncManager) {
        log->warn("Back key before any sync manager exists: the player's data is not saved");
        return;
    }
    GlobalValue::syncManager->save(GlobalEngine::loggedInUserBlob());
}

bool NativeApplicationMannager::onBackKey() {
    static const auto log = qdk::Logger::getLogger<NativeApplicationMannager>();
    if (isDealDialog) {
        BackKeyEvent e(BackKeyEvent::BACK_KEY);
        dispatchEvent(e);
        return true;
    }
    if (isArtDialog) {
        BackKeyEvent e(BackKeyEvent::ART_DIALOG_BACK_KEY);
        dispatchEvent(e);
        return true;
    }
    auto* main = GameMain::instanceOrNull();
    if (!main) return false;
    if (main->currentSceneName() == GameMain::GAME_SCENE) {
        if (pausedOnDeactivate && main->currentMenuID() == "pauseMenu/pauseMenu") {
            pausedOnDeactivate = false;
            ContinueGameEvent e(ContinueGameEvent::CONTINUE_GAME);
            dispatchEvent(e);
        } else if (main->currentMenuID() != "pauseMenu/pauseMenu") {
            main->changeMenu("pauseMenu/pauseMenu");
            saveData();
        }
        return true;
    }
    const std::string& menu = main->currentMenuID();
    if (menu == GameMain::TITLE_MENU) {
        saveData();
        log->info("Back key on the title menu: leaving the game");
        return false;
    }
    if (menu == "regionNavigation/regionMenu") main->changeMenu(GameMain::TITLE_MENU);
    else if (menu == "levelNavigation/LevelNavigation") main->changeMenu("regionNavigation/regionMenu");
    return true;
}

} // namespace pondaro
