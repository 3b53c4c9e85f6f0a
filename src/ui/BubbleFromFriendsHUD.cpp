/*
 * Puts the friends' bubbles panel on a left-edge tab: init builds the panel and hands it to
 * SidePanelHUD, which asks locked and reports back through onPanelShown.
 */
#include "ui/BubbleFromFriendsHUD.h"
#include "ui/panel/BubbleFromFriendsPanel.h"

#include "game/gamemode/LevelSceneHooks.h"
#include "game/world/LevelServices.h"
#include "pellix/display/VffClip.h"

namespace pondaro {

BubbleFromFriendsHUD::BubbleFromFriendsHUD(std::shared_ptr<pellix::BaseResource> resource, const std::string& uiName)
    : SidePanelHUD(std::move(resource), uiName,
                   {"button_tab_left", "button_bff_ani", "lock_small.png", Edge::Left, false}) {}

BubbleFromFriendsHUD::~BubbleFromFriendsHUD() = default;

void BubbleFromFriendsHUD::init() {
    _comps = {"button_tab_left", "HUD_bff"};
    BaseUI::init();
    // The panel of friends' bubbles is built over the clip, where the clip stood.
    if (auto clip = std::dynamic_pointer_cast<pellix::VffClip>(component("HUD_bff"))) {
        // The position moves from clip to panel: a clip at (40, 300) ends at (0, 0) in a panel at
        // (40, 300). Left on both, the offset would count twice.
        const float x = clip->x(), y = clip->y();
        auto panel = BaseDisplayObject::create<BubbleFromFriendsPanel>(clip);
        clip->setX(0);
        clip->setY(0);
        panel->setX(x);
        panel->setY(y);
        // The HUD owns the panel and the panel owns this callback, so a strong pointer would keep
        // both alive.
        std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
        panel->onClose = [weak] {
            if (auto self = std::dynamic_pointer_cast<BubbleFromFriendsHUD>(weak.lock())) self->hideBffPanel();
        };
        _bffPanel = panel;
    }
    setUpPanel(_bffPanel);
}

bool BubbleFromFriendsHUD::locked() const {
    auto& hooks = LevelSceneHooks::get();
    int unlockAt = LevelServices::get().getInt("gameSetting", "BFFUnlockLevel", 7);
    // Either condition locks it: with the default of 7, level 6 is locked, and level 7 opens only
    // in mode "1".
    return hooks.maxUnlockedLevelName() < unlockAt || hooks.snMode() != "1";
}

void BubbleFromFriendsHUD::onPanelShown() {
    if (_bffPanel) _bffPanel->update();
}

void BubbleFromFriendsHUD::dispose() {
    if (disposed_) return;
    _bffPanel.reset();
    SidePanelHUD::dispose();
}

} // namespace pondaro
