#pragma once
#include <memory>
#include <optional>
#include <string>

#include "pellix/scene/BaseScene.h"

namespace pellix {

class ResourceManager;

// The scene host: shows one current scene at a time. A switch loads the resources the scene
// table lists for the new scene and then makes the scene by its class name (SceneRegistry),
// adds it on top and sends "complete", then "SCENE_SWITCH". A load that fails is passed on as
// "resourceeventloaderror" (no scene is made). After each new graphics context it has the
// resource manager restore the textures.
class MainScene : public BaseScene {
public:
    static constexpr const char* NO_CLASS_NAME = "No class name associate to this scene!";

    ~MainScene() override;
    static std::shared_ptr<MainScene> create() { return BaseScene::create<MainScene>(); }

    void init() override;
    // Throws std::runtime_error(NO_CLASS_NAME) once the resources are loaded when the scene table
    // has no class for the name, and std::runtime_error naming the class when none is registered.
    void loadAndChangeScene(const std::string& sceneName, bool destroy = true);
    void dispose() override;

    const std::shared_ptr<BaseScene>& curScene() const { return curScene_; }
    const std::string& sceneName() const { return sceneName_; }
    const std::shared_ptr<ResourceManager>& resManager() const { return resManager_; }

protected:
    MainScene();

private:
    void onAllLoaded();
    void onLoadError(platform::Event& e);
    void unsubscribeManager();

    std::shared_ptr<BaseScene> curScene_;
    std::string sceneName_;
    bool hasSceneName_ = false;
    // The scene name before the last switch was asked for.
    std::optional<std::string> oldSceneName_;
    std::shared_ptr<ResourceManager> resManager_;
    // Identity of the host's own subscriptions on the manager.
    const char allLoadedKey_ = 0;
    const char errorKey_ = 0;
};

} // namespace pellix
