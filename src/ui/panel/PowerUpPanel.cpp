/*
 * Wraps the clip parts powerup01 to powerup04 in items and answers the panel's help and close
 * buttons. Closing goes through the host HUD, which is held as a plain pointer and not owned.
 * Touches on the use button are handled by the item itself.
 */
#include "ui/panel/PowerUpPanel.h"
#include "ui/HelpMenu.h"

#include "game/world/GameGlobal.h"
#include "kit/Navigator.h"
#include "manager/GlobalValue.h"
#include "pellix/display/VffClip.h"
#include "ui/LevelScreen.h"
#include "ui/PowerUpHUD.h"
#include "ui/base/BaseUI.h"
#include "ui/panel/PowerUpItem.h"

namespace pondaro {

PowerUpPanel::PowerUpPanel(std::shared_ptr<pellix::VffClip> clip, PowerUpHUD* host)
    : Component(std::move(clip)), host_(host) {}

void PowerUpPanel::init() {
    _comps = {"button_help", "button_ingame_powerup_close", "power_title"};
    Component::init();
    for (int k = 1; k <= ITEM_NUM; ++k) {
        auto clip = _bg ? _bg->getPropertyAs<pellix::VffClip>("powerup0" + std::to_string(k)) : nullptr;
        // A part that is not there leaves its entry null, and item(k) then returns null.
        if (!clip) continue;
        auto item = create<PowerUpItem>(clip, k);
        // The item's clip keeps the place the art gave it on the panel.
        item->setX(_bg->x());
        item->setY(_bg->y());
        // The item is a child of the panel and not of _bg, so it needs the offset of _bg set
        // above.
        addChild(item);
        items_[static_cast<size_t>(k - 1)] = item;
    }
    BaseUI::setPartText(component("power_title").get(), GlobalValue::locString("$powerups_title"));
}

void PowerUpPanel::onTouchEnded(platform::Event& event) {
    auto* target = event.currentTarget();
    if (auto help = component("button_help"); help && target == help.get()) {
        // The help's power-ups page; it pauses the level and closes back to play.
        HelpMenu::viewType = HelpMenu::VIEW_POWERUPS;
        // Both static choices are made before the menu is opened.
        HelpMenu::helpType = HelpMenu::GAME_PLAY_HELP;
        if (Navigator* main = Navigator::current()) main->changeMenu(LevelScreen::HELP_UINAME);
    } else if (auto close = component("button_ingame_powerup_close"); close && target == close.get()) {
        if (host_) host_->hidePowerUps();
    }
}

void PowerUpPanel::nullComponents() {
    Component::nullComponents();
    for (auto& item : items_) item.reset();
}

void PowerUpPanel::dispose() {
    if (disposed_) return;
    // Cleared before the base class is taken down, so a close touch arriving later finds no host
    // to call.
    host_ = nullptr;
    Component::dispose();
}

} // namespace pondaro
