#include "ui/BubbleFromFriendsHUD.h"
#include "ui/SidePanel.h"
#include "ui/panel/BubbleFromFriendsPanel.h"

#include "app/GlobalValue.h"
#include "game/gamemode/LevelSceneHooks.h"
#include "game/objects/BallRack.h"
#include "game/world/GameGlobal.h"
#include "game/world/LevelServices.h"
#include "manager/GameSoundManager.h"
#include "manager/PlayerProManager.h"
#include "pellix/display/VffClip.h"
#include "pellix/resource/VffResource.h"
#include "platform/display/Touch.h"
#include "platform/display/TouchEvent.h"
#include "platform/display/Tween.h"
#include "platform/display/Tweener.h"
#include "scene/GameScene.h"

namespace pondaro {

BubbleFromFriendsHUD::BubbleFromFriendsHUD(std::shared_ptr<pellix::BaseResource> resource, const std::string& uiName)
    : BaseUI(std::dynamic_pointer_cast<pellix::VffResource>(resource), uiName) {}

BubbleFromFriendsHUD::~BubbleFromFriendsHUD() = default;

void BubbleFromFriendsHUD::init() {
    _comps = {"button_tab_left", "HUD_bff"};
    BaseUI::init();
    _tab = component("button_tab_left");
    // The panel of friends' bubbles is built over the clip, where the clip stood.
    if (auto clip = std::dynamic_pointer_cast<pellix::VffClip>(component("HUD_bff"))) {
        const float x = clip->x(), y = clip->y();
        auto panel = BaseDisplayObject::create<BubbleFromFriendsPanel>(clip);
        clip->setX(0);
        clip->setY(0);
        panel->setX(x);
        panel->setY(y);
        std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
        panel->onClose = [weak] {
            if (auto self = std::dynamic_pointer_cast<BubbleFromFriendsHUD>(weak.lock())) self->hideBffPanel();
        };
        _bffPanel = panel;
        _panel = panel;
    }
    if (_panel) {
        _panel_show_X = _panel->x();
        _panel_hide_X = _panel_show_X - _panel->width();
        _panel->setX(static_cast<float>(_panel_hide_X));
        _panel->removeFromParent();
        _panel->setTouchable(true);
    }
    if (auto tab = std::dynamic_pointer_cast<pellix::VffClip>(_tab)) {
        tab->setTouchable(true);
        showPartFrame(tab->getProperty("button_bff_ani").get(), 1);
    }
    if (auto& profile = GlobalValue::playerProManager)
        _em->addEventListener(std::static_pointer_cast<platform::EventDispatcher>(profile), "updateproperty",
                              [this](platform::Event&) { applyLock(); });
    applyLock();
}

// The tab is a "button" part: its touches come here in place of the plain button behaviour.
void BubbleFromFriendsHUD::onTouch(platform::Event& event) { onTabTouch(event); }

void BubbleFromFriendsHUD::applyLock() {
    auto& hooks = LevelSceneHooks::get();
    int unlockAt = LevelServices::get().getInt("gameSetting", "BFFUnlockLevel", 7);
    bool locked = hooks.maxUnlockedLevelName() < unlockAt || hooks.snMode() != "1";
    _tabButtonTouchable = !locked;
    if (auto tab = std::dynamic_pointer_cast<pellix::VffClip>(_tab))
        if (auto lock = tab->getProperty("lock_small.png")) lock->setVisible(locked);
}

void BubbleFromFriendsHUD::onTabTouch(platform::Event& event) {
    auto* te = platform::TouchEvent::from(event);
    auto tab = std::dynamic_pointer_cast<pellix::VffClip>(_tab);
    if (!te || !tab) return;
    auto button = tab->getProperty("button_bff_ani");
    const platform::Touch* touch = te->getTouch(tab.get());
    if (!touch) {
        showPartFrame(button.get(), 1);
        return;
    }
    if (touch->phase == platform::TouchPhase::Began) {
        showPartFrame(button.get(), 2);
        return;
    }
    if (touch->phase != platform::TouchPhase::Ended) {
        
        return;
    }
    GameSoundManager::playSound(GameSoundManager::SFX_BUTTON_PRESS);
    showPartFrame(button.get(), 1);
    if (_tabButtonTouchable && GameGlobal::gameScene) GameGlobal::gameScene->showHUD_Panel(uiName());
}

void BubbleFromFriendsHUD::showBffPanel() {
    if (!_panel) return;
    _panelShow = true;
    addChild(_panel);
    sidepanel::open(_panel, _tab, _panel_show_X);
    if (_bffPanel) _bffPanel->update();
}

void BubbleFromFriendsHUD::hideBffPanel() {
    if (!_panel) return;
    // Slides out, then leaves: the tab shows again and the play field takes touches.
    auto tween = platform::Tweener::main().to(_panel, TWEEN_DURATION, {{"x", _panel_hide_X}});
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    tween->onComplete([weak] {
        if (auto self = std::dynamic_pointer_cast<BubbleFromFriendsHUD>(weak.lock())) self->removeBffPanel();
    });
}

void BubbleFromFriendsHUD::removeBffPanel() {
    _panelShow = false;
    sidepanel::remove(_panel, _tab, _panel_hide_X);
}

void BubbleFromFriendsHUD::dispose() {
    if (disposed_) return;
    _bffPanel.reset();
    sidepanel::dispose(_panel, _tab);
    BaseUI::dispose();
}

} // namespace pondaro
