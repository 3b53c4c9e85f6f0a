#pragma once
#include <memory>
#include <string>

#include "ui/base/Component.h"

namespace pondaro {

class CashCoinMenu;
class Item;

// One row of the store: the cash entry and the coin entry of one rank; it shows the one of
// the view and buys it.
class CashCoinItem : public Component {
public:
    CashCoinItem(std::shared_ptr<pellix::VffClip> clip, std::shared_ptr<const Item> cash,
                 std::shared_ptr<const Item> coin, CashCoinMenu* store);
    void init() override;
    void update(unsigned viewType);

    const std::shared_ptr<const Item>& currentItem() const { return current_; }
    unsigned viewType() const { return viewType_; }
    // The texts it shows (for the screens' checks).
    std::string amountText() const;
    std::string nameText() const;
    std::string priceText() const;
    int iconFrame() const;

private:
    void onBuyTouch(platform::Event& event);
    std::shared_ptr<platform::DisplayObject> part(const std::string& path) const;

    std::shared_ptr<const Item> cash_;
    std::shared_ptr<const Item> coin_;
    std::shared_ptr<const Item> current_;
    unsigned viewType_ = 0;
    CashCoinMenu* store_;
};

} // namespace pondaro
