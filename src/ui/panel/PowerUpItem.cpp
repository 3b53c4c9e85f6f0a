/*
 * Shows one power-up, chosen by an index from 1 to 4, and lets the fourth be used. init() settles
 * active_ from the world's flags, or for the fourth from the stock in LevelProfile, and sets lock,
 * badge, button and words to match. A touch on the use button runs useScrollPeak(), which spends
 * one use, redraws the parts and starts the peek on the LevelScreen. lockUse() closes the button
 * for good but leaves the stock alone.
 */
#include "ui/panel/PowerUpItem.h"

#include "game/objects/BallRack.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "manager/GlobalValue.h"
#include "pellix/display/VffClip.h"
#include "ui/CommonScreen.h"
#include "ui/LevelProfile.h"
#include "ui/LevelScreen.h"
#include "ui/base/BaseUI.h"
#include "ui/components/ClipPath.h"

namespace pondaro {

// The order is tied to the index: itemName() reads entry index_ - 1, so index 3 gives
// "powerup_precision_guide".
const std::array<std::string, 4> PowerUpItem::ITEM_NAMES = {"powerup_extra_balls", "powerup_add_friends",
                                                            "powerup_precision_guide", "powerup_scroll_peak"};

namespace {
constexpr int SCROLL_PEAK_ITEM = 4;
int scrollPeakStock() { return LevelProfile::get().powerUpStock(LevelProfile::SCROLL_PEAK); }
} // namespace

PowerUpItem::PowerUpItem(std::shared_ptr<pellix::VffClip> clip, int index)
    : Component(std::move(clip)), index_(index) {}

void PowerUpItem::init() {
    _comps = {"powerups", "button_use_buy", "btn_number", "lock", "name_txt", "state_txt"};
    Component::init();
    auto holder = componentAs<pellix::VffClip>("powerups");
    if (holder) {
        holder->setScaleX(0.8f);
        holder->setScaleY(0.8f);
        auto* common = CommonScreen::current();
        if (auto picture = common ? common->getMenuBackground("powerUp/ingame_powerup_bg") : nullptr) {
            // The picture must not take touches itself; its frame is the item's index.
            picture->setTouchable(false);
            holder->addChild(picture);
            picture->gotoAndStop(index_);
        }
    }
    auto badge = component("btn_number");
    auto use = component("button_use_buy");
    if (badge) badge->setVisible(false);

    GameWorldLevel* world = GameGlobal::world;
    // The flags are read once, so a change in the world after init() does not show here.
    // BubbleFromFriendsPanel::init() sets addFriendsUsed, and an item made before that finds the
    // flag as it stood.
    switch (index_) {
    case 1: active_ = world && world->extraBubblesUsed; break;
    case 2: active_ = world && world->addFriendsUsed; break;
    case 3: active_ = world && world->precisionGuideUsed; break;
    default: active_ = scrollPeakStock() > 0; break;
    }
    if (auto lock = component("lock"); lock && active_) lock->setVisible(false);
    // The first three are shown for information only and lose button and badge; the fourth keeps
    // them while there is stock.
    if (index_ != SCROLL_PEAK_ITEM || scrollPeakStock() == 0) {
        if (use) use->setVisible(false);
        if (badge) badge->setVisible(false);
    } else {
        showStock(scrollPeakStock());
    }
    if (use) {
        BaseUI::showPartFrame(use.get(), 1);
        ClipPath::setText(use.get(), "button_ani/use_txt", GlobalValue::locString("$use_txt"));
    }
    BaseUI::setPartText(component("name_txt").get(),
                        GlobalValue::locString("$powerup_panel_name" + std::to_string(index_)));
    showState();
}

std::string PowerUpItem::stateText() const { return BaseUI::partText(component("state_txt").get()); }

void PowerUpItem::showState() {
    // The id stays empty in one case, the fourth item with uses left, where the button stands in
    // place of words. allInView_ is tested before the stock, so its words win even at 0.
    std::string id;
    if (index_ != SCROLL_PEAK_ITEM)
        id = active_ ? "$powerup_state_on" : "$powerup_state_off";
    else if (allInView_)
        id = "$powerup_state_allInView";
    else if (scrollPeakStock() <= 0)
        id = "$powerup_state_none";
    BaseUI::setPartText(component("state_txt").get(), id.empty() ? std::string() : GlobalValue::locString(id));
}

void PowerUpItem::showStock(int stock) {
    auto badge = component("btn_number");
    if (!badge) return;
    badge->setVisible(true);
    ClipPath::setText(badge.get(), "txt_powerup_number", std::to_string(stock));
}

void PowerUpItem::lockUse() {
    if (auto use = component("button_use_buy")) use->setVisible(false);
    if (auto lock = component("lock")) lock->setVisible(true);
    // The uses stay in stock: the lock says why none can be taken now.
    allInView_ = true;
    showState();
}

void PowerUpItem::onTouchEnded(platform::Event& event) {
    auto use = component("button_use_buy");
    if (index_ == SCROLL_PEAK_ITEM && use && event.currentTarget() == use.get()) useScrollPeak();
}

void PowerUpItem::useScrollPeak() {
    LevelScreen* scene = LevelScreen::current();
    BallRack* rack = GameGlobal::ballRack;
    // All checks come before anything is spent: a peek already started, a rack that cannot fire or
    // an empty stock leaves the count as it is.
    if (!scene || scrollPeakStock() <= 0 || scene->isScrollPeakStart() || !rack || !rack->canFire()) return;
    // lockUse() hides the button while uses remain, so stock alone does not permit a peek.
    if (auto use = component("button_use_buy"); use && !use->visible()) return;
    // Raised before the use is spent, so a second call stops at the check above while the flag
    // stands.
    scene->setScrollPeakStart(true);
    LevelProfile::get().updatePowerUp(LevelProfile::SCROLL_PEAK, -1);
    const int left = scrollPeakStock();
    // Makes the badge visible as well, so it has to run before the block that hides it: the last
    // use goes from 1 to 0, shows "0" and is then hidden.
    showStock(left);
    if (left <= 0) {
        if (auto use = component("button_use_buy")) use->setVisible(false);
        if (auto lock = component("lock")) lock->setVisible(true);
        if (auto badge = component("btn_number")) badge->setVisible(false);
        showState();
    }
    scene->scrollPeakPowerUp();
}

void PowerUpItem::dispose() {
    if (disposed_) return;
    Component::dispose();
}

} // namespace pondaro
