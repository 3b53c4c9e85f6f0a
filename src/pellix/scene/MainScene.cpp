/*
 * Switches the host from one scene to the next in two halves. The request records the target,
 * subscribes to the resource manager, may take down the current scene and starts the load. The
 * manager's answer then either builds and announces the new scene or passes the error on. Both
 * answers drop the pair of subscriptions first, so each request has to subscribe again before it
 * loads.
 */
#include "pellix/scene/MainScene.h"

#include <stdexcept>

#include "pellix/Pellix.h"
#include "pellix/debug/Debug.h"
#include "pellix/event/ResourceEvent.h"
#include "pellix/resource/ResourceManager.h"
#include "pellix/scene/SceneRegistry.h"
#include "pellix/scene/SwitchSceneEvent.h"
#include "platform/display/DisplayKit.h"
#include "platform/display/Texture.h"

namespace pellix {

MainScene::MainScene() = default;

MainScene::~MainScene() = default;

void MainScene::init() {
    resManager_ = std::make_shared<ResourceManager>();
    Pellix* root = Pellix::current();
    if (root && root->handleContextLost()) {
        _em->addEventListener(root, platform::DisplayKit::CONTEXT3D_CREATE, [this](platform::Event&) {
            if (resManager_) resManager_->restoreContext();
        });
    }
}

void MainScene::unsubscribeManager() {
    // Either may be missing: the manager is made in init(), and the listener book goes in
    // BaseScene::dispose().
    if (!_em || !resManager_) return;
    _em->removeEventListener(resManager_.get(), ResourceEvent::ALL_LOAD_COMPLETE, &allLoadedKey_);
    _em->removeEventListener(resManager_.get(), ResourceEvent::LOAD_ERROR, &errorKey_);
}

void MainScene::loadAndChangeScene(const std::string& sceneName, bool destroy) {
    if (isDisposed()) return;
    // The flag tells the first switch from a later one, so the event then carries no old name.
    // Going from "menu" to "map" stores "menu" here.
    oldSceneName_ = hasSceneName_ ? std::optional<std::string>(sceneName_) : std::nullopt;
    sceneName_ = sceneName;
    hasSceneName_ = true;
    // Keyed: a second switch before the first completes keeps one subscription, the newest target.
    _em->addEventListener(resManager_, ResourceEvent::ALL_LOAD_COMPLETE, &allLoadedKey_,
                          [this](platform::Event&) { onAllLoaded(); });
    _em->addEventListener(resManager_, ResourceEvent::LOAD_ERROR, &errorKey_,
                          [this](platform::Event& e) { onLoadError(e); });
    if (destroy && curScene_) {
        // This reference keeps the scene alive once the member is cleared and the child removed,
        // until dispose() has run on it.
        auto old = curScene_;
        curScene_.reset();
        removeChild(old.get());
        // The pictures the old scene drew are let go of: what the next one draws is decoded when
        // it is drawn, so a scene holds only its own.
        if (oldSceneName_ != sceneName) platform::Texture::releaseNotDrawnSince(platform::Texture::drawClock() + 1);
        old->dispose();
    }
    // Called last, with the subscriptions in place, so an answer given during this very call is
    // heard too.
    resManager_->loadSceneResources(sceneName, destroy);
}

void MainScene::onAllLoaded() {
    unsubscribeManager();
    // A "complete" listener may start the next switch, which overwrites the member.
    std::optional<std::string> oldName = oldSceneName_;
    auto className = resManager_->sceneClassOf(sceneName_);
    if (!className || className->empty()) throw std::runtime_error(NO_CLASS_NAME);
    auto scene = SceneRegistry::createScene(*className);
    if (!scene) throw std::runtime_error("No scene is registered for the class " + *className);
    addChild(scene);
    curScene_ = scene;
    // The new scene is already added and curScene() returns it when the listeners hear this.
    dispatchEventWith("complete");
    SwitchSceneEvent e(oldName, sceneName_);
    dispatchEvent(e);
}

void MainScene::onLoadError(platform::Event& e) {
    unsubscribeManager();
    ResourceEvent error(ResourceEvent::LOAD_ERROR, false, e.data());
    dispatchEvent(error);
}

void MainScene::dispose() {
    if (isDisposed()) return;
    // Has to come before BaseScene::dispose(), which resets the listener book this call goes
    // through.
    unsubscribeManager();
    curScene_.reset();
    BaseScene::dispose();
}

} // namespace pellix
