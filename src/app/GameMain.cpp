/*
 * Carries every screen change from the request to the finished scene. changeMenu either hands a
 * menu to the running scene or stores scene, menu id and data in the _next fields and calls
 * switchSceneWithLoading, which listens for the host's "complete" and starts the load;
 * onSwitchComplete then opens the stored menu. The same completion handler walks the start-up
 * chain begun by initialize, telling its stages apart by _commonScene and _isPreloading. A scene
 * can complete inside the call that loads it, so listeners and state must be in place before the
 * load starts.
 */
#include "app/GameMain.h"

#include <stdexcept>

#include "app/PondaroPellix.h"
#include "engine/GlobalEngine.h"
#include "kit/GameSoundManager.h"
#include "logging/Logger.h"
#include "manager/AdManager.h"
#include "manager/DeltaManager.h"
#include "manager/GlobalValue.h"
#include "manager/ISyncManager.h"
#include "manager/MenuSession.h"
#include "manager/PlayerProManager.h"
#include "manager/SNManager.h"
#include "manager/StatsTrackingManager.h"
#include "pellix/Pellix.h"
#include "pellix/debug/Debug.h"
#include "pellix/event/ResourceEvent.h"
#include "pellix/resource/ResourceManager.h"
#include "pellix/scene/MainScene.h"
#include "pellix/scene/SwitchSceneEvent.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"
#include "platform/display/Stage.h"
#include "scene/CommonScene.h"
#include "scene/GameMenuScene.h"
#include "scene/GameScene.h"
#include "scene/PreloadScene.h"
#include "ui/CommonScreen.h"
#include "ui/GameLoading.h"
#include "ui/base/BaseUI.h"
#include "ui/base/ILevelMenu.h"

namespace pondaro {

namespace {
const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<GameMain>();
    return logger;
}

// The preloader is drawn at the production size and stretched over the screen.
void fitToOverlay(platform::DisplayObject& o, const platform::Stage& overlay) {
    // Each axis is scaled on its own, so the preloader fills the overlay without keeping its
    // proportions: an overlay of 1280 by 1440 gives 2.0 across and 1.5 down.
    o.setScaleX(overlay.stageWidth() / 640.0f);
    o.setScaleY(overlay.stageHeight() / 960.0f);
}
} // namespace

// The check comes before any registration, so a refused second instance leaves the first one's
// pointers untouched. The count only rises here; the destructor does not lower it, resetForTests
// does.
GameMain::GameMain() : _em(std::make_unique<pellix::EventManager>()) {
    if (s_instance) throw std::logic_error("This class is a singleton");
    s_instance = this;
    setCurrent(this);
    ++s_instanceCount;
    setName("GameMain");
}

// Clears only the registrations that still point at this object. An instance destroyed after
// resetForTests, when a newer one has taken its place, leaves the newer one registered.
GameMain::~GameMain() {
    if (s_instance == this) s_instance = nullptr;
    if (Navigator::current() == this) setCurrent(nullptr);
    if (_commonScene && CommonScreen::current() == _commonScene.get()) CommonScreen::setCurrent(nullptr);
}

bool GameMain::hasScene() const { return _mainScene && _mainScene->curScene(); }

std::shared_ptr<pellix::BaseScene> GameMain::runningScene() const {
    return _mainScene ? _mainScene->curScene() : nullptr;
}

// CommonScreen receives a plain pointer, so _commonScene has to keep the scene alive while it is
// installed. A null scene uninstalls the current one.
void GameMain::setCommonScene(const std::shared_ptr<CommonScene>& scene) {
    _commonScene = scene;
    CommonScreen::setCurrent(scene.get());
}

// Having been created is not enough: the menu must be in the current level's map and its view must
// have a parent. A menu taken off the display gives false.
bool GameMain::levelMenuShown(const std::string& uiName) const {
    GameScene* scene = GameScene::current();
    if (!scene) return false;
    auto it = scene->menus().find(uiName);
    if (it == scene->menus().end() || !it->second) return false;
    auto view = it->second->view();
    return view && view->parent();
}

void GameMain::showOnTop(const std::shared_ptr<platform::DisplayObject>& view) { addChild(view); }

std::shared_ptr<GameMain> GameMain::create() { return std::make_shared<GameMain>(); }

GameMain& GameMain::getInstance() {
    if (!s_instance) throw std::logic_error("GameMain must first be created by the display kit as its root class");
    return *s_instance;
}

// Setting the same host again changes nothing, and a replaced host loses its listener, so one
// switch is not passed on twice. Listeners registered on this object through switchEvents() stay
// in place when the host changes.
void GameMain::subscribeHost(const std::shared_ptr<pellix::MainScene>& host) {
    if (host == _mainScene) return;
    if (switchToken_) _em->removeEventListener(switchToken_);
    switchToken_ = _em->addEventListener(host, pellix::SwitchSceneEvent::SCENE_SWITCH, [this](platform::Event& e) {
        auto* s = pellix::SwitchSceneEvent::from(e);
        if (!s) return;
        pellix::SwitchSceneEvent again(s->fromScene, s->toScene);
        dispatchEvent(again);
    });
    _mainScene = host;
}

void GameMain::setMainScene(const std::shared_ptr<pellix::MainScene>& scene) { subscribeHost(scene); }

void GameMain::initialize(const std::shared_ptr<pellix::MainScene>& mainScene) {
    subscribeHost(mainScene);
    if (mainScene && mainScene->parent() != this) addChild(mainScene);
    // Without a host this becomes null, and the restore listeners below are not registered.
    GlobalValue::resManager = mainScene ? mainScene->resManager() : nullptr;

    _isPreloading = true;
    // Set before the preloader exists, since its callback calls switchSceneWithLoading, which
    // reads the target from here.
    _nextSceneName = COMMON_SCENE;
    // After the brand time the document's splash goes and the common scene loads behind the bar.
    _preloading = PreloadScene::create([] {
        if (GlobalValue::root) GlobalValue::root->hideTrailImage();
        // Looks the instance up when the callback runs instead of capturing this, so a callback
        // that comes after the instance has gone does nothing.
        if (auto* main = instanceOrNull()) main->switchSceneWithLoading();
    });
    if (auto* root = pellix::Pellix::current(); root && root->nativeOverlay()) {
        fitToOverlay(*_preloading, *root->nativeOverlay());
        // The preloader hangs under the native overlay and not under this object, so it is removed
        // and disposed separately from the children here.
        root->nativeOverlay()->addChild(_preloading);
    }
    _currentSceneName = PRELOAD_SCENE;

    if (auto& res = GlobalValue::resManager) {
        // Resource restoring reuses the start-up preloader. onSwitchComplete takes it off the
        // display but keeps _preloading, so it can be put back here at any later time.
        _em->addEventListener(res, pellix::ResourceEvent::RESTORE_START, [this](platform::Event&) {
            _preloading->showLoading();
            _preloading->initProgress();
            if (auto* root = pellix::Pellix::current(); root && root->nativeOverlay())
                root->nativeOverlay()->addChild(_preloading);
        });
        _em->addEventListener(res, pellix::ResourceEvent::RESTORE_PROGRESS, [this](platform::Event& e) {
            // The fraction becomes a whole percentage, cut and not rounded: 0.375 shows as 37. An
            // event without a double is ignored.
            if (auto f = e.dataAs<double>()) _preloading->updateProgressBar(int(*f * 100));
        });
        _em->addEventListener(res, pellix::ResourceEvent::RESTORE_COMPLETE, [this](platform::Event&) {
            _preloading->hideLoading();
            _preloading->removeFromParent();
        });
    }
    StatsTrackingManager::logLoadingInit();
}

// Applies in MODE_SN only; in other modes the network follows just the scene rules in changeMenu.
// Menu ids other than these two leave the setting as it is.
void GameMain::checkForProcessDeltaBlobsBetweenLevels(const std::string& menuId) {
    if (!GlobalValue::snManager || GlobalValue::snManager->curMode != SNManager::MODE_SN) return;
    if (menuId == "outroMenu/Outro_page")
        GlobalEngine::setDisableNetwork(false);
    else if (menuId == "introMenu/Intro")
        GlobalEngine::setDisableNetwork(true);
}

void GameMain::changeMenu(const std::string& menuId, const std::string& sceneName, const std::any& data) {
    pellix::Debug::LOG("GameMain.changeMenu", menuId, sceneName);
    if (menuWatcher) menuWatcher(menuId, sceneName, data);
    // The host is asked for its scene, because _currentSceneName already names the target while a
    // load is still running.
    const std::string hostScene = _mainScene ? _mainScene->sceneName() : std::string();
    if (!sceneName.empty() && sceneName != hostScene) {
        _nextSceneName = sceneName;
        _nextMenuID = menuId;
        _nextMenuData = data;
        if (sceneName == GAME_SCENE) GlobalEngine::setDisableNetwork(true);
        if (sceneName == GAME_MENU_SCENE) {
            MenuSession::get().continuousPlayTimes = 0;
            GlobalEngine::setDisableNetwork(false);
        }
        // Runs after the scene rules above, so the menu has the last word: in MODE_SN, GAME_SCENE
        // with the outro page first switches the network off, then on again.
        checkForProcessDeltaBlobsBetweenLevels(menuId);
        if (_commonScene) {
            _commonScene->setVisible(true);
            _commonScene->changeMenu(LOADING_MENU);
        }
        // Set before the switch starts: if the load completes inside the call, onSwitchComplete
        // has already stored the requested menu id, and setting this afterwards would overwrite
        // it.
        _currentMenuID = LOADING_MENU;
        switchSceneWithLoading();
        return;
    }
    checkForProcessDeltaBlobsBetweenLevels(menuId);
    // Without a running scene the request is dropped and the current menu id stays. While the
    // scene handles the change, currentMenuID() still gives the previous menu.
    if (_mainScene && _mainScene->curScene()) {
        _mainScene->curScene()->changeMenu(menuId, data);
        _currentMenuID = menuId;
    }
}

void GameMain::switchScene(const std::string& sceneName) {
    // Named first: a scene without resources completes inside the call, and its completion may
    // already have moved on (the preloader's chain to the menu scene).
    _currentSceneName = sceneName;
    if (_mainScene) _mainScene->loadAndChangeScene(sceneName, true);
}

void GameMain::onProgress(double fraction) {
    int percent = int(fraction * 100);
    if (_isPreloading) {
        if (_preloading) _preloading->updateProgressBar(percent);
    } else if (_commonScene && _commonScene->gameLoading()) {
        _commonScene->gameLoading()->updateProgressBar(percent);
    }
}

void GameMain::saveBeforeLeavingLevel() {
    if (!GlobalValue::syncManager) {
        // Nothing can be saved before the persistence layer is online; say so instead of failing.
        log()->warn("Leaving the level before any sync manager exists: the player's data is not saved");
    } else {
        GlobalValue::syncManager->save(GlobalEngine::loggedInUserBlob());
    }
    if (GlobalValue::playerProManager) GlobalValue::playerProManager->setBFFFull(false);
}

void GameMain::switchSceneWithLoading() {
    if (!_mainScene) return;
    // A second request may come before the first has completed. Dropping the old listeners keeps
    // onSwitchComplete from running twice for one completion.
    if (completeToken_) _em->removeEventListener(completeToken_);
    if (progressToken_) _em->removeEventListener(progressToken_);
    completeToken_ = _em->addEventListener(_mainScene, "complete", [this](platform::Event&) { onSwitchComplete(); });
    if (auto& res = _mainScene->resManager())
        progressToken_ = _em->addEventListener(res, pellix::ResourceEvent::LOAD_PROGRESS, [this](platform::Event& e) {
            if (auto f = e.dataAs<double>()) onProgress(*f);
        });
    onProgress(0);

    if (_nextSceneName == GAME_SCENE) {
        if (_commonScene) _commonScene->setInGameMap();
        if (auto menu = std::dynamic_pointer_cast<GameMenuScene>(_mainScene->curScene())) menu->stopReginMuisic();
    } else if (_nextSceneName == GAME_MENU_SCENE) {
        GameSoundManager::closeAllSoundMusic();
    }
    // Must come before switchScene, while the host still holds the level that is being left.
    if (_mainScene->sceneName() == GAME_SCENE && _mainScene->curScene()) saveBeforeLeavingLevel();
    switchScene(_nextSceneName);
}

void GameMain::showInterstitialIfDue() {
    double now = double(platform::MainLoop::instance().clock().wallMs());
    auto* root = pellix::Pellix::current();
    // Without a framework root the device counts as weak, so no ad is shown.
    bool weak = root ? root->isWeakDevice : true;
    // Times are in milliseconds: with a period of 180000 and the last ad at 1000000, the next is
    // due from 1180000 on. The new time is noted even when there is no ad manager.
    if (now - GlobalValue::lastInterstitialAd >= GlobalValue::interstitialAdPeriod && !weak) {
        GlobalValue::lastInterstitialAd = now;
        if (GlobalValue::adManager) GlobalValue::adManager->showInterstitialAd();
    }
}

void GameMain::onSwitchComplete() {
    if (completeToken_) _em->removeEventListener(completeToken_);
    if (progressToken_) _em->removeEventListener(progressToken_);
    completeToken_ = {};
    progressToken_ = {};

    // First completion of the start-up chain: the common scene has loaded, is kept, and the menu
    // scene is loaded next.
    if (!_commonScene) {
        setCommonScene(std::dynamic_pointer_cast<CommonScene>(_mainScene->curScene()));
        _currentSceneName = COMMON_SCENE;
        // The listener was removed above and is needed again for the menu scene. It is added
        // before the load, which may complete inside the call. No progress listener is registered
        // for this load.
        completeToken_ =
            _em->addEventListener(_mainScene, "complete", [this](platform::Event&) { onSwitchComplete(); });
        _mainScene->loadAndChangeScene(GAME_MENU_SCENE, false);
        return;
    }
    if (_isPreloading) {
        if (_preloading) _preloading->removeFromParent();
        // Second completion: the menu scene stands. The flag is cleared first, so later progress
        // goes to the common scene's loading bar. changeMenu gets no scene name and therefore
        // opens the title menu directly in the running scene.
        _isPreloading = false;
        _currentSceneName = GAME_MENU_SCENE;
        changeMenu(TITLE_MENU);
        return;
    }
    if (!_nextMenuID.empty() && _mainScene->curScene()) {
        _mainScene->curScene()->changeMenu(_nextMenuID, _nextMenuData);
        _currentMenuID = _nextMenuID;
    }
    // Removed only after the new menu has been opened, so the loading menu stays up until the
    // scene has something to show.
    if (_commonScene) _commonScene->removeLoading();
    _currentSceneName = _nextSceneName;
    // Reached by ordinary switches only. The start-up chain returns earlier, so the first title
    // menu brings no ad and no restart of the delta sending.
    if (_currentSceneName == GAME_MENU_SCENE) {
        showInterstitialIfDue();
        if (GlobalValue::deltaManager) {
            GlobalValue::deltaManager->stopSendingDelta();
            GlobalValue::deltaManager->startSendingDelta();
        }
        if (deltaPullStarter) deltaPullStarter();
    }
}

void GameMain::dispose() {
    // Goes first, because the listeners it holds use this object and _preloading.
    _em->dispose();
    if (_preloading) _preloading->dispose();
    platform::Sprite::dispose();
}

void GameMain::resetForTests() {
    s_instance = nullptr;
    setCurrent(nullptr);
    CommonScreen::setCurrent(nullptr);
    s_instanceCount = 0;
    deltaPullStarter = nullptr;
    menuWatcher = nullptr;
}

namespace {
// The flag exists only for its initializer, which registers the reset while static objects are
// being set up.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "GameMain", [] { GameMain::resetForTests(); });
} // namespace

} // namespace pondaro
