#include "ui/base/BaseUI.h"

#include <algorithm>

#include "app/GameMain.h"
#include "pellix/display/VffClip.h"
#include "pellix/resource/VffResource.h"
#include "platform/display/DisplayObjectContainer.h"
#include "scene/CommonScene.h"

namespace pondaro {

BaseUI::BaseUI(std::shared_ptr<pellix::VffResource> pack, std::string uiName)
    : _bgResource(std::move(pack)), _uiName(std::move(uiName)), _em(std::make_unique<pellix::EventManager>()) {
    if (_bgResource) _bg = _bgResource->getInstance(_uiName);
    setName(_uiName);
}

BaseUI::~BaseUI() = default;

void BaseUI::init() {
    if (_bg) addChild(_bg);
}

void BaseUI::toTop() {
    if (auto* p = parent()) p->setChildIndex(this, p->numChildren() - 1);
}

void BaseUI::dispose() {
    if (disposed_) return;
    disposed_ = true;
    _em->dispose();
    platform::Sprite::dispose();
    _bg.reset();
    _bgResource.reset();
}

void GenericMenu::init() {
    BaseUI::init();
    auto* main = GameMain::instanceOrNull();
    auto common = main ? main->commonScene() : nullptr;
    if (!common) return;
    int at = 0;
    if (auto bg = common->getMenuBackground(_uiName)) addChildAt(bg, at++);
    if (_uiName == GameMain::TITLE_MENU)
        if (auto logo = common->monkeyLogo()) addChildAt(logo, at);
}

void GameLoading::updateProgressBar(int percent) {
    progress_ = std::clamp(percent, 0, 100);
    if (!_bg) return;
    if (auto bar = _bg->getProperty("loading_bar_mc")) bar->setScaleX(float(progress_) / 100.0f);
}

} // namespace pondaro
