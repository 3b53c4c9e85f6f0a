#include "ui/PowerUpHUD.h"
#include "ui/SidePanel.h"
#include "ui/panel/PowerUpItem.h"
#include "ui/panel/PowerUpPanel.h"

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

PowerUpHUD::PowerUpHUD(std::shared_ptr<pellix::BaseResource> resource, const std::string& uiName)
    : BaseUI(std::dynamic_pointer_cast<pellix::VffResource>(resource), uiName) {}

PowerUpHUD::~PowerUpHUD() = default;

void PowerUpHUD::init() {
    _comps = {"HUD_tab_right", "ingame_powerup_bg_ani"};
    BaseUI::init();
    _tab = component("HUD_tab_right");
    // The panel is built on its clip and stands where the clip stood; it takes the clip's name.
    if (auto clip = componentAs<pellix::VffClip>("ingame_powerup_bg_ani")) {
        const float x = clip->x(), y = clip->y();
        clip->setX(0);
        clip->setY(0);
        auto panel = create<PowerUpPanel>(clip, this);
        panel->setX(x);
        panel->setY(y);
        _components["ingame_powerup_bg_ani"] = panel;
    }
    _panel = component("ingame_powerup_bg_ani");
    if (_panel) {
        _panel_show_X = _panel->x();
        _panel_hide_X = _panel_show_X + _panel->width();
        _panel->setX(static_cast<float>(_panel_hide_X));
        _panel->removeFromParent();
        _panel->setTouchable(true);
    }
    if (auto tab = std::dynamic_pointer_cast<pellix::VffClip>(_tab)) {
        tab->setTouchable(true);
        showPartFrame(tab->getProperty("button_powerups").get(), 1);
        _em->addEventListener(tab.get(), platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTabTouch(e); });
    }
    if (auto& profile = GlobalValue::playerProManager)
        _em->addEventListener(std::static_pointer_cast<platform::EventDispatcher>(profile), "updateproperty",
                              [this](platform::Event&) { applyLock(); });
    applyLock();
}

void PowerUpHUD::applyLock() {
    auto& hooks = LevelSceneHooks::get();
    int unlockAt = LevelServices::get().getInt("gameSetting", "PowerupsUnlockLevel", 8);
    bool locked = hooks.maxUnlockedLevelName() < unlockAt;
    _tabButtonTouchable = !locked;
    if (auto tab = std::dynamic_pointer_cast<pellix::VffClip>(_tab))
        if (auto lock = tab->getProperty("lock")) lock->setVisible(locked);
}

void PowerUpHUD::onTabTouch(platform::Event& event) {
    auto* te = platform::TouchEvent::from(event);
    auto tab = std::dynamic_pointer_cast<pellix::VffClip>(_tab);
    if (!te || !tab) return;
    auto button = tab->getProperty("button_powerups");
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
        showPartFrame(button.get(), 1);
        return;
    }
    GameSoundManager::playSound(GameSoundManager::SFX_BUTTON_PRESS);
    showPartFrame(button.get(), 1);
    if (_tabButtonTouchable && GameGlobal::gameScene) GameGlobal::gameScene->showHUD_Panel(uiName());
    // With every row on show the scroll-peek item has nothing to show: its use button makes way
    // for its lock, locked tab or not.
    BallRack* rack = GameGlobal::ballRack;
    auto panel = std::dynamic_pointer_cast<PowerUpPanel>(_panel);
    if (rack && rack->isTop() && panel)
        if (auto* peek = panel->item(PowerUpPanel::ITEM_NUM)) peek->lockUse();
}

void PowerUpHUD::showPowerUps() {
    if (!_panel) return;
    _panelShow = true;
    addChild(_panel);
    sidepanel::open(_panel, _tab, _panel_show_X);
}

void PowerUpHUD::hidePowerUps() {
    if (_panel) sidepanel::close(_panel, _panel_hide_X);
}

void PowerUpHUD::removePowerUps() {
    _panelShow = false;
    sidepanel::remove(_panel, _tab, _panel_hide_X);
}

void PowerUpHUD::dispose() {
    if (disposed_) return;
    sidepanel::dispose(_panel, _tab);
    BaseUI::dispose();
}

} // namespace pondaro
