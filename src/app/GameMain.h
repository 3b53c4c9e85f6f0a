#pragma once
#include <any>
#include <functional>
#include <memory>
#include <string>

#include "kit/Navigator.h"
#include "pellix/event/EventManager.h"
#include "platform/display/Sprite.h"

namespace pellix {
class MainScene;
class BaseScene;
} // namespace pellix

namespace pondaro {

class CommonScene;
class PreloadScene;

// The root display object of the game and the single entry for every screen change: menus,
// dialogs and managers call changeMenu (menu id, scene name, data) on it as their Navigator. It
// runs the preloading sequence (preloader, common scene, menu scene, title menu), switches scenes
// behind the common scene's loading menu, switches the network off during a level, and passes
// every "SCENE_SWITCH" of the scene host on from itself.
// It is the Navigator of every layer below (the scene and menu names are there), and installs
// the common scene it holds as the menus' CommonScreen.
class GameMain : public platform::Sprite, public Navigator {
public:
    // Throws std::logic_error("This class is a singleton") for a second instance.
    GameMain();
    ~GameMain() override;
    // Made by the display kit as the root class.
    static std::shared_ptr<GameMain> create();
    // Throws std::logic_error before the display kit has made the instance.
    static GameMain& getInstance();
    static GameMain* instanceOrNull() { return s_instance; }
    static int instanceCount() { return s_instanceCount; }

    void initialize(const std::shared_ptr<pellix::MainScene>& mainScene);
    void changeMenu(const std::string& menuId, const std::string& sceneName = "", const std::any& data = {}) override;
    // No loading menu, nothing saved: the intro menu restarts a level with it.
    void switchScene(const std::string& sceneName) override;
    void switchSceneWithLoading();

    const std::shared_ptr<pellix::MainScene>& mainScene() const { return _mainScene; }
    void setMainScene(const std::shared_ptr<pellix::MainScene>& scene);
    const std::shared_ptr<CommonScene>& commonScene() const { return _commonScene; }
    // Installed as the menus' CommonScreen while held.
    void setCommonScene(const std::shared_ptr<CommonScene>& scene);
    const std::shared_ptr<PreloadScene>& preloading() const { return _preloading; }
    const std::string& currentMenuID() const override { return _currentMenuID; }
    const std::string& currentSceneName() const override { return _currentSceneName; }
    bool hasScene() const override;
    bool levelMenuShown(const std::string& uiName) const override;
    void showOnTop(const std::shared_ptr<platform::DisplayObject>& view) override;
    platform::EventDispatcher& switchEvents() override { return *this; }
    std::shared_ptr<pellix::BaseScene> runningScene() const override;
    bool isPreloading() const override { return _isPreloading; }

    void dispose() override;
    static void resetForTests();

    // Starts the incoming friend-delta pull (DeltaBlobHandler.instance.startTimerForDeltaBlob);
    // the persistence layer installs it.
    static inline std::function<void()> deltaPullStarter;
    // Told of every changeMenu before it runs (menu id, scene name, data): test recorders and
    // the screen tool.
    static inline std::function<void(const std::string&, const std::string&, const std::any&)> menuWatcher;

private:
    void subscribeHost(const std::shared_ptr<pellix::MainScene>& host);
    void onSwitchComplete();
    void onProgress(double fraction);
    void checkForProcessDeltaBlobsBetweenLevels(const std::string& menuId);
    void saveBeforeLeavingLevel();
    void showInterstitialIfDue();

    std::shared_ptr<pellix::MainScene> _mainScene;
    std::shared_ptr<CommonScene> _commonScene;
    std::shared_ptr<PreloadScene> _preloading;
    bool _isPreloading = false;
    std::string _currentSceneName;
    std::string _currentMenuID;
    std::string _nextSceneName;
    std::string _nextMenuID;
    std::any _nextMenuData;
    std::unique_ptr<pellix::EventManager> _em;
    platform::ListenerToken completeToken_;
    platform::ListenerToken progressToken_;
    platform::ListenerToken switchToken_;

    static inline GameMain* s_instance = nullptr;
    static inline int s_instanceCount = 0;
};

} // namespace pondaro
