/*
 * Turns the platform's application events into rendering, sound, saving and pause actions. The
 * constructor picks the listeners by platform: Android gets the back key, the keep-awake flag and
 * an activation handler that also reopens the sound, other systems only resume rendering.
 * Deactivation and the back key share pauseGame(), which records the pause in static flags, so a
 * level already paused is not paused again.
 */
#include "manager/NativeApplicationMannager.h"

#include "engine/model/ModelManager.h"
#include "kit/ApplicationEvents.h"
#include "kit/GameSoundManager.h"
#include "kit/Navigator.h"
#include "logging/Logger.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "pellix/Pellix.h"
#include "pellix/define/Device.h"
#include "platform/AppEvents.h"
#include "platform/KeyEvent.h"

namespace pondaro {

namespace {
bool isAndroid() {
    auto* root = pellix::Pellix::current();
    return root && root->osKind == pellix::Device::ANDROID;
}

void render(bool on) {
    if (auto* root = pellix::Pellix::current()) root->triggerMainRender(on);
}

} // namespace

bool NativeApplicationMannager::deactiveShow() { return s_deactiveShow; }
void NativeApplicationMannager::setDeactiveShow(bool on) { s_deactiveShow = on; }
std::string NativeApplicationMannager::activeBackMenuName() { return s_activeBackMenuName; }
void NativeApplicationMannager::setActiveBackMenuName(const std::string& id) { s_activeBackMenuName = id; }

NativeApplicationMannager::NativeApplicationMannager() {
    auto& app = platform::AppEvents::instance();
    tokens_.push_back(
        app.addEventListener(platform::AppEvents::DEACTIVATE, [this](platform::Event&) { onDeactivate(); }));
    if (isAndroid()) {
        tokens_.push_back(
            app.addEventListener(platform::AppEvents::ACTIVATE, [this](platform::Event&) { onAndroidActivate(); }));
        tokens_.push_back(app.addEventListener(platform::AppEvents::KEY_DOWN, [this](platform::Event& e) {
            auto* key = dynamic_cast<platform::KeyEvent*>(&e);
            if (!key || key->keyCode() != platform::AppEvents::KEY_BACK) return;
            if (onBackKey()) key->preventDefault();
        }));
        app.setKeepAwake(true);
    } else {
        tokens_.push_back(
            app.addEventListener(platform::AppEvents::ACTIVATE, [this](platform::Event&) { onActivate(); }));
    }
}

NativeApplicationMannager::~NativeApplicationMannager() { dispose(); }

void NativeApplicationMannager::dispose() {
    for (auto& t : tokens_) platform::AppEvents::instance().removeEventListener(t);
    tokens_.clear();
}

void NativeApplicationMannager::onDeactivate() {
    render(false);
    auto* main = Navigator::current();
    if (main && main->currentSceneName() == Navigator::GAME_SCENE && !deactiveShow()) pauseGame();
    // Comes before the local copy below because it brings the player's blob up to date with the
    // profile; in the other order the copy could miss the latest changes.
    saveData();
    // The app may never come back: what the player saw is on the device's disk before it goes.
    // The upload keeps its own time (the level's end, the save timer).
    if (auto& mm = ModelManager::instance(); mm.isInitialized()) mm.keepLocalCopy();
    // Closed on Android only, since onAndroidActivate() is the one activation handler that opens
    // the sound again.
    if (isAndroid()) GameSoundManager::closeSoundAndMusic();
}

void NativeApplicationMannager::onActivate() { render(true); }

void NativeApplicationMannager::onAndroidActivate() {
    render(true);
    GameSoundManager::openSoundAndMusic();
}

void NativeApplicationMannager::pauseGame() {
    // Set before the early return below, so the level counts as paused even when the pause,
    // settings or confirmation dialog is already up and no new one is opened.
    setDeactiveShow(true);
    auto* main = Navigator::current();
    const std::string current = main ? main->currentMenuID() : std::string();
    const bool shown = main && main->levelMenuShown(current);
    // A menu that is not shown as one of the level's is stored as an empty name, which also
    // replaces the name left by an earlier pause.
    setActiveBackMenuName(shown ? current : std::string());
    if (current == PAUSE_MENU || current == SETTING_MENU || current == CONFIRMATION_MENU) return;
    if (main && main->hasScene()) main->changeMenu(PAUSE_MENU);
}

void NativeApplicationMannager::saveData() {
    if (auto& ppm = GlobalValue::playerProManager) ppm->saveData();
}

bool NativeApplicationMannager::onBackKey() {
    static const auto log = qdk::Logger::getLogger<NativeApplicationMannager>();
    // The deal dialog is asked first and wins if both flags are set. The key is only announced as
    // an event here; closing the dialog is up to the listeners.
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
    auto* main = Navigator::current();
    if (!main) return false;
    if (main->currentSceneName() == Navigator::GAME_SCENE) {
        // In a level the key alternates between pausing and continuing. The continue branch only
        // sends the event and does not clear the flag, so a listener has to do that before the
        // next press can pause again.
        if (deactiveShow()) {
            ContinueGameEvent e(ContinueGameEvent::CONTINUE_GAME);
            dispatchEvent(e);
        } else {
            pauseGame();
            saveData();
        }
        return true;
    }
    const std::string menu = main->currentMenuID();
    if (menu == Navigator::TITLE_MENU) {
        saveData();
        log->info("Back key on the title menu: leaving the game");
        return false;
    }
    // Goes one screen back: level navigation to the region menu, the region menu to the title. On
    // any other menu nothing changes, yet the key still counts as handled, so the app does not
    // close.
    if (menu == REGION_MENU)
        main->changeMenu(Navigator::TITLE_MENU);
    else if (menu == LEVEL_NAVIGATION_MENU)
        main->changeMenu(REGION_MENU);
    return true;
}

} // namespace pondaro
