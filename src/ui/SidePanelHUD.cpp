/*
 * Slides a level panel in and out from behind a tab and handles the tab's touches and lock.
 * setUpPanel() derives the two x positions and parks the panel. A tap then asks the level screen
 * to show the panel by name instead of opening it here. showPanel() and hidePanel() start tweens,
 * and a finished hide ends in removePanel(), the step that resets the state.
 */
#include "ui/SidePanelHUD.h"

#include "game/world/GameGlobal.h"
#include "kit/GameSoundManager.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "pellix/display/VffClip.h"
#include "pellix/resource/VffResource.h"
#include "platform/display/Touch.h"
#include "platform/display/TouchEvent.h"
#include "platform/display/Tween.h"
#include "platform/display/Tweener.h"
#include "ui/LevelScreen.h"

namespace pondaro {

namespace {
void backgroundTouchable() {
    if (LevelScreen::current()) LevelScreen::current()->setBackgroundTouchable();
}
} // namespace

SidePanelHUD::SidePanelHUD(std::shared_ptr<pellix::BaseResource> resource, const std::string& uiName, Parts parts)
    : LevelHUD(std::move(resource), uiName), parts_(std::move(parts)) {}

void SidePanelHUD::setUpPanel(std::shared_ptr<platform::DisplayObject> panel) {
    _tab = component(parts_.tab);
    _panel = std::move(panel);
    if (_panel) {
        // The position the panel was built at is the shown one, and the hidden one lies a full
        // width beyond the edge. A panel 200 wide at x 600 hides at 800 on the right; one at x 0
        // hides at -200 on the left.
        _panel_show_X = _panel->x();
        _panel_hide_X = parts_.edge == Edge::Left ? _panel_show_X - _panel->width() : _panel_show_X + _panel->width();
        _panel->setX(static_cast<float>(_panel_hide_X));
        _panel->removeFromParent();
        _panel->setTouchable(true);
    }
    if (auto tab = std::dynamic_pointer_cast<pellix::VffClip>(_tab)) {
        tab->setTouchable(true);
        showPartFrame(tab->getProperty(parts_.tabButton).get(), 1);
    }
    if (auto& profile = GlobalValue::playerProManager)
        _em->addEventListener(std::static_pointer_cast<platform::EventDispatcher>(profile), "updateproperty",
                              [this](platform::Event&) { applyLock(); });
    // The rule is applied once now, so the tab is right before the first profile event.
    applyLock();
}

void SidePanelHUD::applyLock() {
    const bool isLocked = locked();
    _tabButtonTouchable = !isLocked;
    if (auto tab = std::dynamic_pointer_cast<pellix::VffClip>(_tab))
        if (auto lock = tab->getProperty(parts_.lock)) lock->setVisible(isLocked);
}

void SidePanelHUD::onTabTouch(platform::Event& event) {
    auto* te = platform::TouchEvent::from(event);
    auto tab = std::dynamic_pointer_cast<pellix::VffClip>(_tab);
    if (!te || !tab) return;
    auto button = tab->getProperty(parts_.tabButton);
    const platform::Touch* touch = te->getTouch(tab.get());
    // No touch on the tab means the pointer has left it, so the button goes back up.
    if (!touch) {
        showPartFrame(button.get(), 1);
        return;
    }
    if (touch->phase == platform::TouchPhase::Began) {
        showPartFrame(button.get(), 2);
        return;
    }
    if (touch->phase != platform::TouchPhase::Ended) {
        if (parts_.moveLiftsButton) showPartFrame(button.get(), 1);
        return;
    }
    GameSoundManager::playSound(GameSoundManager::SFX_BUTTON_PRESS);
    showPartFrame(button.get(), 1);
    // A locked tab still clicks and reaches onTabTapped(); only the request to open the panel is
    // skipped.
    if (_tabButtonTouchable && LevelScreen::current()) LevelScreen::current()->showHUD_Panel(uiName());
    onTabTapped();
}

void SidePanelHUD::showPanel() {
    if (!_panel) return;
    // The flag is set before backgroundTouchable() runs, so panelShow() already answers true if
    // the level asks during that call.
    _panelShow = true;
    addChild(_panel);
    if (_tab) _tab->setVisible(false);
    platform::Tweener::main().to(_panel, TWEEN_DURATION, {{"x", _panel_show_X}});
    backgroundTouchable();
    onPanelShown();
}

void SidePanelHUD::hidePanel() {
    if (!_panel) return;
    auto tween = platform::Tweener::main().to(_panel, TWEEN_DURATION, {{"x", _panel_hide_X}});
    // The weak pointer lets the HUD go away during the slide. Until the tween completes,
    // panelShow() stays true and the tab stays hidden.
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    tween->onComplete([weak] {
        if (auto self = std::dynamic_pointer_cast<SidePanelHUD>(weak.lock())) self->removePanel();
    });
}

void SidePanelHUD::removePanel() {
    _panelShow = false;
    if (_tab) _tab->setVisible(true);
    if (_panel) {
        // This can also be called in mid-slide, so the tween is stopped before the panel is
        // parked.
        platform::Tweener::main().killTweensOf(_panel.get());
        _panel->removeFromParent();
        _panel->setX(static_cast<float>(_panel_hide_X));
    }
    backgroundTouchable();
}

void SidePanelHUD::dispose() {
    if (disposed_) return;
    if (_panel) {
        // Stopping the tween first keeps it from moving a panel that has been disposed.
        platform::Tweener::main().killTweensOf(_panel.get());
        _panel->removeFromParent();
        _panel->dispose();
        _panel.reset();
    }
    _tab.reset();
    BaseUI::dispose();
}

} // namespace pondaro
