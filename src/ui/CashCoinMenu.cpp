/*
 * Runs the store dialog, which shows either coins or cash in the same rows. init builds the rows
 * once from the store's available items, pairing the cash and coin entries of equal rank. setData
 * sets the way back and calls update, which switches title, totals and rows by the static
 * VIEW_TYPE, so that has to be set beforehand. A row's touch comes back through buy to the store
 * manager. On closing, removePanel chooses the next menu from backMenuId_ and the IntroMenu flags.
 */
#include "ui/CashCoinMenu.h"

#include <algorithm>
#include <cstdio>

#include "game/gamemode/LevelSceneHooks.h"
#include "game/world/GameGlobal.h"
#include "kit/ApplicationEvents.h"
#include "kit/Navigator.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "manager/PlayerProManager.h"
#include "manager/StoreManager.h"
#include "objects/economy/AccountAdjustmentRecord.h"
#include "objects/economy/Item.h"
#include "objects/economy/Price.h"
#include "pellix/display/VffClip.h"
#include "pellix/scene/MainScene.h"
#include "platform/ResetList.h"
#include "platform/display/Image.h"
#include "ui/CashCoinItem.h"
#include "ui/IntroMenu.h"

namespace pondaro {

namespace {
// Serves as the sorting tie-break; an item without records counts as 0.
double firstAmount(const Item& item) {
    const auto& records = item.adjustments();
    return records && !records->empty() ? records->front().amount() : 0;
}
} // namespace

CashCoinMenu::~CashCoinMenu() = default;

void CashCoinMenu::init() {
    _comps = {"button_close", "button_addCoin",    "button_addCash",      "coin_all",
              "cash_all",     "cashCoinTitle_txt", "coinCashDescribe_txt"};
    for (int i = 1; i <= MAX_ITEMS; ++i) {
        _comps.push_back("cashCoinItem_" + std::to_string(i));
        _comps.push_back("best_value0" + std::to_string(i));
    }
    DialogUI::init();
    buildRows();
    // A profile update rewrites only the totals; the view and its rows stay as they are.
    if (auto& ppm = GlobalValue::playerProManager)
        _em->addEventListener(std::static_pointer_cast<platform::EventDispatcher>(ppm), PlayerProEvent::UPDATE,
                              [this](platform::Event&) { writeTotals(); });
}

void CashCoinMenu::buildRows() {
    std::vector<Item> items;
    if (auto& store = GlobalValue::storeKitManager) items = store->getAvailableItems();
    cashList_.clear();
    coinList_.clear();
    for (const auto& item : items) {
        if (!item.adjustments()) continue;
        // The items vector is local, so the rows need their own shared copy. An item is listed
        // once for each record: one with a cash and a coin record lands in both lists.
        auto shared = std::make_shared<const Item>(item);
        for (const auto& record : *item.adjustments()) {
            // Every code other than CASH counts as coin, a missing code included.
            if (record.code().value_or("") == StoreManager::CASH)
                cashList_.push_back(shared);
            else
                coinList_.push_back(shared);
        }
    }
    count_.cashItemsCount = static_cast<int>(cashList_.size());
    count_.coinItemCount = static_cast<int>(coinList_.size());
    // Lower priority comes first, then the smaller first amount: priority/amount pairs 2/300,
    // 1/500, 2/100 become 1/500, 2/100, 2/300.
    auto order = [](const std::shared_ptr<const Item>& a, const std::shared_ptr<const Item>& b) {
        if (a->priority() != b->priority()) return a->priority() < b->priority();
        return firstAmount(*a) < firstAmount(*b);
    };
    // Ties keep catalog order.
    std::stable_sort(cashList_.begin(), cashList_.end(), order);
    std::stable_sort(coinList_.begin(), coinList_.end(), order);
    // A row needs an entry from both lists, so five cash and three coin items give at most three
    // rows. This minimum also keeps the indexing by i - 1 below within both lists.
    rowCount_ = std::min({count_.cashItemsCount, count_.coinItemCount, MAX_ITEMS});

    for (int i = 1; i <= MAX_ITEMS; ++i) {
        auto clip = componentAs<pellix::VffClip>("cashCoinItem_" + std::to_string(i));
        if (!clip) continue;
        if (i > rowCount_) {
            clip->setVisible(false);
            continue;
        }
        auto row = create<CashCoinItem>(clip, cashList_[size_t(i - 1)], coinList_[size_t(i - 1)], this);
        rows_["cashCoinItem_" + std::to_string(i)] = row;
        addChild(row);
    }
    // Each row tagged "sale" gets a badge; the last row gets one only if no row has the tag. With
    // four rows and no sale, only row 4 has it; with a sale on row 2, only row 2 does. The tags
    // come from the cash items, whichever view is shown.
    bool saleSoFar = false;
    badges_.clear();
    for (int i = 1; i <= MAX_ITEMS; ++i) {
        auto badge = component("best_value0" + std::to_string(i));
        bool show = false;
        if (i <= rowCount_) {
            const auto& tags = cashList_[size_t(i - 1)]->tags();
            bool sale = tags && std::find(tags->begin(), tags->end(), "sale") != tags->end();
            saleSoFar = saleSoFar || sale;
            show = sale || (i == rowCount_ && !saleSoFar);
        }
        if (show) {
            badges_.push_back(i);
            if (badge) {
                // Added again after the rows, the badge is drawn in front of them.
                badge->removeFromParent();
                addChild(badge);
            }
        } else if (badge) {
            if (_bg) _bg->removeChild(badge.get(), true);
            // The name is erased along with the part, so component() no longer hands out a removed
            // badge.
            _components.erase("best_value0" + std::to_string(i));
        }
    }
    setPartText(component("coinCashDescribe_txt").get(), GlobalValue::locString("$cashCoin_describe"));
}

// Numbers start at 1, as in the art; a number without a row gives null.
std::shared_ptr<CashCoinItem> CashCoinMenu::row(int number) const {
    auto it = rows_.find("cashCoinItem_" + std::to_string(number));
    return it == rows_.end() ? nullptr : it->second;
}

void CashCoinMenu::setData(const std::any& data) {
    DialogUI::setData(data);
    // An empty or non-string value leaves the earlier return menu in place.
    if (auto* text = std::any_cast<std::string>(&data); text && !text->empty()) backMenuId_ = *text;
    update();
}

void CashCoinMenu::writeTotals() {
    auto& ppm = GlobalValue::playerProManager;
    if (!ppm) return;
    if (auto coins = componentAs<pellix::VffClip>("coin_all"))
        setPartText(coins->getProperty("coin_txt").get(), GlobalValue::transformNumber(ppm->myCoins()));
    if (auto cash = componentAs<pellix::VffClip>("cash_all"))
        setPartText(cash->getProperty("cash_txt").get(), GlobalValue::transformNumber(ppm->myCash()));
}

void CashCoinMenu::update() {
    writeTotals();
    auto coins = component("coin_all");
    auto cash = component("cash_all");
    // For an unknown view the rows are hidden, while the title and the visibility of the two
    // totals stay unchanged.
    const bool known = VIEW_TYPE == COIN_VIEW || VIEW_TYPE == CASH_VIEW;
    if (VIEW_TYPE == COIN_VIEW) {
        if (cash) cash->setVisible(false);
        if (coins) coins->setVisible(true);
        setPartText(component("cashCoinTitle_txt").get(), GlobalValue::locString("$coin_title"));
    } else if (VIEW_TYPE == CASH_VIEW) {
        if (coins) coins->setVisible(false);
        if (cash) cash->setVisible(true);
        setPartText(component("cashCoinTitle_txt").get(), GlobalValue::locString("$cash_title"));
    }
    for (auto& [name, row] : rows_) {
        if (known)
            row->update(VIEW_TYPE);
        else
            row->setVisible(false);
    }
}

void CashCoinMenu::toTop() {
    // A false showTween skips the slide for one showing only: it is set back to true below. That
    // path calls BaseUI::toTop directly and stops any running slide before setting x, or the slide
    // could move the panel away again.
    if (showTween) {
        DialogUI::toTop();
        return;
    }
    BaseUI::toTop();
    stopSlide();
    setX(static_cast<float>(_show_X));
    setTouchable(true);
    showTween = true;
}

void CashCoinMenu::buy(const std::shared_ptr<const Item>& item) {
    if (!item) return;
    Navigator* main = Navigator::current();
    // The mask goes over the running scene before the purchase starts. Without a navigator, scene
    // or mask the purchase still goes ahead.
    if (main && MenuSession::get().menuMask)
        if (auto scene = main->runningScene()) scene->addChild(MenuSession::get().menuMask);
    if (auto& store = GlobalValue::storeKitManager) store->purchaseItem(*item, 1);
}

void CashCoinMenu::onTouchEnded(platform::Event& event) {
    auto close = component("button_close");
    if (close && event.currentTarget() == close.get()) hidePanel();
}

void CashCoinMenu::removePanel() {
    DialogUI::removePanel();
    MenuSession::get().addCashCoins = false;
    Navigator* main = Navigator::current();
    // Coming from the energy dialog there are two ways on: while outOfEnergy is set that dialog
    // opens again; otherwise the game resumes and the mask comes off. This test comes before
    // outOfCashCoins, which therefore keeps its value on this path.
    if (backMenuId_ == "outOfEnergy/OutOfEnergy") {
        if (IntroMenu::outOfEnergy) {
            if (main) main->changeMenu("outOfEnergy/OutOfEnergy");
        } else {
            if (GameGlobal::gameScene) LevelSceneHooks::get().setGamePause(false);
            if (MenuSession::get().menuMask) MenuSession::get().menuMask->removeFromParent();
        }
    } else if (IntroMenu::outOfCashCoins) {
        if (main) main->changeMenu("introMenu/Intro");
        // Cleared after one use, so the next close follows backMenuId_ again.
        IntroMenu::outOfCashCoins = false;
    } else if (main) {
        main->changeMenu(backMenuId_);
    }
}

// "USD" with 4.99 gives "$4.99". The other two signs are the UTF-8 bytes of the euro and the
// pound; any further code gives the bare number, such as "120.00".
std::string CashCoinMenu::priceLabel(const std::string& currencyCode, double price) {
    std::string sign;
    if (currencyCode == "USD")
        sign = "$";
    else if (currencyCode == "EUR")
        sign = "\xE2\x82\xAC";
    else if (currencyCode == "GBP")
        sign = "\xC2\xA3";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", price);
    return sign + buf;
}

void CashCoinMenu::dispose() {
    if (disposed_) return;
    // Rows are disposed while the dialog is still whole, and the disposed_ test makes a second
    // call do nothing.
    for (auto& [name, row] : rows_) row->dispose();
    rows_.clear();
    DialogUI::dispose();
}

void CashCoinMenu::resetForTests() {
    // Both values are static and outlast each menu, so one test's view would otherwise carry into
    // the next.
    VIEW_TYPE = 0;
    showTween = true;
}

namespace {
// Registration happens as a side effect of initializing this constant, which nothing reads.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "CashCoinMenu", [] { CashCoinMenu::resetForTests(); });
} // namespace

} // namespace pondaro
