#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "manager/MenuSession.h"
#include "ui/base/DialogUI.h"

namespace pondaro {

class CashCoinItem;
class Item;

// The currency store "cashAndCoinMenu/CashCoins": a coin view and a cash view over the rows of
// the economy catalog (built once per scene), each row's buy button starting a store purchase
// under the menu mask. A purchase's completion shows it again in place.
class CashCoinMenu : public DialogUI {
public:
    static inline const std::string MENU_ID = "cashAndCoinMenu/CashCoins";
    static constexpr unsigned COIN_VIEW = 1;
    static constexpr unsigned CASH_VIEW = 2;
    static constexpr int MAX_ITEMS = 6;
    // The view of the next showing; every opener sets it first.
    static inline unsigned VIEW_TYPE = 0;
    // Cleared by a purchase's completion so the store reappears in place, without sliding in.
    static inline bool& showTween = MenuSession::get().cashCoinShowTween;

    struct ItemCount {
        int coinItemCount = 0;
        int cashItemsCount = 0;
    };

    using DialogUI::DialogUI;
    ~CashCoinMenu() override;

    void init() override;
    void setData(const std::any& data) override;
    void toTop() override;
    void update();
    void dispose() override;

    const std::string& backMenuId() const { return backMenuId_; }
    const ItemCount& itemCount() const { return count_; }
    int rowCount() const { return rowCount_; }
    std::shared_ptr<CashCoinItem> row(int number) const;
    // The rows' entries as the catalog gave them, sorted (cash and coin lists).
    const std::vector<std::shared_ptr<const Item>>& cashList() const { return cashList_; }
    const std::vector<std::shared_ptr<const Item>>& coinList() const { return coinList_; }
    // Which badges stand (1-based row numbers).
    const std::vector<int>& badges() const { return badges_; }
    // The row's buy button was released: mask on top and the store purchase.
    void buy(const std::shared_ptr<const Item>& item);

    // "$4.99", "€0.99", "12.00".
    static std::string priceLabel(const std::string& currencyCode, double price);
    static void resetForTests();

protected:
    void onTouchEnded(platform::Event& event) override;
    void removePanel() override;

private:
    void buildRows();
    void writeTotals();

    std::map<std::string, std::shared_ptr<CashCoinItem>> rows_;
    std::vector<std::shared_ptr<const Item>> cashList_;
    std::vector<std::shared_ptr<const Item>> coinList_;
    std::vector<int> badges_;
    ItemCount count_;
    int rowCount_ = 0;
    std::string backMenuId_;
};

} // namespace pondaro
