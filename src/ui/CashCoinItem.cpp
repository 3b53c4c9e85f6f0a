/*
 * Binds one clip of the store to a cash item and a coin item and shows whichever the view asks
 * for. init wires the buy button, update picks the current item and writes its icon, name, amount
 * and price, and a completed touch passes that item to the menu's buy. The text getters read back
 * from the parts themselves, so they report what is displayed.
 */
#include "ui/CashCoinItem.h"

#include <cmath>

#include "manager/GlobalValue.h"
#include "objects/economy/AccountAdjustmentRecord.h"
#include "objects/economy/Item.h"
#include "objects/economy/Price.h"
#include "pellix/display/VffClip.h"
#include "platform/display/TouchEvent.h"
#include "ui/CashCoinMenu.h"
#include "ui/base/BaseUI.h"

namespace pondaro {

namespace {
constexpr const char* BUY_BUTTON = "button_getCashCoins";
}

// The menu is held as a plain pointer, since it owns the row; it has to outlive it.
CashCoinItem::CashCoinItem(std::shared_ptr<pellix::VffClip> clip, std::shared_ptr<const Item> cash,
                           std::shared_ptr<const Item> coin, CashCoinMenu* store)
    : Component(std::move(clip)), cash_(std::move(cash)), coin_(std::move(coin)), store_(store) {}

void CashCoinItem::init() {
    Component::init();
    if (auto button = part(BUY_BUTTON)) {
        button->setTouchable(true);
        BaseUI::showPartFrame(button.get(), 1);
        _em->addEventListener(button.get(), platform::TouchEvent::TOUCH, [this](platform::Event& e) { onBuyTouch(e); });
    }
}

// Walks a slash-separated path down from the row's clip. "a/b" looks up "a" in the clip, then "b"
// in "a". Every step but the last has to be a VffClip; otherwise the result is null.
std::shared_ptr<platform::DisplayObject> CashCoinItem::part(const std::string& path) const {
    std::shared_ptr<platform::DisplayObject> at = _bg;
    size_t start = 0;
    while (at && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        auto clip = std::dynamic_pointer_cast<pellix::VffClip>(at);
        at = clip ? clip->getProperty(name) : nullptr;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return at;
}

void CashCoinItem::update(unsigned viewType) {
    viewType_ = viewType;
    const bool coins = viewType == CashCoinMenu::COIN_VIEW;
    // Any view other than COIN_VIEW selects the cash item here; the menu hides its rows for
    // unknown views without calling update.
    current_ = coins ? coin_ : cash_;
    const std::string code = coins ? "coin" : "cash";
    const std::string nameKey = coins ? "$coin_money" : "$cash_money";
    // With no current item the row disappears, and onBuyTouch has nothing to buy.
    if (!current_) {
        setVisible(false);
        return;
    }
    setVisible(true);
    BaseUI::showPartFrame(part("cashCoinIcon").get(), static_cast<int>(viewType));
    if (!current_->adjustments()) return;
    for (const auto& record : *current_->adjustments()) {
        // Only records of the shown currency write texts. If several match, the last one's texts
        // remain.
        if (record.code().value_or("") != code) continue;
        BaseUI::setPartText(part("coinCashName_txt").get(), GlobalValue::locString(nameKey));
        // The fraction is cut, not rounded: 1500.9 is shown as 1500.
        BaseUI::setPartText(part("coinCash_txt").get(), GlobalValue::transformNumber(std::trunc(record.amount())));
        const auto& price = current_->price();
        BaseUI::setPartText(
            part(std::string(BUY_BUTTON) + "/GetCashCoins_button_green_ani/buttonName_txt").get(),
            CashCoinMenu::priceLabel(price ? price->currencyCode().value_or("") : "", price ? price->price() : 0));
    }
}

void CashCoinItem::onBuyTouch(platform::Event& event) {
    auto* touchEvent = platform::TouchEvent::from(event);
    auto* button = dynamic_cast<platform::DisplayObject*>(event.currentTarget());
    if (!touchEvent || !button) return;
    const platform::Touch* touch = touchEvent->getTouch(button);
    // No touch left on the button means it must not stay on its pressed frame, 2.
    if (!touch) {
        BaseUI::showPartFrame(button, 1);
        return;
    }
    if (touch->phase == platform::TouchPhase::Began) {
        BaseUI::showPartFrame(button, 2);
    } else if (touch->phase == platform::TouchPhase::Ended) {
        BaseUI::showPartFrame(button, 1);
        // Buying waits for the end of the touch, so pressing down alone changes only the frame.
        if (current_ && store_) store_->buy(current_);
    }
}

std::string CashCoinItem::amountText() const { return BaseUI::partText(part("coinCash_txt").get()); }
std::string CashCoinItem::nameText() const { return BaseUI::partText(part("coinCashName_txt").get()); }
std::string CashCoinItem::priceText() const {
    return BaseUI::partText(part(std::string(BUY_BUTTON) + "/GetCashCoins_button_green_ani/buttonName_txt").get());
}
// Gives 0 when the icon is missing or is not a clip.
int CashCoinItem::iconFrame() const {
    auto icon = std::dynamic_pointer_cast<pellix::VffClip>(part("cashCoinIcon"));
    return icon ? icon->currentFrame() : 0;
}

} // namespace pondaro
