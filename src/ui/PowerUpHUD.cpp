#include "ui/PowerUpHUD.h"
#include "ui/panel/PowerUpItem.h"
#include "ui/panel/PowerUpPanel.h"

#include "game/gamemode/LevelSceneHooks.h"
#include "game/objects/BallRack.h"
#include "game/world/GameGlobal.h"
#include "game/world/LevelServices.h"
#include "pellix/display/VffClip.h"
#include "platform/display/TouchEvent.h"

namespace pondaro {

PowerUpHUD::PowerUpHUD(std::shared_ptr<pellix::BaseResource> resource, const std::string& uiName)
    : SidePanelHUD(std::move(resource), uiName, {"HUD_tab_right", "button_powerups", "lock", Edge::Right, true}) {}

PowerUpHUD::~PowerUpHUD() = default;

void PowerUpHUD::init() {
    _comps = {"HUD_tab_right", "ingame_powerup_bg_ani"};
    BaseUI::init();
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
    setUpPanel(component("ingame_powerup_bg_ani"));
    // The tab's name is not a button's: it gets its touches here.
    if (auto tab = component("HUD_tab_right"))
        _em->addEventListener(tab.get(), platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTabTouch(e); });
}

bool PowerUpHUD::locked() const {
    int unlockAt = LevelServices::get().getInt("gameSetting", "PowerupsUnlockLevel", 8);
    return LevelSceneHooks::get().maxUnlockedLevelName() < unlockAt;
}

void PowerUpHUD::onTabTapped() {
    // With every row on show the scroll-peek item has nothing to show: its use button makes way
    // for its lock, locked tab or not.
    BallRack* rack = GameGlobal::ballRack;
    auto panel = std::dynamic_pointer_cast<PowerUpPanel>(_panel);
    if (rack && rack->isTop() && panel)
        if (auto* peek = panel->item(PowerUpPanel::ITEM_NUM)) peek->lockUse();
}

} // namespace pondaro
