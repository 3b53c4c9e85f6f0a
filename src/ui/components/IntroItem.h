#pragma once
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "ui/base/Component.h"

namespace pondaro {

class IntroMenu;

// One power-up slot of the level intro: the picture and a buy button with the price in coins
// or cash. The intro owns the lock rules and the stock; the slot owns its price and its button.
class IntroItem : public Component {
public:
    static inline const std::string BUY_NEED_TYPE_COINS = "coins";
    static inline const std::string BUY_NEED_TYPE_CASH = "cash";
    static constexpr int LOCK_ITEM_FRAME = 3;

    IntroItem(std::shared_ptr<pellix::VffClip> clip, int slot, int frame, IntroMenu* owner = nullptr);

    void init() override;
    // lock true shows the lock on the buy button; false the currency again.
    void updateButtonBuy(bool lock);
    // Reads the price of this slot from the price table (the runtime value, parsed); a table or
    // member that is missing or damaged leaves the slot without a price: it stays locked.
    void readPrice(const nlohmann::json& table);

    int slot() const { return slot_; }
    int frame() const { return frame_; }
    const std::string& currency() const { return currency_; }
    int price() const { return price_; }
    bool hasPrice() const { return hasPrice_; }
    int currencyFrame() const { return currency_ == BUY_NEED_TYPE_COINS ? 1 : 2; }
    void setTapEnabled(bool enabled);
    bool tapEnabled() const { return tapEnabled_; }
    void dispose() override;

protected:
    void onTouch(platform::Event& event) override;
    void onTouchEnded(platform::Event& event) override;

private:
    int slot_;
    int frame_;
    IntroMenu* owner_;
    std::string currency_;
    int price_ = 0;
    bool hasPrice_ = false;
    bool tapEnabled_ = false;
};

} // namespace pondaro
