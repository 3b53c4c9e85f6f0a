/*
 * Prices one power-up slot and sells it. The price has to be read first, because both the tap
 * switch and the lock picture depend on whether a valid one was found. A tap goes from onTouch,
 * which changes the button's picture, to onTouchEnded, which asks the player's profile to spend
 * the money and then tells the owning intro either to hand over the item or that money is short.
 */
#include "ui/components/IntroItem.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "kit/GameSoundManager.h"
#include "logging/Logger.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "manager/PlayerProManager.h"
#include "objects/LevelObject.h"
#include "pellix/display/VffClip.h"
#include "platform/display/Touch.h"
#include "platform/display/TouchEvent.h"
#include "ui/IntroMenu.h"
#include "ui/components/ClipPath.h"

namespace pondaro {

IntroItem::IntroItem(std::shared_ptr<pellix::VffClip> clip, int slot, int frame, IntroMenu* owner)
    : Component(std::move(clip)), slot_(slot), frame_(frame), owner_(owner) {}

void IntroItem::init() {
    _comps = {"powerups", "button_buy"};
    Component::init();
    BaseUI::showPartFrame(component("powerups").get(), frame_);
}

void IntroItem::readPrice(const nlohmann::json& table) {
    // Dropped before any check, so an early return leaves the slot without a price even if an
    // earlier table had given one.
    hasPrice_ = false;
    const auto& names = IntroMenu::POWERUP_CAN_BUY;
    // Frames count from 1 and the list from 0: frame 3 reads names[2]. Frame 0 becomes a huge
    // unsigned index, fails the bound test and gives an empty name instead of a read outside the
    // list.
    const size_t index = static_cast<size_t>(frame_ - 1);
    const std::string name = index < names.size() ? names[index] : std::string();
    auto warn = [&](const std::string& why) {
        qdk::Logger::getLogger<IntroItem>()->warn("MOBILE_POWERUP_PRICES \"" + name + "\": " + why +
                                                  "; the slot stays locked");
    };
    auto button = component("button_buy");
    // Without a price the slot shows its lock and no number.
    ClipPath::setText(button.get(), "cash_coin/txt_cash_coin", "");
    if (!table.is_object()) return; // the intro warns once for the whole table
    auto it = table.find(name);
    if (it == table.end() || !it->is_object()) return warn("missing");
    auto currency = it->find("currency");
    auto cost = it->find("cost");
    if (currency == it->end() || !currency->is_string()) return warn("no currency");
    if (cost == it->end() || !cost->is_number()) return warn("no cost");
    const double value = cost->get<double>();
    // Tested as a double because casting a value beyond the int range is undefined. 250.0 passes;
    // 2.5, -1 and 2147483648 are refused; 0 is a valid price.
    if (!std::isfinite(value) || value < 0 || std::floor(value) != value || value > 2147483647.0)
        return warn("the cost is not a whole number of 0 or more");
    currency_ = currency->get<std::string>();
    price_ = static_cast<int>(value);
    hasPrice_ = true;
    // The frame depends on currency_, so this must follow its assignment.
    ClipPath::showFrame(button.get(), "cash_coin", currencyFrame());
    ClipPath::setText(button.get(), "cash_coin/txt_cash_coin", GlobalValue::transformNumber(price_));
}

void IntroItem::updateButtonBuy(bool lock) {
    auto button = component("button_buy");
    ClipPath::showFrame(button.get(), "cash_coin", lock || !hasPrice_ ? LOCK_ITEM_FRAME : currencyFrame());
    // Each frame has its own price text; without a price it stays empty.
    ClipPath::setText(button.get(), "cash_coin/txt_cash_coin", hasPrice_ ? GlobalValue::transformNumber(price_) : "");
}

void IntroItem::setTapEnabled(bool enabled) {
    // A slot without a price stays locked whatever the caller asks. The flag is worked out here
    // alone, so after a new readPrice this must be called again.
    tapEnabled_ = enabled && hasPrice_;
    setTouchable(tapEnabled_);
    updateButtonBuy(!tapEnabled_);
}

void IntroItem::onTouch(platform::Event& event) {
    auto* touchEvent = platform::TouchEvent::from(event);
    auto* button = dynamic_cast<platform::DisplayObject*>(event.currentTarget());
    if (!touchEvent || !button) return;
    const platform::Touch* touch = touchEvent->getTouch(button);
    // No touch on the button any more: the pressed picture is undone and nothing is bought.
    if (!touch) {
        showFrame(button, TOUCH_UP_FRAME);
        return;
    }
    if (touch->phase == platform::TouchPhase::Began) {
        showFrame(button, TOUCH_OVER_FRAME);
    } else if (touch->phase == platform::TouchPhase::Ended) {
        showFrame(button, TOUCH_UP_FRAME);
        onTouchEnded(event);
    }
}

void IntroItem::onTouchEnded(platform::Event& event) {
    auto button = component("button_buy");
    // The tap flag is tested again here, so a locked slot spends nothing even if a touch still
    // arrives.
    if (!button || event.currentTarget() != button.get() || !tapEnabled_ || !owner_) return;
    auto& profile = GlobalValue::playerProManager;
    if (!profile) return;
    const std::string name = owner_->getPowerupName(frame_);
    std::string level;
    if (GameGlobal::world)
        level = GameGlobal::world->levelName();
    else if (MenuSession::get().selectLevelObj)
        level = MenuSession::transformLevelName(MenuSession::get().selectLevelObj->name);
    if (currency_ == BUY_NEED_TYPE_COINS) {
        if (profile->spendCoinIfPossible(price_, "intro_dialog", name, level)) {
            // The last two arguments are the cash and the coins paid, in that order; the cash
            // branch below fills the other one.
            owner_->buyPowerupItem(slot_, frame_, 0, price_);
            GameSoundManager::playSound("sfx_cashRegister");
        } else {
            owner_->needCashCoins(1);
        }
    } else if (currency_ == BUY_NEED_TYPE_CASH) {
        if (profile->spendCashIfPossible(price_, "intro_dialog", name, level)) {
            owner_->buyPowerupItem(slot_, frame_, price_, 0);
            GameSoundManager::playSound("sfx_cashRegister");
        } else {
            owner_->needCashCoins(2);
        }
    }
}

void IntroItem::dispose() {
    // Cleared before the base class tears down, so a late touch stops at the owner test.
    owner_ = nullptr;
    Component::dispose();
}

} // namespace pondaro
