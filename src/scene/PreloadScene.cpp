/*
 * Shows the loading clip once the brand time is over. create builds the clip from the splash parts
 * and books a timer, and onRemoveLogo then puts the clip on display, empties the bar and calls the
 * maker's callback. After that, progress arrives through updateProgressBar. dispose takes the clip
 * down once.
 */
#include "scene/PreloadScene.h"

#include <algorithm>
#include <utility>

#include "kit/TimerManager.h"
#include "manager/GlobalValue.h"
#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "ui/SplashArt.h"

namespace pondaro {

PreloadScene::PreloadScene(std::function<void()> brandShown)
    : brandShown_(std::move(brandShown)), _em(std::make_unique<pellix::EventManager>()) {}

PreloadScene::~PreloadScene() = default;

std::shared_ptr<PreloadScene> PreloadScene::create(std::function<void()> brandShown) {
    auto scene = std::make_shared<PreloadScene>(std::move(brandShown));
    scene->build();
    // Needs build to have run and the splash parts to hold a child named "logo", as the pointer is
    // used without a check.
    GlobalValue::adjustSizeAndPosition(*scene->_logo);
    if (GlobalValue::timer) {
        // A weak reference, so the pending timer does not keep the scene alive and does nothing if
        // the scene is gone when it fires. Without a timer the brand step is not booked.
        std::weak_ptr<PreloadScene> weak = scene;
        scene->preloaderTimer_ = GlobalValue::timer->addCallBack(TimerManager::Action([weak] {
                                                                     if (auto s = weak.lock()) s->onRemoveLogo();
                                                                 }),
                                                                 BRAND_SHOW_TIME, true, false);
    }
    return scene;
}

void PreloadScene::build() {
    _preloading = std::make_shared<platform::Sprite>();
    _preloading->setName("preloading");
    auto parts = SplashArt::preloaderParts();
    for (auto& part : parts) _preloading->addChild(part);
    _logo = _preloading->getChildByName("logo");
    _loading_bar_mc = _preloading->getChildByName("loading_bar_mc");
}

void PreloadScene::onRemoveLogo() {
    if (GlobalValue::timer) GlobalValue::timer->removeCallBack(preloaderTimer_);
    // The clip is shown and the bar set to 0 before the callback, so loading started there begins
    // from an empty bar.
    showLoading();
    initProgress();
    if (brandShown_) brandShown_();
}

void PreloadScene::showLoading() {
    // The parent check makes a repeated call do nothing; hideLoading checks the other way round.
    if (_preloading && _preloading->parent() != this) addChild(_preloading);
}

void PreloadScene::hideLoading() {
    if (_preloading && _preloading->parent() == this) removeChild(_preloading.get());
}

void PreloadScene::initProgress() {
    if (_loading_bar_mc) _loading_bar_mc->setScaleX(0);
}

void PreloadScene::updateProgressBar(int percent) {
    percent = std::min(percent, 100);
    // Percent becomes a scale, so 45 gives 0.45.
    if (_loading_bar_mc) _loading_bar_mc->setScaleX(float(percent) / 100.0f);
}

float PreloadScene::barScale() const { return _loading_bar_mc ? _loading_bar_mc->scaleX() : 0; }

void PreloadScene::dispose() {
    // A second call returns here, before _preloading and the base class are touched again.
    if (disposed_) return;
    disposed_ = true;
    if (_preloading && _preloading->parent()) _preloading->removeFromParent();
    _preloading.reset();
    _em->removeAllListener();
    platform::Sprite::dispose();
}

} // namespace pondaro
